// The interfaces between an embeddable control and the container that hosts it: the container's
// client site with its ambient properties, the control's embedding (its window and verbs), the
// persistence of its properties, and its property pages.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace com {

constexpr qint32 OLEIVERB_PRIMARY = 0;
constexpr qint32 OLEIVERB_SHOW = -1;
constexpr qint32 OLEIVERB_UIACTIVATE = -4;
constexpr qint32 OLEIVERB_PROPERTIES = -7;

// OLEMISC bits a control registers.
constexpr quint32 OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr quint32 OLEMISC_CANTLINKINSIDE = 0x10;
constexpr quint32 OLEMISC_INSIDEOUT = 0x80;
constexpr quint32 OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr quint32 OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// What calling a function of the hosting page's script came to.
struct PageFunctionCall {
    enum class Outcome {
        NoPageScript, // the container has no page, or the page no script, to call a function of
        Failed,       // the page has no such function, or it failed: `error` says why
        Done,         // the function ran: `result` is what it gave back
    };
    Outcome outcome = Outcome::NoPageScript;
    Variant result;
    QString error; // empty when there is no text for the failure
};

// The container's side of one embedded control.
class ClientSite : public virtual Unknown {
public:
    static const Iid &iid();

    // Ambient UserMode: false while the container is a design environment.
    virtual bool ambientUserMode() const = 0;
    // The display name of the container's moniker (the address of the document that hosts the
    // control); empty when the container is no document.
    virtual QString containerMoniker() const { return {}; }
    // Runs code in the window of the page that hosts the control, in the script language named
    // ("JavaScript"); its result is not kept. False when the container has no page window to run
    // it in.
    virtual bool runPageScript(const QString & /*code*/, const QString & /*language*/) { return false; }
    // Calls the function `name` of the script of the page that hosts the control, with the
    // arguments as strings in the order given.
    virtual PageFunctionCall callPageFunction(const QString & /*name*/, const QStringList & /*arguments*/)
    {
        return {};
    }
};

// The control's embedding in its container.
class OleObject : public virtual Unknown {
public:
    static const Iid &iid();

    // Gives (or, with null, withdraws) the client site. A container gives it before it loads or
    // resets the properties.
    virtual void setClientSite(const std::shared_ptr<ClientSite> &site) = 0;
    // Creates the control's window as a child of `parent`; null when that fails. The window
    // belongs to the object; the container only places and sizes it.
    virtual QWidget *createWindow(QWidget *parent) = 0;
    virtual QWidget *window() const = 0;
    // OLEIVERB_PROPERTIES opens the control's property pages over `parent`.
    virtual HResult doVerb(qint32 verb, QWidget *parent) = 0;
    // Destroys the window; the object stays until its last reference goes.
    virtual void close() = 0;
};

class PersistPropertyBag : public virtual Unknown {
public:
    static const Iid &iid();

    // Every property at its default (a new control).
    virtual HResult initNew() = 0;
    virtual HResult load(const PropertyBag &bag) = 0;
    virtual HResult save(PropertyBag &bag) = 0;
    // Changed since the last load or save.
    virtual bool isDirty() const = 0;
};

class SpecifyPropertyPages : public virtual Unknown {
public:
    static const Iid &iid();
    virtual QList<Clsid> propertyPages() const = 0;
};

// One property page: it shows the properties of the objects it is given and writes them back
// through their dispatch interfaces when applied.
class PropertyPage : public virtual Unknown {
public:
    static const Iid &iid();

    virtual QString title() const = 0;
    virtual void setObjects(const QList<DispatchPtr> &objects) = 0;
    // The page's widget, made once, filled from the objects.
    virtual QWidget *createPage(QWidget *parent) = 0;
    // Checks every field and writes the changed ones. A field that fails its check shows its
    // message, takes the focus and writes nothing: S_FALSE. A failed write shows the object's
    // error: E_FAIL.
    virtual HResult apply() = 0;
};

} // namespace com
