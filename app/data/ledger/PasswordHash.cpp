/*
 * Hashes and checks passwords with libsodium's Argon2 string format, upper-casing each password
 * before UTF-8 encoding so that letter case never matters to a match. Hash throws where TryHash
 * returns nullopt. Verify turns away any stored value without the "$argon2" prefix before
 * libsodium sees it.
 */
#include "PasswordHash.h"

#include "data/db/DataRules.h"

#include "VbError.h"

#include <sodium.h>

namespace PasswordHash {

namespace {
void init() {
    // The static is set on the first call only, so a failed sodium_init is remembered and every
    // later call throws again without retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw VbError(ErrNum::ComponentMissing, QStringLiteral("No se puede iniciar la biblioteca criptográfica."));
}
}  // namespace

QString Hash(const QString& password) {
    init();
    const std::optional<QString> hash = TryHash(password);
    if (!hash) throw VbError(ErrNum::OutOfMemory);
    return *hash;
}

std::optional<QString> TryHash(const QString& password) {
    // sodium_init may be called from any thread, as often as wanted.
    if (sodium_init() < 0) return std::nullopt;
    // Verify must upper-case the same way, or "clave" hashed here would never match "clave" typed
    // later.
    const QByteArray pw = password.toUpper().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    // The output is a NUL-terminated ASCII string, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

bool Verify(const QString& stored, const QString& password) {
    init();
    // Plain text or another format gives false instead of an error.
    if (!IsHash(stored)) return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = password.toUpper().toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

// Only the prefix is checked; a malformed remainder is left for crypto_pwhash_str_verify to
// refuse.
bool IsHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

// Characters as the user sees them: a letter outside the basic plane counts once.
bool DemasiadoLarga(const QString& password) { return DataRules::Caracteres(password) > LongitudMaxima; }

QString AvisoDemasiadoLarga() { return QStringLiteral("La Contraseña no puede tener más de %1 caracteres.").arg(LongitudMaxima); }

}  // namespace PasswordHash
