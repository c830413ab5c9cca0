/*
 * Embeds one control in a widget: create() builds the object from the registry, checks that it is
 * an embeddable control, gives it a site, connects an event sink, loads or initialises its
 * properties and places its window over the host. Only after every step succeeds are the pieces
 * stored in members, so a throw leaves the host unchanged; release() undoes them again. The member
 * call helpers require a created control and throw com::Exception otherwise.
 */
#include "platform/com/ControlHost.h"

#include "platform/com/Activation.h"
#include "platform/com/TypeInfo.h"

#include <QResizeEvent>

namespace com {

class ControlHost::Site final : public ClientSite, public std::enable_shared_from_this<Site> {
public:
    // The user mode is taken at construction, so setUserMode() after create() does not reach the
    // current control.
    explicit Site(bool userMode) : userMode_(userMode) {}
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == ClientSite::iid() ? interfaceOf<ClientSite>(shared_from_this()) : nullptr;
    }
    bool ambientUserMode() const override { return userMode_; }

private:
    bool userMode_;
};

ControlHost::ControlHost(QWidget *parent) : QWidget(parent) {}

ControlHost::~ControlHost() { release(); }

bool ControlHost::on(const QString &eventName, EventSink::Handler handler)
{
    if (sink_)
        return sink_->on(eventName, std::move(handler));
    // Before a sink exists the handler is only kept and its name is checked in create(), so true
    // here says nothing about the name.
    handlers_.append({eventName, std::move(handler)});
    return true;
}

void ControlHost::create(const QString &progIdOrClsid, const QByteArray &savedProperties, const Registry &registry)
{
    if (dispatch_)
        throw Exception(E_UNEXPECTED, QStringLiteral("the host holds a control already"));
    // Properties are parsed before the control is made, so malformed bytes fail without creating
    // anything.
    std::optional<PropertyBag> bag;
    if (!savedProperties.isEmpty()) {
        QString error;
        bag = PropertyBag::fromBytes(savedProperties, &error);
        if (!bag)
            throw Exception(E_INVALIDARG, QStringLiteral("%1: %2").arg(progIdOrClsid, error));
    }
    const auto object = createInstance<Dispatch>(progIdOrClsid, registry);
    const auto ole = query<OleObject>(object);
    const auto persist = query<PersistPropertyBag>(object);
    if (!ole || !persist)
        throw Exception(E_NOINTERFACE, QStringLiteral("%1 is no control").arg(progIdOrClsid));

    // As containers do: the site first, then the events, then the properties, then the window.
    auto site = std::make_shared<Site>(userMode_);
    ole->setClientSite(site);
    std::shared_ptr<EventSink> sink;
    std::shared_ptr<ConnectionPoint> connection;
    quint32 cookie = 0;
    const auto classInfo = query<ProvideClassInfo>(object);
    const InterfaceInfo *events = classInfo ? classInfo->classInfo().defaultSource : nullptr;
    // Undoes what the steps so far did to the control (the connection, then the site and window)
    // and hands back the exception for throwing; the members are not touched yet.
    const auto fail = [&](const Exception &e) {
        if (connection)
            connection->unadvise(cookie);
        ole->setClientSite(nullptr);
        ole->close();
        return e;
    };
    if (events) {
        sink = std::make_shared<EventSink>(*events);
        for (const auto &[name, handler] : std::as_const(handlers_)) {
            if (!sink->on(name, handler))
                throw fail(Exception(DISP_E_UNKNOWNNAME, QStringLiteral("%1 has no event %2").arg(progIdOrClsid, name)));
        }
        const auto container = query<ConnectionPointContainer>(object);
        connection = container ? container->findConnectionPoint(events->iid()) : nullptr;
        // A refused advise is not an error: the control runs, and the handlers just never fire.
        if (connection && failed(connection->advise(sink, cookie)))
            connection.reset();
    } else if (!handlers_.isEmpty()) {
        // Handlers given for a control that names no event interface cannot be served, so creation
        // fails.
        throw fail(Exception(E_NOINTERFACE, QStringLiteral("%1 raises no events").arg(progIdOrClsid)));
    }
    const HResult loaded = bag ? persist->load(*bag) : persist->initNew();
    if (failed(loaded))
        throw fail(Exception(loaded, QStringLiteral("%1 could not load its properties").arg(progIdOrClsid)));
    QWidget *window = ole->createWindow(this);
    if (!window)
        throw fail(Exception(E_FAIL, QStringLiteral("%1 could not create its window").arg(progIdOrClsid)));
    window->setGeometry(rect());
    window->show();

    // The handlers now live in the sink, so the pending list is emptied; on any failure above it
    // is kept for another create().
    site_ = site;
    dispatch_ = object;
    ole_ = ole;
    sink_ = sink;
    connection_ = connection;
    cookie_ = cookie;
    handlers_.clear();
}

void ControlHost::release()
{
    // The connection is dropped before the site and window go, so the control stops firing into
    // the sink before it is closed.
    if (connection_)
        connection_->unadvise(cookie_);
    if (ole_) {
        ole_->setClientSite(nullptr);
        ole_->close();
    }
    connection_.reset();
    sink_.reset();
    ole_.reset();
    dispatch_.reset();
    site_.reset();
}

QWidget *ControlHost::controlWindow() const { return ole_ ? ole_->window() : nullptr; }

void ControlHost::requireControl() const
{
    if (!dispatch_)
        throw Exception(E_UNEXPECTED, QStringLiteral("no control has been created in this host"));
}

Variant ControlHost::call(const QString &name, std::initializer_list<Variant> args)
{
    requireControl();
    return invokeByName(dispatch_, name, DISPATCH_METHOD, std::span<const Variant>(args.begin(), args.size()));
}

Variant ControlHost::call(DispId id, std::initializer_list<Variant> args)
{
    return invoke(id, DISPATCH_METHOD, std::span<const Variant>(args.begin(), args.size()));
}

Variant ControlHost::invoke(DispId id, quint16 flags, std::span<const Variant> args)
{
    requireControl();
    return invokeById(dispatch_, id, flags, args);
}

Variant ControlHost::get(const QString &name) const
{
    requireControl();
    return getProperty(dispatch_, name);
}

void ControlHost::set(const QString &name, const Variant &value)
{
    requireControl();
    putProperty(dispatch_, name, value);
}

QByteArray ControlHost::saveProperties() const
{
    requireControl();
    PropertyBag bag;
    // create() kept only objects that answered PersistPropertyBag, so this query is expected to
    // succeed here.
    const HResult hr = query<PersistPropertyBag>(dispatch_)->save(bag);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("the control could not save its properties"));
    return bag.toBytes();
}

void ControlHost::showProperties()
{
    requireControl();
    const HResult hr = ole_->doVerb(OLEIVERB_PROPERTIES, this);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("the control has no property pages"));
}

void ControlHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the control's window filling the host whenever the host is resized.
    if (QWidget *window = controlWindow())
        window->setGeometry(rect());
}

} // namespace com
