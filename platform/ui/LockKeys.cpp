#include "platform/ui/LockKeys.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace ui {
namespace {

std::vector<LockSource> &sources()
{
    static std::vector<LockSource> s;
    return s;
}

// Whether any keyboard's light of that name is on; unknown when none can be read.
std::optional<bool> light(const QDir &folder, const QString &name)
{
    std::optional<bool> on;
    for (const QString &device : folder.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile brightness(folder.filePath(device + QStringLiteral("/brightness")));
        if (!brightness.open(QIODevice::ReadOnly))
            continue;
        bool number = false;
        const int level = brightness.readAll().trimmed().toInt(&number);
        if (number)
            on = on.value_or(false) || level > 0;
    }
    return on;
}

// A lock key's own press or release: `carried` is its lock state from before the event.
void lockKeyEvent(std::optional<bool> &state, std::optional<bool> &atPress, bool press, bool carried)
{
    if (press) {
        atPress = carried;
        state = true;
    } else if (atPress) {
        state = !*atPress;
        atPress.reset();
    }
    // A release whose press went to another program keeps the state it carries: the next key
    // event tells.
}

} // namespace

LockStates firstTold(const std::vector<LockSource> &sources)
{
    LockStates states;
    for (const LockSource &source : sources) {
        if (states.capsLock && states.numLock)
            break;
        const LockStates told = source();
        if (!states.capsLock)
            states.capsLock = told.capsLock;
        if (!states.numLock)
            states.numLock = told.numLock;
    }
    return states;
}

KeyEventLocks::KeyEventLocks(QString platformName, QObject *parent)
    : QObject(parent), platform_(std::move(platformName))
{
}

void KeyEventLocks::see(const QKeyEvent &event)
{
    const auto told = keyEventLocks(platform_, event.nativeScanCode(), event.nativeModifiers());
    if (!told)
        return;
    states_ = *told;
    // The repeats of a held lock key change nothing: it stays locked while it is held.
    if (event.isAutoRepeat())
        return;
    const bool press = event.type() == QEvent::KeyPress;
    if (event.key() == Qt::Key_CapsLock)
        lockKeyEvent(states_.capsLock, capsAtPress_, press, *told->capsLock);
    else if (event.key() == Qt::Key_NumLock)
        lockKeyEvent(states_.numLock, numAtPress_, press, *told->numLock);
}

bool KeyEventLocks::eventFilter(QObject *watched, QEvent *event)
{
    // A key event from the desktop enters the program at its window, which hands the same event on
    // to the focus widget and, while no one takes it, up that widget's parents; this filter sees
    // every hand-over. Only the window's copy is counted: a second look at a lock key's release
    // would set the lock again from the modifiers it carries from before the key.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        see(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

LockStates keyboardLights(const QString &folder)
{
    const QDir leds(folder);
    return {light(leds, QStringLiteral("capslock")), light(leds, QStringLiteral("numlock"))};
}

LockStates lastKeyEvent()
{
    // Watching starts with the first question: the panels ask as their window opens.
    static QPointer<KeyEventLocks> watcher;
    if (!watcher && qGuiApp) {
        watcher = new KeyEventLocks(QGuiApplication::platformName(), qGuiApp);
        qGuiApp->installEventFilter(watcher);
    }
    return watcher ? watcher->states() : LockStates{};
}

std::optional<LockStates> keyEventLocks(const QString &platformName, quint32 nativeScanCode, quint32 nativeModifiers)
{
    constexpr quint32 lockModifier = 1u << 1;
    constexpr quint32 mod2Modifier = 1u << 4;
    const bool xkb = platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));
    if (!xkb || nativeScanCode == 0)
        return std::nullopt;
    return LockStates{(nativeModifiers & lockModifier) != 0, (nativeModifiers & mod2Modifier) != 0};
}

LockStates lockStates()
{
    if (!sources().empty())
        return firstTold(sources());
    return firstTold({x11Indicators, [] { return keyboardLights(); }, lastKeyEvent});
}

void setLockSources(std::vector<LockSource> s) { sources() = std::move(s); }

} // namespace ui

// X11's headers define macros (None, Bool, Status, KeyPress) that clash with Qt's names: below every
// use of those.
#include <X11/XKBlib.h>

namespace ui {
namespace {

std::optional<bool> indicator(Display *display, const char *name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return std::nullopt;
    int on = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on != 0;
}

} // namespace

LockStates x11Indicators()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    return {indicator(display, "Caps Lock"), indicator(display, "Num Lock")};
}

} // namespace ui
