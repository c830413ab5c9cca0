// A batch's card passwords are hashed by a thread on every processor at once: each hash must land in
// its own password's place, whether the batch is smaller than the threads or many times larger.
#include "management/cards/ledger/CardLedger.h"

#include <gtest/gtest.h>

TEST(CardPasswords, HashedSideBySideEachInItsPasswordsPlace)
{
    for (const int count : {1, 3, 40}) {
        QStringList passwords;
        for (int i = 0; i < count; ++i)
            passwords << QStringLiteral("%1").arg(8800000000001LL + i);
        const QStringList hashes = cards::hashCardPasswords(passwords);
        ASSERT_EQ(hashes.size(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(cards::cardPasswordMatches(hashes[i], passwords[i])) << count << " " << i;
            if (i > 0) {
                EXPECT_FALSE(cards::cardPasswordMatches(hashes[i], passwords[i - 1])) << count << " " << i;
            }
        }
    }
}
