/*
 * Gives one CVorlynCtrl widget its COM identity. create() builds the object and its control
 * together, then hands the control a shared pointer back to the object. queryInterface maps each
 * interface id it knows to this same object. Dispatch calls go through the shared name table and
 * invokeVorlynMember, and the embedding, verb and property-bag calls are passed on to the control.
 * control_ is a QPointer, so once the widget is destroyed most of these calls return E_UNEXPECTED
 * or do nothing. A static counter tracks how many objects are alive.
 */
#include "reportcontrol/control/VorlynObject.h"

#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/control/VorlynMembers.h"

namespace vorlyn {

// events_ is read from the control being built here, which works only because control_ is declared
// before events_ in the class.
VorlynObject::VorlynObject() : control_(new CVorlynCtrl), events_(control_->eventSource()) { ++live_; }

std::shared_ptr<VorlynObject> VorlynObject::create()
{
    // The constructor is private, so make_shared cannot reach it and the object is built with new.
    std::shared_ptr<VorlynObject> object(new VorlynObject);
    // The control gets its shared pointer only now, because shared_from_this needs an owning
    // shared_ptr, and the constructor has none yet.
    object->control_->setDispatch(object);
    return object;
}

VorlynObject::~VorlynObject()
{
    // data() is null once the widget has been destroyed by the container or by close(), and
    // deleting null does nothing.
    delete control_.data();
    --live_;
}

std::shared_ptr<void> VorlynObject::queryInterface(const com::Iid &iid)
{
    // Each returned interface shares ownership with the object, so the object lives as long as any
    // interface handed out.
    const auto self = shared_from_this();
    // Three ids all answer with the same Dispatch interface.
    if (iid == com::Dispatch::iid() || iid == ids::kDVorlyn || iid == ids::kReportedDispatch)
        return com::interfaceOf<com::Dispatch>(self);
    if (iid == com::ConnectionPointContainer::iid())
        return com::interfaceOf<com::ConnectionPointContainer>(self);
    if (iid == com::ProvideClassInfo::iid())
        return com::interfaceOf<com::ProvideClassInfo>(self);
    if (iid == com::OleObject::iid())
        return com::interfaceOf<com::OleObject>(self);
    if (iid == com::PersistPropertyBag::iid())
        return com::interfaceOf<com::PersistPropertyBag>(self);
    if (iid == com::SpecifyPropertyPages::iid())
        return com::interfaceOf<com::SpecifyPropertyPages>(self);
    // An unknown id gives null.
    return nullptr;
}

com::HResult VorlynObject::idOfName(const QString &name, com::DispId &id)
{
    return vorlynDispatchTable().idOfName(name, id);
}

com::HResult VorlynObject::invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args,
                                  com::Variant *result, com::ExcepInfo *excep)
{
    return invokeVorlynMember(control_, id, flags, args, result, excep);
}

const com::InterfaceInfo *VorlynObject::typeInfo() const { return &dVorlynInfo(); }

std::shared_ptr<com::ConnectionPoint> VorlynObject::findConnectionPoint(const com::Iid &iid)
{
    // There is a single event source, so only its own interface id finds a connection point.
    return iid == events_->connectionInterface() ? events_ : nullptr;
}

const com::CoClassInfo &VorlynObject::classInfo() const
{
    // Built once on the first call; C++ makes this static's initialisation thread-safe.
    static const com::CoClassInfo info{ids::kVorlynClsid, QStringLiteral("Vorlyn"), &dVorlynInfo(),
                                       &dVorlynEventsInfo()};
    return info;
}

void VorlynObject::setClientSite(const std::shared_ptr<com::ClientSite> &site)
{
    if (control_)
        control_->OnSetClientSite(site);
}

QWidget *VorlynObject::createWindow(QWidget *parent)
{
    // The control is the window only when OnCreate succeeds; otherwise the caller gets null.
    return control_ && control_->OnCreate(parent) ? control_.data() : nullptr;
}

com::HResult VorlynObject::doVerb(qint32 verb, QWidget *parent)
{
    if (!control_)
        return com::E_UNEXPECTED;
    // The properties verb is the only one supported; every other verb is reported as not
    // implemented.
    if (verb != com::OLEIVERB_PROPERTIES)
        return com::E_NOTIMPL;
    control_->OnProperties(parent);
    return com::S_OK;
}

// This nulls the QPointer, so later calls answer E_UNEXPECTED and the destructor's delete does
// nothing.
void VorlynObject::close() { delete control_.data(); }

com::HResult VorlynObject::initNew()
{
    if (!control_)
        return com::E_UNEXPECTED;
    control_->OnResetState();
    return com::S_OK;
}

com::HResult VorlynObject::load(const com::PropertyBag &bag)
{
    if (!control_)
        return com::E_UNEXPECTED;
    // PropertyExchange takes a non-const bag, so the exchange works on a copy and the caller's bag
    // is left untouched.
    com::PropertyBag copy = bag;
    com::PropertyExchange px(com::PropertyExchange::Mode::Load, &copy);
    control_->DoPropExchange(px);
    return com::S_OK;
}

com::HResult VorlynObject::save(com::PropertyBag &bag)
{
    if (!control_)
        return com::E_UNEXPECTED;
    com::PropertyExchange px(com::PropertyExchange::Mode::Save, &bag);
    control_->DoPropExchange(px);
    // A successful save clears the modified flag, so isDirty() reports false until the next
    // change.
    control_->SetModifiedFlag(false);
    return com::S_OK;
}

// With no control left, the object is reported clean.
bool VorlynObject::isDirty() const { return control_ && control_->IsModified(); }

QList<com::Clsid> VorlynObject::propertyPages() const { return {ids::kPropPageClsid}; }

} // namespace vorlyn
