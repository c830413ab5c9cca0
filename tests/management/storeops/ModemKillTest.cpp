// The head office's receipt of a branch's day over the modem killed (SIGKILL) while the call comes
// in: before any line of the call, at a write of the engine as the day is stored, or once the call
// is over, again and again, with the branch's day changing between calls. After every kill the
// head office holds the day as the last whole call left it or as this call brings it, never a part
// of either, and its other days are untouched; the call made again stores it once.
// SHOP_CAMPAIGN_KILLS sets the number of kills (a short campaign in ctest).
#include "tests/management/storeops/BranchDay.h"

#include "management/storeops/batch/ModemTransfer.h"
#include "platform/db/Files.h"
#include "tests/support/ChildTest.h"
#include "tests/support/KillAtWrite.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

using namespace testing_support;
using namespace storeops::modem;

namespace {

// The child: the head office's receiver on the Mis it is given, taking the call's lines from the
// file MODEM_CALL as the port delivers them, killed before the MODEM_KILL_LINE-th line (one past the
// last: once the call is over) or at the MODEM_KILL_WRITE-th write of the engine.
TEST(ModemChild, DISABLED_ReceivesUntilKilled)
{
    const QString mis = qEnvironmentVariable("MODEM_HEAD");
    ASSERT_FALSE(mis.isEmpty());
    if (const int write = qEnvironmentVariableIntValue("MODEM_KILL_WRITE"))
        killAtWrite(write);
    const int killLine = qEnvironmentVariableIntValue("MODEM_KILL_LINE");
    QFile call(qEnvironmentVariable("MODEM_CALL"));
    ASSERT_TRUE(call.open(QIODevice::ReadOnly));
    db::Database head = db::Database::open(mis);
    Receiver receiver(head, QStringLiteral("0009"));
    int line = 0;
    for (const QByteArray &bytes : call.readAll().split('\r')) {
        if (bytes.isEmpty())
            continue;
        if (++line == killLine)
            killPlanned("line " + QByteArray::number(line));
        receiver.feed(bytes + '\r');
    }
    if (killLine == line + 1)
        killPlanned("after the call");
    std::printf("writes %d\n", writesSeen());
}

class ModemKilled : public BranchDayTest {
protected:
    // The branch's day as a call brings it, written to a file as it goes over the line.
    int writeCall(const QString &file) const
    {
        db::Database branch = shop_.mis();
        const PreparedDay prepared = prepareDay(branch, QStringLiteral("0001"), QString::fromLatin1(Day));
        EXPECT_TRUE(prepared.day);
        QStringList lines = prepared.day->lines;
        lines.prepend(QStringLiteral("RING"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &l : std::as_const(lines))
            out.write(toWire(l));
        return int(lines.size());
    }

    // The call taken whole by a receiver of this process on the Mis given.
    static void receiveWhole(const QString &mis, const QString &callFile)
    {
        db::Database head = db::Database::open(mis);
        Receiver receiver(head, QStringLiteral("0009"));
        QFile call(callFile);
        ASSERT_TRUE(call.open(QIODevice::ReadOnly));
        receiver.feed(call.readAll());
        EXPECT_EQ(receiver.lastBranch(), QStringLiteral("0001"));
    }
};

TEST_F(ModemKilled, TheHeadOfficeHoldsTheLastWholeCallsDayWhereverTheReceiverIsKilled)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    const int kills = campaignKills(6);
    const QString callFile = shopFolder() + QStringLiteral("/call"), scratch = shopFolder() + QStringLiteral("/scratch");
    int atLine = 0, atWrite = 0, kept = 0, stored = 0;
    // How many writes storing a call makes: a receiver that is not killed tells.
    const auto writesOfACall = [&] {
        db::copyDatabase(headMis(), scratch);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MODEM_HEAD"), scratch);
        env.insert(QStringLiteral("MODEM_CALL"), callFile);
        env.insert(QStringLiteral("MODEM_KILL_WRITE"), QStringLiteral("1000000"));
        const QByteArray said = runChild(child, "ModemChild.DISABLED_ReceivesUntilKilled", env);
        const qsizetype at = said.lastIndexOf("writes ");
        return at < 0 ? 0 : said.mid(at + 7, said.indexOf('\n', at) - at - 7).toInt();
    };
    for (int round = 0; round < kills; ++round) {
        // The branch's day changes between calls, so that every call brings the head office news.
        shop_.execute(QStringLiteral("update 帐单头库 set 实收=实收+1 where 分店编码='0001' and 记帐日期=?"), {QString::fromLatin1(Day)});
        const int lines = writeCall(callFile);
        const auto before = dayTables(headMis());
        db::copyDatabase(headMis(), scratch);
        receiveWhole(scratch, callFile);
        const auto whole = dayTables(scratch);
        ASSERT_NE(whole, before);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MODEM_HEAD"), headMis());
        env.insert(QStringLiteral("MODEM_CALL"), callFile);
        std::string where;
        if (random.bounded(2u) == 0) {
            // Before a line of the call, or once the call is over.
            const int line = 1 + int(random.bounded(quint32(lines + 1)));
            env.insert(QStringLiteral("MODEM_KILL_LINE"), QString::number(line));
            where = "before line " + std::to_string(line) + " of " + std::to_string(lines);
            ++atLine;
        } else {
            // Any write of those the call makes (the journal, the file, their syncs, the journal's
            // removal), or one past them, which finds the call stored.
            const int writes = writesOfACall();
            ASSERT_GT(writes, 0);
            const int write = 1 + int(random.bounded(quint32(writes + 1)));
            env.insert(QStringLiteral("MODEM_KILL_WRITE"), QString::number(write));
            where = "at write " + std::to_string(write);
            ++atWrite;
        }
        SCOPED_TRACE(where);
        QProcess child;
        const QByteArray said = runChild(child, "ModemChild.DISABLED_ReceivesUntilKilled", env);
        ASSERT_TRUE(endedAsPlanned(child, said, env.contains(QStringLiteral("MODEM_KILL_WRITE"))))
            << said.toStdString() << child.readAllStandardError().toStdString();

        const auto after = dayTables(headMis());
        EXPECT_TRUE(after == before || after == whole);
        kept += after == before;
        stored += after == whole;
        EXPECT_EQ(db::Database::open(headMis()).scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        if (round % 2 == 1) {
            receiveWhole(headMis(), callFile);
            EXPECT_EQ(dayTables(headMis()), whole);
        }
    }
    std::printf("modem campaign: %d kills (%d before a line, %d in the engine's writes); the day as before %d times, as the call "
                "brought it %d times\n",
                kills, atLine, atWrite, kept, stored);
}

} // namespace
