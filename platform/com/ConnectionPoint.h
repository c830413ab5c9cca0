// Events: a ConnectionPoint is where sinks (dispatch objects of the event interface) connect to an
// object's outgoing interface; EventSource is the connection point objects keep and fire through;
// EventSink is a dispatch object a C++ host connects, with a handler per event name.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/TypeInfo.h"

#include <QHash>
#include <QList>

#include <functional>

namespace com {

class ConnectionPoint : public virtual Unknown {
public:
    static const Iid &iid();

    // The id of the outgoing interface sinks must implement.
    virtual Iid connectionInterface() const = 0;
    // Connects a sink: it is asked for the event interface first and for IDispatch when it lacks
    // that (CONNECT_E_CANNOTCONNECT when it has neither). The cookie undoes the connection.
    virtual HResult advise(const std::shared_ptr<Unknown> &sink, quint32 &cookie) = 0;
    virtual HResult unadvise(quint32 cookie) = 0;
};

class ConnectionPointContainer : public virtual Unknown {
public:
    static const Iid &iid();

    // The connection point of an outgoing interface; null (CONNECT_E_NOCONNECTION) when the
    // object has none for that id.
    virtual std::shared_ptr<ConnectionPoint> findConnectionPoint(const Iid &iid) = 0;
};

// A connection point that an object owns and fires events through. Sinks may connect or leave
// while an event is being delivered; the event goes to the sinks connected when it started.
class EventSource final : public ConnectionPoint, public std::enable_shared_from_this<EventSource> {
public:
    explicit EventSource(const Iid &eventIid);

    std::shared_ptr<void> queryInterface(const Iid &iid) override;
    Iid connectionInterface() const override { return eventIid_; }
    HResult advise(const std::shared_ptr<Unknown> &sink, quint32 &cookie) override;
    HResult unadvise(quint32 cookie) override;

    int sinkCount() const { return int(sinks_.size()); }

    // Calls the event on every sink in connection order, as a method with the given arguments and
    // no result. A sink that fails or throws does not stop the others; the result is the first
    // failure (S_OK when every sink succeeded or none is connected).
    HResult fire(DispId id, std::span<const Variant> args);

private:
    Iid eventIid_;
    quint32 nextCookie_ = 1;
    QList<std::pair<quint32, DispatchPtr>> sinks_;
};

// A sink for C++ hosts: handlers by event name; events without a handler are accepted and
// dropped. Handlers receive the arguments in call order; by-reference flags are Variant::ref
// slots they may write through (Variant::assign).
class EventSink final : public Dispatch, public std::enable_shared_from_this<EventSink> {
public:
    using Handler = std::function<void(std::span<const Variant> args)>;

    explicit EventSink(const InterfaceInfo &events);

    // False when the interface has no event of that name.
    bool on(const QString &eventName, Handler handler);

    std::shared_ptr<void> queryInterface(const Iid &iid) override;
    HResult idOfName(const QString &name, DispId &id) override;
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result,
                   ExcepInfo *excep) override;
    const InterfaceInfo *typeInfo() const override { return &events_; }

private:
    const InterfaceInfo &events_;
    QHash<DispId, Handler> handlers_;
};

} // namespace com
