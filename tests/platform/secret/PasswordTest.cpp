/*
 * Tests the password hashing helpers in secret. Each hash, of either strength, must be an argon2
 * string no longer than HashLength that does not contain the password, and it must verify only
 * that exact password. The tests also check that every call draws a fresh salt and that text which
 * is no argon2 hash verifies nothing. Card and operator strengths are told apart by the cost
 * parameters written into the hash, and the operator strength can be lowered process-wide. The
 * shared dummy hash matches nothing, and each real check adds to verificationCount.
 */
#include "platform/secret/Password.h"

#include <gtest/gtest.h>

using secret::Strength;

TEST(Password, MatchesOnlyThePasswordItWasMadeFrom)
{
    struct Case {
        Strength strength;
        QString password;
    };
    // The cases cover an empty password, a long digit string and non-ASCII text, so the hash must
    // handle input that is empty or outside Latin-1.
    const Case cases[] = {
        {Strength::Operator, "123456"},
        {Strength::Operator, ""},
        {Strength::Card, "0000012345678"},
        {Strength::Card, "密码"},
    };
    for (const Case &c : cases) {
        const QString hash = secret::hashPassword(c.password, c.strength);
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_TRUE(hash.startsWith("$argon2"));
        // An empty string is contained in every string, so the check that the clear text does not
        // show in the hash is skipped for it.
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(hash.contains(c.password));
        }
        EXPECT_LE(hash.size(), secret::HashLength);
        EXPECT_TRUE(secret::verifyPassword(hash, c.password));
        // Appending one character checks that the whole entry is compared, so a text that merely
        // starts with the password fails.
        EXPECT_FALSE(secret::verifyPassword(hash, c.password + "x"));
        EXPECT_FALSE(secret::verifyPassword(hash, "wrong"));
    }
}

TEST(Password, EmptyPasswordIsHashedAndNeedsTheEmptyEntry)
{
    const QString hash = secret::hashPassword("", Strength::Operator);
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_TRUE(secret::verifyPassword(hash, ""));
    EXPECT_FALSE(secret::verifyPassword(hash, " "));
}

TEST(Password, EverySaltIsNew)
{
    // Same password and same strength give different strings only if each call draws its own salt.
    EXPECT_NE(secret::hashPassword("1001", Strength::Card), secret::hashPassword("1001", Strength::Card));
}

TEST(Password, SomethingThatIsNoHashMatchesNothing)
{
    // A file that still holds a clear-text password must not let that text (or nothing) in.
    EXPECT_FALSE(secret::verifyPassword("", ""));
    EXPECT_FALSE(secret::verifyPassword("123456", "123456"));
    EXPECT_FALSE(secret::verifyPassword("$argon2id$broken", ""));
    // A 300-character string that is no hash must also be refused.
    EXPECT_FALSE(secret::verifyPassword(QString(300, 'a'), "a"));
}

TEST(Password, CardHashesAreLighterThanOperatorHashes)
{
    // The test programs make operator hashes with the card's limits (TestMain.cpp); the products
    // never lower them.
    const Strength before = secret::setOperatorHashStrength(Strength::Operator);
    const QString card = secret::hashPassword("x", Strength::Card);
    const QString op = secret::hashPassword("x", Strength::Operator);
    // In argon2's encoded form m is the memory cost in KiB and t the number of passes. Card hashes
    // use 1024 and operator hashes 65536, both with 2 passes.
    EXPECT_TRUE(card.contains("m=1024,t=2,")) << card.toStdString();
    EXPECT_TRUE(op.contains("m=65536,t=2,")) << op.toStdString();

    // Lowered, an operator hash is a card's; a hash of either kind is checked by its own limits.
    EXPECT_EQ(secret::setOperatorHashStrength(Strength::Card), Strength::Operator);
    const QString light = secret::hashPassword("x", Strength::Operator);
    // The earlier setting is restored right after hashing, before any expectation can fail, so
    // later tests see the strength the test program set.
    secret::setOperatorHashStrength(before);
    EXPECT_TRUE(light.contains("m=1024,t=2,")) << light.toStdString();
    // Each hash carries its own parameters, so both verify whatever the current operator strength
    // is.
    for (const QString &hash : {op, light}) {
        EXPECT_TRUE(secret::verifyPassword(hash, "x"));
        EXPECT_FALSE(secret::verifyPassword(hash, "y"));
    }
}

TEST(Password, TheDummyHashMatchesNothingAndEveryCheckIsCounted)
{
    const QString &dummy = secret::dummyHash(secret::Strength::Operator);
    EXPECT_TRUE(dummy.startsWith(QStringLiteral("$argon2")));
    // Equal addresses show the same object is returned on each call.
    EXPECT_EQ(&dummy, &secret::dummyHash(secret::Strength::Operator)) << "made once";
    const std::uint64_t before = secret::verificationCount();
    for (const char *typed : {"", "1001", "password"})
        EXPECT_FALSE(secret::verifyPassword(dummy, QString::fromLatin1(typed))) << typed;
    EXPECT_EQ(secret::verificationCount(), before + 3);
    // The count does not move here: text that is no argon2 hash is refused without running a
    // check.
    EXPECT_FALSE(secret::verifyPassword(QStringLiteral("clear text"), QString()));
    EXPECT_EQ(secret::verificationCount(), before + 3) << "no hash of ours: nothing to check";
}
