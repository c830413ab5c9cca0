// The modem's port and the sender's end of a call without a window: the port refused for the
// reasons the windows tell apart, and a day sent line by line through two modems joined as one
// line to a head office played by a plain port that answers each line as the case says.
#include "management/storeops/batch/ModemPort.h"
#include "management/storeops/batch/ModemSender.h"
#include "tests/management/storeops/ModemLine.h"
#include "tests/support/ScopedEnv.h"

#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

using namespace storeops::modem;
using testing_support::PtyPair;
using testing_support::ScopedEnv;

namespace {

PortSettings com(int port, const char *settings = "9600,N,8,1")
{
    PortSettings p;
    p.port = port;
    p.settings = QString::fromLatin1(settings);
    p.handshaking = QStringLiteral("0");
    return p;
}

TEST(ModemPortTest, ARefusedPortIsToldAsMissingInUseOrOtherAndLeftClosed)
{
    PtyPair device;
    device.bindCom(1);
    ScopedEnv noPort("SHOP_COM5", QStringLiteral("/nonexistent/ttyS4"));
    QSerialPort holder;
    ASSERT_FALSE(openPort(holder, com(1)));
    struct Case {
        const char *what;
        PortSettings settings;
        PortRefusal::Kind kind;
        int number;
    } cases[] = {
        {"no such device", com(5), PortRefusal::Kind::Missing, 8002},
        {"held by another port", com(1), PortRefusal::Kind::InUse, 8010},
        {"settings no port takes", com(1, "9600,N,4,1"), PortRefusal::Kind::Other, 380},
    };
    for (const Case &c : cases) {
        QSerialPort port;
        const std::optional<PortRefusal> refusal = openPort(port, c.settings);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->kind, c.kind) << c.what;
        EXPECT_EQ(refusal->number, c.number) << c.what;
        EXPECT_FALSE(refusal->message.isEmpty()) << c.what;
        EXPECT_FALSE(port.isOpen()) << c.what;
    }
    // An open port is opened afresh, not refused as open already.
    EXPECT_FALSE(openPort(holder, com(1)));
    EXPECT_TRUE(holder.isOpen());
}

class ModemSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = waits();
        waits().acknowledgement = 300; // a head office that never answers is waited for this long
        ASSERT_FALSE(openPort(headPort_, com(2)));
        watcher_ = new serial::LineWatcher(branchPort_);
        sender_ = std::make_unique<Sender>(branchPort_, *watcher_);
        QObject::connect(sender_.get(), &Sender::status, [this](const QString &s) { statuses_ << s; });
        QObject::connect(sender_.get(), &Sender::connected, [this] { up_ = true; });
        QObject::connect(&headPort_, &QSerialPort::readyRead, [this] { answer(); });
    }
    void TearDown() override { waits() = saved_; }

    // The head office: a call is answered, each line of it as `answers_` says ("OK" past its end,
    // nothing for an empty entry, and for "DROP" the sender's line watcher tells the carrier lost),
    // and a call that goes is noted.
    void answer()
    {
        for (const QString &line : headLines_.feed(headPort_.readAll())) {
            const Word word = wordOf(line);
            if (word == Word::Ring)
                headPort_.write("ATA\r");
            else if (word == Word::NoCarrier)
                callGone_ = true;
            else if (word != Word::Connect) {
                const qsizetype n = received_.size();
                received_ << line;
                const QByteArray reply = n < answers_.size() ? answers_.at(n) : QByteArray("OK");
                if (reply == "DROP")
                    emit watcher_->lineEvent(serial::LineEvent::CarrierLost);
                else if (!reply.isEmpty())
                    headPort_.write(reply + '\r');
            }
        }
    }

    void connect()
    {
        ASSERT_FALSE(openPort(branchPort_, com(1)));
        watcher_->start();
        ASSERT_TRUE(sender_->test());
        up_ = false;
        sender_->dial(QStringLiteral("8008"), Sender::Dialing::Tone);
        ASSERT_TRUE(QTest::qWaitFor([&] { return up_; }, 5000)) << statuses_.join(u'|').toStdString();
        EXPECT_TRUE(line_.heard(0).contains("AT\rATDT8008\r"));
        statuses_.clear();
    }

    // Hangs up and waits until the head office hears the call go: whatever the sender wrote before
    // has reached it by then.
    void hangUpAndDrain()
    {
        sender_->hangUp();
        EXPECT_FALSE(branchPort_.isOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return callGone_; }, 5000));
    }

    Waits saved_;
    ModemLine line_{1, 2};
    QSerialPort branchPort_, headPort_;
    serial::LineWatcher *watcher_ = nullptr; // owned by the port
    std::unique_ptr<Sender> sender_;
    QStringList statuses_;
    LineSplitter headLines_;
    QList<QByteArray> answers_;
    QStringList received_;
    bool up_ = false;
    bool callGone_ = false;
};

// Two bills, one bill line and the end line.
DayLines smallDay()
{
    DayLines day;
    day.lines = QStringList{QStringLiteral("帐单头库"), QStringLiteral("头一"), QStringLiteral("头二"), QStringLiteral("帐单库"),
                            QStringLiteral("明细一"), QStringLiteral("发送完成")};
    day.counts = {{Section::Headers, 2}, {Section::Lines, 1}};
    return day;
}

TEST_F(ModemSenderTest, EachLineWaitsForItsOkAndNothingGoesPastOneNotGiven)
{
    const DayLines day = smallDay();
    struct Case {
        const char *what;
        QList<QByteArray> answers;
        Sender::Outcome outcome;
        qsizetype linesSent;
        QStringList statuses;
    } cases[] = {
        {"every line acknowledged", {}, Sender::Outcome::Sent, 6,
         {"正在传送帐单信息[1/2]", "正在传送帐单信息[2/2]", "正在传送帐单明细信息[1/1]", "发送完成！！！"}},
        {"the second bill refused", {"OK", "OK", "ERROR"}, Sender::Outcome::Unacknowledged, 3,
         {"正在传送帐单信息[1/2]", "正在传送帐单信息[2/2]", "发送失败：接收方未确认，请重新发送！"}},
        {"the section line never answered", {""}, Sender::Outcome::Unacknowledged, 1, {"发送失败：接收方未确认，请重新发送！"}},
        {"the line drops while the first bill waits", {"OK", "DROP"}, Sender::Outcome::Dropped, 2,
         {"正在传送帐单信息[1/2]", "发送失败：线路已断开，请重新拨号发送！"}},
    };
    for (const Case &c : cases) {
        received_.clear();
        answers_ = c.answers;
        callGone_ = false;
        connect();
        EXPECT_EQ(sender_->send(day), c.outcome) << c.what;
        EXPECT_FALSE(sender_->sending()) << c.what;
        EXPECT_EQ(statuses_, c.statuses) << c.what;
        hangUpAndDrain();
        EXPECT_EQ(received_, day.lines.first(c.linesSent)) << c.what;
    }
}

} // namespace
