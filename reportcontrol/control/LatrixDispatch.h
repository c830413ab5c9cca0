// LatrixDispatch: the control's second automation object (ILatrixDispatch), which scripts see as
// "Vorlyn" and hosts reach through the control's Vorlyn property. Its methods forward to the
// control's members of the same name; it fires the grid's events on ILatrixDispatchEvents before
// the control fires them on its own. It may outlive its control; then every member fails.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/TypeInfo.h"

#include <QHash>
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

    // Its properties are mirrors, declared in the control's property table (VorlynMembers.cpp): each
    // keeps the last value put through this interface (what a type's zero is before) and passes it
    // on, as its row says; they are never read back from the control.
    //
    // A report was read: the mirrors take its binding, and nothing is passed on.
    void MirrorBinding(const QString &connectionString, const QString &tableName);
    // The control's own Rows and Cols setters stored a value.
    void MirrorRows(qint16 rows);
    void MirrorCols(qint16 cols);
    // The frozen counts behind a Boolean type: a put takes the number given (True counting as one)
    // and leaves the other count as the grid has it, so a report's frozen columns survive a script
    // that freezes rows; a get tells whether any row (column) is frozen.
    void SetNotScrollRows(qint32 rows);
    void SetNotScrollCols(qint32 cols);
    // DefaultFont reads Nothing; a put is accepted and does nothing.
    com::FontDisp GetDefaultFont() const { return {}; }
    void SetDefaultFont(const com::FontDisp &) {}

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;
    const com::InterfaceInfo *typeInfo() const override;
    std::shared_ptr<com::ConnectionPoint> findConnectionPoint(const com::Iid &iid) override;
    const com::CoClassInfo &classInfo() const override;

private:
    friend struct VorlynPropertyTable;
    void setMirror(const char16_t *name, const com::Variant &value);

    QPointer<CVorlynCtrl> control_;
    std::shared_ptr<com::EventSource> events_;
    QHash<com::DispId, com::Variant> mirrors_; // by this interface's dispatch id
};

} // namespace vorlyn
