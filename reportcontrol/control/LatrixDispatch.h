// LatrixDispatch: the control's second automation object (ILatrixDispatch), which scripts see as
// "Vorlyn" and hosts reach through the control's Vorlyn property. Its methods forward to the
// control's members of the same name; it fires the grid's events on ILatrixDispatchEvents before
// the control fires them on its own. It may outlive its control; then every member fails.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/TypeInfo.h"

#include <QPointer>

namespace vorlyn {

class CVorlynCtrl;

class LatrixDispatch final : public com::Dispatch,
                             public com::ConnectionPointContainer,
                             public com::ProvideClassInfo,
                             public std::enable_shared_from_this<LatrixDispatch> {
public:
    explicit LatrixDispatch(CVorlynCtrl *control);

    // The control is being destroyed.
    void detach() { control_ = nullptr; }
    CVorlynCtrl *control() const { return control_; }
    const std::shared_ptr<com::EventSource> &eventSource() const { return events_; }

    // The properties that bind the report to a database. Each mirrors the last value written
    // through this interface and passes it on to the control's setter, which may start a load.
    QString GetConnectionString() const { return m_strConnectionString; }
    void SetConnectionString(const QString &text);
    QString GetDatabaseTableName() const { return m_strDatabaseTableName; }
    void SetDatabaseTableName(const QString &text);
    bool GetDatabaseActive() const { return m_bDatabaseActive; }
    void SetDatabaseActive(bool on);
    // A report was read: the mirrors take its binding, and nothing is passed on.
    void MirrorBinding(const QString &connectionString, const QString &tableName)
    {
        m_strConnectionString = connectionString;
        m_strDatabaseTableName = tableName;
    }

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;
    const com::InterfaceInfo *typeInfo() const override;
    std::shared_ptr<com::ConnectionPoint> findConnectionPoint(const com::Iid &iid) override;
    const com::CoClassInfo &classInfo() const override;

private:
    QPointer<CVorlynCtrl> control_;
    std::shared_ptr<com::EventSource> events_;
    QString m_strConnectionString;
    QString m_strDatabaseTableName;
    bool m_bDatabaseActive = false;
};

} // namespace vorlyn
