#pragma once
// Passwords of the program's users are kept only as salted, slow hashes. The login compares
// passwords without regard to case, so a password is folded to upper case before it is hashed
// or checked.

#include <QString>

#include <optional>

namespace PasswordHash {
// A new salted hash of the password (folded to upper case).
QString Hash(const QString& password);
// The same without raising: empty when the hash cannot be made. Safe on any thread.
std::optional<QString> TryHash(const QString& password);
// True when `password` (folded to upper case) matches the stored hash.
bool Verify(const QString& stored, const QString& password);
// True when the stored text is one of our hashes (not a legacy clear or scrambled password).
bool IsHash(const QString& stored);

// For tests only: while one lives, new hashes are made at the hashing library's smallest cost
// instead of the real one, so that a test that makes and checks dozens of hashes takes
// milliseconds. A hash carries its cost in its text and is checked the same way whatever it is.
// Nothing of the program makes one and no setting or environment variable reaches it: a user's
// passwords always get the real cost.
class TestCost {
public:
    TestCost();
    ~TestCost();
    TestCost(const TestCost&) = delete;
    TestCost& operator=(const TestCost&) = delete;
};

// Every password box takes passwords of at most this many characters. A longer one is refused
// with a message, never cut: a cut password would not be the one its user goes on typing.
inline constexpr int LongitudMaxima = 50;
bool DemasiadoLarga(const QString& password);
// The message that refuses a longer password.
QString AvisoDemasiadoLarga();
}  // namespace PasswordHash
