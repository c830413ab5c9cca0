// ControlHost: the place of one embedded control in a host's form. It creates the control by ProgID
// through the registry, gives it its client site, connects the host's event handlers, loads its
// saved properties (or starts it new), embeds its window to fill the host, and calls its members by
// name or dispatch id. The back office and the designer hold the report control through it.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Ole.h"
#include "platform/com/Registry.h"

#include <QWidget>

namespace com {

class ControlHost : public QWidget {
    Q_OBJECT

public:
    explicit ControlHost(QWidget *parent = nullptr);
    ~ControlHost() override;

    // Ambient UserMode the control sees; set before create(). True by default.
    void setUserMode(bool on) { userMode_ = on; }
    // A handler for an event of the control's event interface, by name. Before create() the name
    // is checked when the control exists (create() throws for an unknown one); after it, at once.
    bool on(const QString &eventName, EventSink::Handler handler);

    // Creates and embeds the control; `savedProperties` are the bytes saveProperties() gave, empty
    // for a new control. Throws com::Exception with the reason; the host is then as before.
    void create(const QString &progIdOrClsid, const QByteArray &savedProperties = {},
                const Registry &registry = Registry());
    bool isCreated() const { return bool(dispatch_); }
    // Closes the control's window and lets the control go.
    void release();

    DispatchPtr dispatch() const { return dispatch_; }
    QWidget *controlWindow() const;

    // Member calls; they throw com::Exception with the member's own error text.
    Variant call(const QString &name, std::initializer_list<Variant> args = {});
    Variant call(DispId id, std::initializer_list<Variant> args = {});
    Variant get(const QString &name) const;
    void set(const QString &name, const Variant &value);
    Variant invoke(DispId id, quint16 flags, std::span<const Variant> args);

    QByteArray saveProperties() const;
    // The control's "Properties" verb.
    void showProperties();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Site;
    void requireControl() const;

    bool userMode_ = true;
    std::shared_ptr<Site> site_;
    DispatchPtr dispatch_;
    std::shared_ptr<OleObject> ole_;
    std::shared_ptr<EventSink> sink_;
    std::shared_ptr<ConnectionPoint> connection_;
    quint32 cookie_ = 0;
    QList<std::pair<QString, EventSink::Handler>> handlers_;
};

} // namespace com
