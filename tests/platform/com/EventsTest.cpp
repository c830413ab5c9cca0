// Connection points: several sinks get an event in order, a failing or throwing sink does not stop
// the others, a shared by-reference flag carries each sink's answer to the next, and sinks may
// leave while an event is delivered.
#include "platform/com/ConnectionPoint.h"

#include <gtest/gtest.h>

namespace {

using namespace com;

// Builds the event interface once, in function-local statics, so every source and sink in these
// tests shares one InterfaceInfo and one iid; dispid 1 takes two arguments and dispid 2 takes one.
const InterfaceInfo &drawerEvents()
{
    static const MemberRow rows[] = {
        {1, "OnOpened", MemberKind::Method, "short nDrawer; BSTR sWho", "void"},
        {2, "OnClosing", MemberKind::Method, "BOOL* bAllow", "void"},
    };
    static const InterfaceInfo info = InterfaceInfo::fromRows(
        QUuid(0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55), QStringLiteral("DrawerEvents"),
        rows);
    return info;
}

TEST(Events, EverySinkHearsTheEventInOrder)
{
    auto source = std::make_shared<EventSource>(drawerEvents().iid());
    QStringList heard;
    auto first = std::make_shared<EventSink>(drawerEvents());
    auto second = std::make_shared<EventSink>(drawerEvents());
    auto throwing = std::make_shared<EventSink>(drawerEvents());
    // Handler names match without regard to case, so "onopened" binds the OnOpened row, while a
    // name the interface lacks makes on() return false.
    ASSERT_TRUE(first->on(QStringLiteral("onopened"), [&](std::span<const Variant> a) {
        heard << QStringLiteral("first %1 %2").arg(a[0].i2()).arg(a[1].bstr());
    }));
    ASSERT_TRUE(throwing->on(QStringLiteral("OnOpened"), [&](std::span<const Variant>) {
        heard << QStringLiteral("throwing");
        throw std::runtime_error("handler failed");
    }));
    ASSERT_TRUE(second->on(QStringLiteral("OnOpened"), [&](std::span<const Variant>) { heard << QStringLiteral("second"); }));
    EXPECT_FALSE(first->on(QStringLiteral("OnExploded"), {}));

    quint32 c1 = 0, c2 = 0, c3 = 0;
    // The order of advise sets the order of delivery, which puts the throwing sink between the
    // other two; each cookie names its connection for unadvise.
    ASSERT_EQ(source->advise(first, c1), S_OK);
    ASSERT_EQ(source->advise(throwing, c2), S_OK);
    ASSERT_EQ(source->advise(second, c3), S_OK);
    EXPECT_EQ(source->sinkCount(), 3);

    const Variant args[] = {Variant(qint16(2)), Variant("王丽")};
    // The throwing handler's exception becomes DISP_E_EXCEPTION as fire's result, yet delivery
    // goes on to the sink advised after it.
    EXPECT_EQ(source->fire(1, args), DISP_E_EXCEPTION) << "the first failure is reported";
    EXPECT_EQ(heard, (QStringList{QStringLiteral("first 2 王丽"), QStringLiteral("throwing"), QStringLiteral("second")}));

    EXPECT_EQ(source->unadvise(c2), S_OK);
    // A cookie works once: after its connection is removed, a second unadvise finds nothing.
    EXPECT_EQ(source->unadvise(c2), CONNECT_E_NOCONNECTION);
    heard.clear();
    EXPECT_EQ(source->fire(1, args), S_OK);
    // Only first and second are still connected, so two lines are heard and the call succeeds.
    EXPECT_EQ(heard.size(), 2);
    // An event without a handler is accepted.
    bool allow = true;
    const Variant flag[] = {Variant::ref(&allow)};
    // No sink has an OnClosing handler, and fire still returns S_OK.
    EXPECT_EQ(source->fire(2, flag), S_OK);
}

TEST(Events, ASharedFlagCarriesEachAnswerToTheNextSink)
{
    auto source = std::make_shared<EventSource>(drawerEvents().iid());
    auto refusing = std::make_shared<EventSink>(drawerEvents());
    auto watching = std::make_shared<EventSink>(drawerEvents());
    bool seenByWatcher = true;
    // refusing writes false through the by-reference slot into allow; watching, advised after it,
    // reads the same slot and so sees false instead of the true it began with.
    refusing->on(QStringLiteral("OnClosing"), [](std::span<const Variant> a) { a[0].assign(Variant(false)); });
    watching->on(QStringLiteral("OnClosing"), [&](std::span<const Variant> a) { seenByWatcher = a[0].deref().boolean(); });
    quint32 cookie = 0;
    // One cookie variable serves both connections because neither is removed in this test.
    source->advise(refusing, cookie);
    source->advise(watching, cookie);

    bool allow = true;
    const Variant args[] = {Variant::ref(&allow)};
    EXPECT_EQ(source->fire(2, args), S_OK);
    EXPECT_FALSE(allow);
    EXPECT_FALSE(seenByWatcher);
}

TEST(Events, ASinkMayLeaveWhileTheEventIsDelivered)
{
    auto source = std::make_shared<EventSource>(drawerEvents().iid());
    auto leaving = std::make_shared<EventSink>(drawerEvents());
    auto staying = std::make_shared<EventSink>(drawerEvents());
    quint32 leavingCookie = 0, stayingCookie = 0;
    int stayingCalls = 0;
    // The handler removes its own connection while fire is still walking the sinks; delivery must
    // still reach staying, and the removal must hold for the next fire.
    leaving->on(QStringLiteral("OnOpened"), [&](std::span<const Variant>) { source->unadvise(leavingCookie); });
    staying->on(QStringLiteral("OnOpened"), [&](std::span<const Variant>) { ++stayingCalls; });
    source->advise(leaving, leavingCookie);
    source->advise(staying, stayingCookie);
    const Variant args[] = {Variant(qint16(1)), Variant("x")};
    source->fire(1, args);
    source->fire(1, args);
    // staying ran on both fires; leaving ran only on the first and is gone afterwards.
    EXPECT_EQ(stayingCalls, 2);
    EXPECT_EQ(source->sinkCount(), 1);

    // A sink with neither the event interface nor IDispatch cannot connect.
    struct Plain : Unknown {
        // Returning null for every iid means this object offers neither the event interface nor
        // IDispatch.
        std::shared_ptr<void> queryInterface(const Iid &) override { return nullptr; }
    };
    quint32 cookie = 0;
    EXPECT_EQ(source->advise(std::make_shared<Plain>(), cookie), CONNECT_E_CANNOTCONNECT);
    // An event with the wrong number of arguments reaches no handler.
    const Variant tooFew[] = {Variant(qint16(1))};
    // Dispid 1 expects two arguments, so one argument is refused before any handler runs.
    EXPECT_EQ(source->fire(1, tooFew), DISP_E_BADPARAMCOUNT);
}

} // namespace
