// The Caps Lock and Num Lock states: the first of the desktop's ways that tells a state gives it,
// the keyboards' lock lights as Linux exposes them, and the states a key event carries.
#include "platform/ui/LockKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace
