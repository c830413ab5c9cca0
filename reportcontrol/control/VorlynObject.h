// VorlynObject: the report control as its host holds it, the COM identity of one CVorlynCtrl. It
// answers for _DVorlyn and the control's other interfaces (events, class information, embedding,
// saved properties, property pages), owns the control's widget, and keeps answering, with
// E_UNEXPECTED, after a container has destroyed that widget.
#pragma once

#include "reportcontrol/control/CVorlynCtrl.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Ole.h"
#include "platform/com/TypeInfo.h"

#include <QPointer>

#include <atomic>

namespace vorlyn {

class VorlynObject final : public com::Dispatch,
                           public com::ConnectionPointContainer,
                           public com::ProvideClassInfo,
                           public com::OleObject,
                           public com::PersistPropertyBag,
                           public com::SpecifyPropertyPages,
                           public std::enable_shared_from_this<VorlynObject> {
public:
    // A new control with its widget, not yet embedded.
    static std::shared_ptr<VorlynObject> create();
    ~VorlynObject() override;

    // Null once the widget has been destroyed.
    CVorlynCtrl *control() const { return control_; }
    // Controls alive in the process (DllCanUnloadNow).
    static int liveCount() { return live_; }

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;

    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;
    const com::InterfaceInfo *typeInfo() const override;

    std::shared_ptr<com::ConnectionPoint> findConnectionPoint(const com::Iid &iid) override;
    const com::CoClassInfo &classInfo() const override;

    void setClientSite(const std::shared_ptr<com::ClientSite> &site) override;
    QWidget *createWindow(QWidget *parent) override;
    QWidget *window() const override { return control_; }
    com::HResult doVerb(qint32 verb, QWidget *parent) override;
    void close() override;

    com::HResult initNew() override;
    com::HResult load(const com::PropertyBag &bag) override;
    com::HResult save(com::PropertyBag &bag) override;
    bool isDirty() const override;

    QList<com::Clsid> propertyPages() const override;

private:
    VorlynObject();

    QPointer<CVorlynCtrl> control_;
    std::shared_ptr<com::EventSource> events_;
    static inline std::atomic<int> live_{0};
};

} // namespace vorlyn
