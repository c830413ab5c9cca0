#include "platform/ui/LockKeys.h"

#include <QGuiApplication>

// X11's headers define macros (None, Bool, Status) that clash with names above them: last.
#include <X11/XKBlib.h>

namespace ui {
namespace {

std::function<LockStates()> &source()
{
    static std::function<LockStates()> s;
    return s;
}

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

LockStates fromWindowSystem()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    return {indicator(display, "Caps Lock"), indicator(display, "Num Lock")};
}

} // namespace

LockStates lockStates() { return source() ? source()() : fromWindowSystem(); }

void setLockStateSource(std::function<LockStates()> s) { source() = std::move(s); }

} // namespace ui
