// The Caps Lock and Num Lock states: the first of the desktop's ways that tells a state gives it,
// the keyboards' lock lights as Linux exposes them, the states a key event carries, and what a
// lock key's own press and release change.
#include "platform/ui/LockKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace ui {

void PrintTo(const LockStates &s, std::ostream *out)
{
    const auto text = [](std::optional<bool> b) { return b ? (*b ? "on" : "off") : "unknown"; };
    *out << "caps " << text(s.capsLock) << ", num " << text(s.numLock);
}

} // namespace ui

namespace {

using ui::LockStates;

TEST(LockKeys, EachStateComesFromTheFirstSourceThatTellsIt)
{
    const LockStates silent;
    const std::nullopt_t unknown = std::nullopt;
    const struct {
        const char *what;
        std::vector<LockStates> told; // by X11, the lights, the last key, in that order
        LockStates states;
    } cases[] = {
        {"X11 tells both", {{true, false}, {false, true}, {false, false}}, {true, false}},
        {"no X11: the lights", {silent, {false, true}, {true, true}}, {false, true}},
        {"no X11, no lights: the last key", {silent, silent, {true, true}}, {true, true}},
        {"X11 tells Caps Lock only: Num Lock from the lights", {{true, unknown}, {false, false}, silent}, {true, false}},
        {"nothing tells", {silent, silent, silent}, silent},
        {"no source at all", {}, silent},
    };
    for (const auto &c : cases) {
        std::vector<int> asked;
        std::vector<ui::LockSource> sources;
        for (size_t i = 0; i < c.told.size(); ++i)
            sources.push_back([&, i] {
                asked.push_back(int(i));
                return c.told[i];
            });
        EXPECT_EQ(ui::firstTold(sources), c.states) << c.what;
        // A source is not asked once both states are told.
        if (c.told.size() == 3 && c.told[0].capsLock && c.told[0].numLock) {
            EXPECT_EQ(asked, std::vector<int>{0}) << c.what;
        }
    }
    // lockStates() asks the sources set in their place.
    ui::setLockSources({[] { return LockStates{}; }, [] { return LockStates{false, true}; }});
    EXPECT_EQ(ui::lockStates(), (LockStates{false, true}));
    ui::setLockSources({});
}

// Lights as Linux lays them out: one folder per light, named after its device and function.
TEST(LockKeys, TheKeyboardsLightsAsTheKernelShowsThem)
{
    QTemporaryDir leds;
    const auto light = [&](const QString &name, const QByteArray &brightness) {
        QDir(leds.path()).mkpath(name);
        QFile file(leds.filePath(name + QStringLiteral("/brightness")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(brightness);
    };
    EXPECT_EQ(ui::keyboardLights(leds.path()), LockStates{}) << "no keyboard lights";
    EXPECT_EQ(ui::keyboardLights(leds.filePath(QStringLiteral("missing"))), LockStates{});
    light(QStringLiteral("input3::scrolllock"), "1\n");
    light(QStringLiteral("phy0-led"), "1\n");
    EXPECT_EQ(ui::keyboardLights(leds.path()), LockStates{}) << "lights of other things";
    light(QStringLiteral("input3::capslock"), "0\n");
    light(QStringLiteral("input3::numlock"), "1\n");
    EXPECT_EQ(ui::keyboardLights(leds.path()), (LockStates{false, true}));
    // A second keyboard whose light is on; and one whose light cannot be read as a number.
    light(QStringLiteral("input7::capslock"), "1\n");
    light(QStringLiteral("input9::numlock"), "");
    EXPECT_EQ(ui::keyboardLights(leds.path()), (LockStates{true, true}));
    // A light without its brightness tells nothing.
    QTemporaryDir bare;
    QDir(bare.path()).mkpath(QStringLiteral("input3::capslock"));
    EXPECT_EQ(ui::keyboardLights(bare.path()), LockStates{});
}

TEST(LockKeys, AKeyEventFromTheDesktopCarriesTheLockStates)
{
    const struct {
        const char *platform;
        quint32 scanCode, modifiers;
        std::optional<LockStates> states;
    } cases[] = {
        {"wayland", 66, 0x2, LockStates{true, false}},
        {"wayland-egl", 38, 0x10 | 0x1, LockStates{false, true}},
        {"xcb", 38, 0x12, LockStates{true, true}},
        {"xcb", 38, 0, LockStates{false, false}},
        {"xcb", 0, 0x12, std::nullopt},       // made up, not sent by the desktop
        {"offscreen", 38, 0x12, std::nullopt}, // no desktop
        {"eglfs", 38, 0x12, std::nullopt},     // modifiers of another kind
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::keyEventLocks(QString::fromLatin1(c.platform), c.scanCode, c.modifiers), c.states)
            << c.platform << " " << c.modifiers;
}

// Key events as X11 sends them, each carrying the modifiers from before it (Lock 0x2, Mod2 0x10).
// The release that turns Caps Lock off still says locked; the state the source reports follows
// the key, not what the release carries.
TEST(LockKeys, ALockKeysPressAndReleaseChangeTheStateTheKeyEventsTell)
{
    const auto caps = Qt::Key_CapsLock;
    const auto num = Qt::Key_NumLock;
    const bool press = true, release = false;
    struct Key {
        bool press;
        Qt::Key key;
        quint32 carried;
        LockStates after;
        bool autoRepeat = false;
    };
    const struct {
        const char *what;
        std::vector<Key> keys;
    } cases[] = {
        {"Caps Lock turned on, then off",
         {{press, caps, 0x0, {true, false}},
          {release, caps, 0x2, {true, false}},
          {press, caps, 0x2, {true, false}}, // locked while it is held
          {release, caps, 0x2, {false, false}}}},
        {"Num Lock turned off, then on, with Caps Lock on",
         {{press, num, 0x12, {true, true}},
          {release, num, 0x12, {true, false}},
          {press, num, 0x2, {true, true}},
          {release, num, 0x12, {true, true}}}},
        {"held: the repeats change nothing",
         {{press, caps, 0x2, {true, false}},
          {release, caps, 0x2, {true, false}, true},
          {press, caps, 0x2, {true, false}, true},
          {release, caps, 0x2, {false, false}}}},
        {"a release whose press was not seen keeps what it carries, until the next key",
         {{release, caps, 0x2, {true, false}},
          {press, Qt::Key_A, 0x0, {false, false}}}},
        {"other keys tell what they carry",
         {{press, Qt::Key_A, 0x10, {false, true}},
          {release, Qt::Key_A, 0x12, {true, true}}}},
    };
    for (const auto &c : cases) {
        ui::KeyEventLocks source(QStringLiteral("xcb"));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const Key &k = c.keys[i];
            const QKeyEvent event(k.press ? QEvent::KeyPress : QEvent::KeyRelease, k.key, Qt::NoModifier, 66, 0, k.carried,
                                  QString(), k.autoRepeat);
            source.see(event);
            EXPECT_EQ(source.states(), k.after) << c.what << ", key " << i;
        }
    }
    // Events from no desktop tell nothing, lock keys or not.
    ui::KeyEventLocks offscreen(QStringLiteral("offscreen"));
    offscreen.see(QKeyEvent(QEvent::KeyPress, caps, Qt::NoModifier, 66, 0, 0x0));
    EXPECT_EQ(offscreen.states(), LockStates{});
}

// Installed for the whole program, the source sees a key event at the window it reaches, then at
// the focus widget and at each parent the event goes on to while no one takes it (a line edit
// leaves a lock key to its parents), every time with the same carried modifiers. Counted once, a
// lock key's release that turns the lock off leaves it off.
TEST(LockKeys, AKeyEventHandedFromTheWindowToTheFocusWidgetCountsOnce)
{
    QWidget window;
    auto *frame = new QWidget(&window);
    auto *edit = new QLineEdit(frame);
    (new QVBoxLayout(frame))->addWidget(edit);
    (new QVBoxLayout(&window))->addWidget(frame);
    window.show();
    edit->setFocus();
    ASSERT_EQ(window.focusWidget(), edit);

    ui::KeyEventLocks source(QStringLiteral("xcb"));
    qApp->installEventFilter(&source);
    int copies = 0; // what any filter of the program sees of one key
    struct Counter : QObject {
        int &n;
        explicit Counter(int &n) : n(n) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            n += e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
            return false;
        }
    } counter(copies);
    qApp->installEventFilter(&counter);

    const bool press = true, release = false;
    const struct {
        bool press;
        Qt::Key key;
        quint32 carried;
        LockStates after;
    } steps[] = {
        {press, Qt::Key_CapsLock, 0x10, {true, true}},   {release, Qt::Key_CapsLock, 0x12, {true, true}},
        {press, Qt::Key_CapsLock, 0x12, {true, true}},   {release, Qt::Key_CapsLock, 0x12, {false, true}},
        {press, Qt::Key_NumLock, 0x10, {false, true}},   {release, Qt::Key_NumLock, 0x10, {false, false}},
        {press, Qt::Key_A, 0x0, {false, false}},         {release, Qt::Key_A, 0x0, {false, false}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto &step = steps[i];
        QKeyEvent event(step.press ? QEvent::KeyPress : QEvent::KeyRelease, step.key, Qt::NoModifier, 66, 0, step.carried);
        copies = 0;
        QApplication::sendEvent(window.windowHandle(), &event);
        EXPECT_EQ(source.states(), step.after) << "step " << i;
        EXPECT_GT(copies, 1) << "step " << i << " went to the window only";
    }
    qApp->removeEventFilter(&counter);
    qApp->removeEventFilter(&source);
}

} // namespace
