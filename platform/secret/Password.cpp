/*
 * Hashes and checks passwords with libsodium's self-describing hash strings, starting the library
 * once on first use. hashPassword picks its limits from the requested strength; Operator resolves
 * through a process-wide atomic setting that setOperatorHashStrength swaps. verifyPassword turns
 * away values that cannot be such hashes before doing any work, and counts every check it actually
 * runs. dummyHash makes one throwaway hash per strength, lazily.
 */
#include "platform/secret/Password.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace secret {

// HashLength leaves out the terminating NUL that crypto_pwhash_STRBYTES includes.
static_assert(HashLength == crypto_pwhash_STRBYTES - 1);

namespace {

std::atomic<std::uint64_t> verifications{0};
std::atomic<Strength> operatorStrength{Strength::Operator};

void ensureInitialised()
{
    // A function-local static runs sodium_init once; a failure is remembered, so every later call
    // throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString &password, Strength strength)
{
    ensureInitialised();
    unsigned long long opslimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t memlimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Operator follows the last setOperatorHashStrength: set to Card, operators get the card
    // limits below.
    if (strength == Strength::Operator)
        strength = operatorStrength.load();
    if (strength == Strength::Card) {
        opslimit = 2;
        memlimit = 1024 * 1024;
    }
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), opslimit,
                          memlimit) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    // The output is NUL-terminated ASCII, so Latin-1 keeps it exact.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    ensureInitialised();
    const QByteArray stored = hash.toLatin1();
    // A value of STRBYTES bytes or more, or one without the prefix, returns false without hashing,
    // so verificationCount does not rise.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES || !stored.startsWith("$argon2"))
        return false;
    const QByteArray utf8 = password.toUtf8();
    ++verifications;
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

const QString &dummyHash(Strength strength)
{
    // A random password nobody can type: the hash matches nothing a user enters.
    static const auto make = [](Strength s) {
        ensureInitialised();
        unsigned char noise[24];
        randombytes_buf(noise, sizeof noise);
        return hashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(noise), sizeof noise).toHex()), s);
    };
    if (strength == Strength::Operator) {
        // Made at the first request for Operator, so it keeps the operator limits in force at that
        // moment.
        static const QString forOperators = make(Strength::Operator);
        return forOperators;
    }
    static const QString forCards = make(Strength::Card);
    return forCards;
}

Strength setOperatorHashStrength(Strength strength) { return operatorStrength.exchange(strength); }

std::uint64_t verificationCount() { return verifications.load(); }

} // namespace secret
