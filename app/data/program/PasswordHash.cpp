#include "PasswordHash.h"

#include "data/db/DataRules.h"

#include "VbError.h"

#include <sodium.h>

#include <atomic>

namespace PasswordHash {

namespace {
// How many TestCost objects live; a hash is made at the real cost while none does.
std::atomic<int> costesDePrueba{0};

void init() {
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
    const QByteArray pw = password.toUpper().toUtf8();
    const bool prueba = costesDePrueba.load() > 0;
    const unsigned long long operaciones = prueba ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memoria = prueba ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), operaciones, memoria) != 0) return std::nullopt;
    return QString::fromLatin1(out);
}

bool Verify(const QString& stored, const QString& password) {
    init();
    if (!IsHash(stored)) return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = password.toUpper().toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool IsHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

TestCost::TestCost() { ++costesDePrueba; }
TestCost::~TestCost() { --costesDePrueba; }

// Characters as the user sees them: a letter outside the basic plane counts once.
bool DemasiadoLarga(const QString& password) { return DataRules::Caracteres(password) > LongitudMaxima; }

QString AvisoDemasiadoLarga() { return QStringLiteral("La Contraseña no puede tener más de %1 caracteres.").arg(LongitudMaxima); }

}  // namespace PasswordHash
