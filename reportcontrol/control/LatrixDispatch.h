// LatrixDispatch: the control's second automation object (ILatrixDispatch), which scripts see as
// "Vorlyn" and hosts reach through the control's Vorlyn property. Its methods forward to the
// control's members of the same name; it fires the grid's events on ILatrixDispatchEvents before
// the control fires them on its own. It may outlive its control; then every member fails.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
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

    // The other properties mirror the last value written through this interface too (Rows and
    // Cols also what the control's own setters stored); they are never read back from the control.
    // Setting one acts as its comment says.
    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString &name); // the control's FileName: opens the report
    bool GetFixedCellSelect() const { return m_bFixedCellSelect; }
    void SetFixedCellSelect(bool on); // this and the flags below: the grid's flag only
    bool GetMultiSelect() const { return m_bMultiSelect; }
    void SetMultiSelect(bool on);
    // Counts behind a Boolean type: a put takes the number given (True counting as one), a get
    // tells whether any row (column) is frozen.
    bool GetNotScrollRows() const { return m_nNotScrollRows != 0; }
    bool GetNotScrollCols() const { return m_nNotScrollCols != 0; }
    void SetNotScrollRows(qint32 rows);
    void SetNotScrollCols(qint32 cols);
    QString GetScript() const { return m_strScript; }
    void SetScript(const QString &script); // the grid's table script
    bool GetRuler() const { return m_bRuler; }
    void SetRuler(bool on); // the control's Ruler, shown or hidden at its next paint
    QString GetPrintHeaderText() const { return m_strPrintHeaderText; }
    void SetPrintHeaderText(const QString &text);
    bool GetPrintHeaderLine() const { return m_bPrintHeaderLine; }
    void SetPrintHeaderLine(bool on);
    QString GetPrintFooterText() const { return m_strPrintFooterText; }
    void SetPrintFooterText(const QString &text);
    bool GetPrintFooterLine() const { return m_bPrintFooterLine; }
    void SetPrintFooterLine(bool on);
    bool GetPrintPageNo() const { return m_bPrintPageNo; }
    void SetPrintPageNo(bool on);
    bool GetPrintVorlynBackColor() const { return m_bPrintVorlynBackColor; }
    void SetPrintVorlynBackColor(bool on);
    bool GetBorder3D() const { return m_bBorder3D; }
    void SetBorder3D(bool on);
    bool GetRunStartScript() const { return m_bRunStartScript; }
    // The grid's flag; set on, a report with a table script runs it in this control's script engine.
    void SetRunStartScript(bool on);
    bool GetReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool on);
    QString GetDefaultLibFileName() const { return m_strDefaultLibFileName; }
    void SetDefaultLibFileName(const QString &name);
    qint16 GetRows() const { return m_nRows; }
    void SetRows(qint16 rows); // rows are added or taken away as the control's Rows does
    qint16 GetCols() const { return m_nCols; }
    void SetCols(qint16 cols);
    bool GetPrintCellBackColor() const { return m_bPrintCellBackColor; }
    void SetPrintCellBackColor(bool on);
    bool GetPrintDirectH() const { return m_bPrintDirectH; }
    void SetPrintDirectH(bool on);
    bool GetPrintFullPage() const { return m_bPrintFullPage; }
    void SetPrintFullPage(bool on);
    qint16 GetFocusCellShape() const { return m_nFocusCellShape; }
    void SetFocusCellShape(qint16 shape); // taken apart by the grid as the control's setter does
    // Reads Nothing; a put is accepted and does nothing.
    com::FontDisp GetDefaultFont() const { return {}; }
    void SetDefaultFont(const com::FontDisp &) {}

    // The control's own Rows and Cols setters stored a value.
    void MirrorRows(qint16 rows) { m_nRows = rows; }
    void MirrorCols(qint16 cols) { m_nCols = cols; }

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
    QString m_strFileName;
    bool m_bFixedCellSelect = false;
    bool m_bMultiSelect = false;
    qint32 m_nNotScrollRows = 0;
    qint32 m_nNotScrollCols = 0;
    QString m_strScript;
    bool m_bRuler = false;
    QString m_strPrintHeaderText;
    bool m_bPrintHeaderLine = false;
    QString m_strPrintFooterText;
    bool m_bPrintFooterLine = false;
    bool m_bPrintPageNo = false;
    bool m_bPrintVorlynBackColor = false;
    bool m_bBorder3D = false;
    bool m_bRunStartScript = false;
    bool m_bReadOnly = false;
    QString m_strDefaultLibFileName;
    qint16 m_nRows = 0;
    qint16 m_nCols = 0;
    bool m_bPrintCellBackColor = false;
    bool m_bPrintDirectH = false;
    bool m_bPrintFullPage = false;
    qint16 m_nFocusCellShape = 0;
};

} // namespace vorlyn
