/*
 * Keeps the sinks connected to an object's outgoing interface and delivers each event to them, and
 * gives C++ hosts a sink that maps events to handler functions. advise stores a sink under a new
 * cookie, fire calls every stored sink with the event's dispatch id, and unadvise removes a sink
 * by its cookie. EventSink answers for both IDispatch and the event interface, so EventSource
 * finds it through whichever of the two it asks for first.
 */
#include "platform/com/ConnectionPoint.h"

#include "platform/com/DispatchTable.h"

namespace com {

const Iid &ConnectionPoint::iid()
{
    static const Iid id(0xB196B286, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
    return id;
}

const Iid &ConnectionPointContainer::iid()
{
    static const Iid id(0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);
    return id;
}

EventSource::EventSource(const Iid &eventIid) : eventIid_(eventIid) {}

std::shared_ptr<void> EventSource::queryInterface(const Iid &iid)
{
    if (iid == ConnectionPoint::iid())
        return interfaceOf<ConnectionPoint>(shared_from_this());
    return nullptr;
}

HResult EventSource::advise(const std::shared_ptr<Unknown> &sink, quint32 &cookie)
{
    if (!sink)
        return E_POINTER;
    auto dispatch = std::static_pointer_cast<Dispatch>(sink->queryInterface(eventIid_));
    if (!dispatch)
        dispatch = query<Dispatch>(sink);
    if (!dispatch)
        return CONNECT_E_CANNOTCONNECT;
    // Cookies start at 1 and grow by one per connection; unadvise of a cookie already removed
    // returns CONNECT_E_NOCONNECTION.
    cookie = nextCookie_++;
    sinks_.append({cookie, dispatch});
    return S_OK;
}

HResult EventSource::unadvise(quint32 cookie)
{
    for (qsizetype i = 0; i < sinks_.size(); ++i) {
        if (sinks_[i].first == cookie) {
            sinks_.removeAt(i);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HResult EventSource::fire(DispId id, std::span<const Variant> args)
{
    const auto sinks = sinks_; // a handler may connect or disconnect sinks
    HResult first = S_OK;
    for (const auto &[cookie, sink] : sinks) {
        HResult hr = S_OK;
        // A throwing sink counts as E_FAIL, so the sinks after it still get the event.
        try {
            hr = sink->invoke(id, DISPATCH_METHOD, args, nullptr, nullptr);
        } catch (...) {
            hr = E_FAIL;
        }
        if (failed(hr) && succeeded(first))
            first = hr;
    }
    return first;
}

EventSink::EventSink(const InterfaceInfo &events) : events_(events) {}

bool EventSink::on(const QString &eventName, Handler handler)
{
    const MemberInfo *event = events_.byName(eventName);
    if (!event)
        return false;
    // A second handler for the same event replaces the first.
    handlers_.insert(event->id, std::move(handler));
    return true;
}

std::shared_ptr<void> EventSink::queryInterface(const Iid &iid)
{
    if (iid == Dispatch::iid() || iid == events_.iid())
        return interfaceOf<Dispatch>(shared_from_this());
    return nullptr;
}

HResult EventSink::idOfName(const QString &name, DispId &id)
{
    const MemberInfo *event = events_.byName(name);
    if (!event)
        return DISP_E_UNKNOWNNAME;
    id = event->id;
    return S_OK;
}

HResult EventSink::invoke(DispId id, quint16, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
{
    const MemberInfo *event = events_.byId(id);
    if (!event)
        return DISP_E_MEMBERNOTFOUND;
    // The count must equal the declared parameters exactly; the flags are not looked at, so any
    // kind of call reaches the handler.
    if (args.size() != std::size_t(event->params.size()))
        return DISP_E_BADPARAMCOUNT;
    if (result)
        *result = Variant();
    const auto it = handlers_.constFind(id);
    // An event with no handler succeeds with an empty result.
    if (it == handlers_.cend())
        return S_OK;
    return detail::guardedCall([&] { (*it)(args); }, excep);
}

} // namespace com
