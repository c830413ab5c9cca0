// Passwords kept as salted one-way hashes: what operator and member-card password columns store.
#pragma once

#include <QString>

#include <cstdint>

namespace secret {

// How much work one check costs. Operators log in now and then, so they get the interactive
// limits; card passwords are set by the ten thousand in a batch issue and checked at the till,
// so they get a light setting.
enum class Strength { Operator, Card };

// The longest text hashPassword returns (a password column must hold at least this many
// single-byte characters).
constexpr int HashLength = 127;

// Hashes the password with a fresh random salt. The result is plain ASCII, begins with "$argon2"
// and carries its own salt and limits, so verifyPassword needs nothing else. The empty password
// is hashed like any other. Throws std::runtime_error when the system refuses the memory.
QString hashPassword(const QString &password, Strength strength);

// Whether the password matches the hash. A value that is no hash of ours (empty, clear text left
// from an older file, damaged) matches nothing.
bool verifyPassword(const QString &hash, const QString &password);

// A hash of no one's password, made once with the limits of the strength. A login that finds no
// such name checks the typed password against it, so refusing an unknown name costs as much as
// refusing a wrong password and the answer's time does not tell which names exist.
const QString &dummyHash(Strength strength);

// Which limits hashPassword uses for Strength::Operator: their own, or the card's where it is
// given Strength::Card. A test program lowers them at its start: nearly every test lays out a shop
// whose operators' passwords are hashed, and 64 MiB of hashing each is most of what such a test
// costs. A check reads the limits from the hash, so checks are the same. Returns the one before.
Strength setOperatorHashStrength(Strength strength);

// How many checks verifyPassword has run the hash function for, in this process: lets a test see
// that the work was done without timing it.
std::uint64_t verificationCount();

} // namespace secret
