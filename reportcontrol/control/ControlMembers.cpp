// The members of _DVorlyn that the control carries out itself or through the grid: property
// setters, documents, sizes, focus and selection, clipboard, cell names, the about box.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/internet/CQelInternet.h"
#include "reportcontrol/control/CVorlynPropPage.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridClipboard.h"
#include "reportcontrol/grid/window/GridNames.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/ReportOpenSave.h"
#include "reportcontrol/grid/model/GroupFill.h"
#include "reportcontrol/grid/model/MultiRowFill.h"
#include "reportcontrol/grid/model/HtmlExport.h"
#include "reportcontrol/grid/model/SheetExport.h"
#include "reportcontrol/grid/model/XmlExport.h"
#include "reportcontrol/grid/model/XmlImport.h"

#include "platform/com/PropertyFrame.h"
#include "platform/net/Http.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace vorlyn {

// --- Properties -----------------------------------------------------------------------------------

void CVorlynCtrl::SetFileName(const QString &name)
{
    // The property keeps the name as given even when the open fails; TryOpenDoc turns every
    // outcome, a thrown one included, into the arguments of the file-opened event.
    m_strFileName = name;
    const OpenResult result = TryOpenDoc(name);
    FireOnFileOpened(result.name, result.errorNumber, result.errorInfo);
    update();
    SetModifiedFlag();
    // A captured failure is rethrown only after the event, the repaint and the modified flag, so
    // the host hears of the open both through the event and through the error of the property
    // call.
    if (result.failure)
        std::rethrow_exception(result.failure);
}

void CVorlynCtrl::SetRuler(bool on)
{
    m_bRuler = on;
    // The grid is told and redrawn at once, so the ruler appears or goes without waiting for the
    // next paint.
    m_grid.SetRuler(on);
    m_grid.Redraw();
    SetModifiedFlag();
}

void CVorlynCtrl::SetNotScrollRows(qint16 n)
{
    m_nNotScrollRows = n;
    // Both counts go to the grid on every change, so setting the rows keeps the columns already
    // set: rows 2 after columns 1 gives SetNotScrollCount(2, 1).
    m_grid.structure().SetNotScrollCount(m_nNotScrollRows, m_nNotScrollCols);
    SetModifiedFlag();
}

void CVorlynCtrl::SetNotScrollCols(qint16 n)
{
    m_nNotScrollCols = n;
    m_grid.structure().SetNotScrollCount(m_nNotScrollRows, m_nNotScrollCols);
    SetModifiedFlag();
}

void CVorlynCtrl::SetScript(const QString &script)
{
    // As with link scripts, NotePlantedScript runs before the table script is stored, so the mark
    // is taken before anything can use the script.
    NotePlantedScript();
    m_strScript = script;
    // The grid's lock is the one the load's worker threads take; it is held to the end of the
    // setter.
    auto lock = m_grid.Lock();
    m_grid.table().setTableScript(script);
    SetModifiedFlag();
}

void CVorlynCtrl::SetConnectionString(const QString &text)
{
    m_strConnectionString = text;
    auto lock = m_grid.Lock();
    // Connection string and table name always reach the table as a pair, so either setter keeps
    // the other half of the binding.
    m_grid.table().setDataSource(m_strConnectionString, m_strDatabaseTableName);
    SetModifiedFlag();
}

void CVorlynCtrl::SetDatabaseTableName(const QString &text)
{
    m_strDatabaseTableName = text;
    auto lock = m_grid.Lock();
    m_grid.table().setDataSource(m_strConnectionString, m_strDatabaseTableName);
    SetModifiedFlag();
}

void CVorlynCtrl::SetRunStartScript(bool on)
{
    m_bRunStartScript = on;
    m_grid.formulas().SetRunStartScript(on);
    SetModifiedFlag();
    // Turning the flag on runs the start script at once when the table has one; turning it off, or
    // an empty script, only stores the flag.
    if (on && !GetTableScript().isEmpty())
        RunStartScriptNow();
}

com::DispatchPtr CVorlynCtrl::GetVorlyn() const { return m_latrix; }

// --- Documents ------------------------------------------------------------------------------------

QString CVorlynCtrl::ResolveReportFile(const QString &name)
{
    // Backslashes become slashes, and a relative name joins the folder from SHOP_PROGRAM_DIR or
    // else the program's folder: "rep\a.vo" with the program in /opt/app gives
    // "/opt/app/rep/a.vo".
    QString path = QString(name).replace(u'\\', u'/');
    if (!QDir::isAbsolutePath(path)) {
        QString folder = qEnvironmentVariable("SHOP_PROGRAM_DIR");
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
        path = folder + u'/' + path;
    }
    // The path is returned only if it opens for reading, so an empty result means missing or
    // unreadable; QFile closes it again when it goes out of scope.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? path : QString();
}

QString CVorlynCtrl::ResolvePageRelative(const QString &name) const
{
    // A drive-absolute name has ":\" as its second and third characters, as in "C:\r.vo".
    const bool driveAbsolute = name.mid(1, 2) == QLatin1String(":\\");
    if (!m_strPageRoot.isEmpty()) {
        if (driveAbsolute || name.left(7).compare(QLatin1String("HTTP://"), Qt::CaseInsensitive) == 0)
            return name;
        return name.startsWith(u'/') ? m_strPageRoot.chopped(1) + name : m_strPageBase + name;
    }
    return driveAbsolute ? name : m_strPageBase.mid(7) + name;
}

void CVorlynCtrl::ResetForNewDocument(int rows, int cols)
{
    // Each side is at least 2, and every setting the control keeps for a document is cleared on
    // both the control and the grid, so the two agree on the new table.
    m_grid.ResetTable(std::max(rows, 2), std::max(cols, 2), 1, 1);
    m_grid.SetRuler(m_bRuler);
    m_strScript.clear();
    m_strConnectionString.clear();
    m_strDatabaseTableName.clear();
    m_strDefaultLibFileName.clear();
    m_grid.formulas().SetDefaultLibFileName(QString());
    m_nNotScrollRows = 0;
    m_nNotScrollCols = 0;
    m_grid.structure().SetNotScrollCount(0, 0);
    m_grid.Redraw();
}

namespace {

bool isHttpAddress(const QString &name) { return name.left(7).compare(QLatin1String("HTTP://"), Qt::CaseInsensitive) == 0; }

// Why a download was stopped, when a bound of every transfer stopped it.
QString transferBoundText(int code)
{
    // The deadline is rounded up to whole seconds: 30500 ms shows as 31.
    if (code == CQelInternet::TimedOut)
        return QStringLiteral("\n下载超过了 %1 秒的期限，已停止。").arg((net::transferDeadlineMs() + 999) / 1000);
    // The byte cap is shown in whole megabytes, rounded down by the shift; any other code adds
    // nothing to the first line of the message.
    if (code == CQelInternet::TooLarge)
        return QStringLiteral("\n报表超过了 %1 MB 的上限，已停止下载。").arg(net::kMaxReplyBytes >> 20);
    return {};
}

} // namespace

bool CVorlynCtrl::OpenDoc(const QString &fileName)
{
    // Menu purge and forgetting untrusted code come first, for every open including an empty name.
    m_userMenu.PurgeUnkept();
    ForgetUntrustedCode();
    const bool userMode = AmbientUserMode();
    // Cleared so that TryOpenDoc sees only this open's failure text; an empty text on a false
    // result means the file was not found.
    m_lastOpenFailure.clear();
    QString name = fileName.trimmed();
    // Inside a page a non-empty name is resolved against the page first; an empty name stays empty
    // and makes a new document.
    if (m_bHostedInPage && !name.isEmpty())
        name = ResolvePageRelative(name);
    if (name.isEmpty()) {
        // The counts hold one less than the grid's rows and columns (see CreateTable), so the new
        // table keeps the current size: after CreateTable(10, 5) it is 10 by 5 again.
        ResetForNewDocument(m_nRows + 1, m_nCols + 1);
        m_strCurDocName.clear();
        SetDocumentOrigin(DocumentOrigin::New);
        return true;
    }
    // A running load is stopped before the current document name changes.
    StopDataLoad();
    m_strCurDocName = name;
    if (isHttpAddress(name)) {
        // The table stays as it was unless the download brings a report. The window answers
        // events while the download runs: one of them may close the control.
        const QPointer<CVorlynCtrl> self(this);
        int code = CQelInternet::Successful;
        const bool opened = m_grid.files().OpenReportFromUrl(name, &code);
        // Only a pointer check is done once the control may be gone; no member is touched then.
        if (!self)
            return false;
        if (!opened) {
            // The message is shown only to an interactive user; otherwise it reaches the host
            // through TryOpenDoc and the file-opened event.
            m_lastOpenFailure = QStringLiteral("网络报表Vorlyn文件可能不存在或者路经有问题！") + transferBoundText(code);
            if (Interactive())
                ui::message(this, m_lastOpenFailure, MessageTitle());
            return false;
        }
        SetDocumentOrigin(DocumentOrigin::Http);
    } else {
        // What passed the existence test is what is read.
        const QString path = ResolveReportFile(name);
        // A local name that cannot be read gives a blank table and a false result with no failure
        // text, which TryOpenDoc reports as not found.
        if (path.isEmpty()) {
            ResetForNewDocument(m_nRows + 1, m_nCols + 1);
            m_strCurDocName.clear();
            SetDocumentOrigin(DocumentOrigin::New);
            return false;
        }
        // The origin is set before the report is read, so a file that fails to parse still counts
        // as a local file.
        SetDocumentOrigin(DocumentOrigin::LocalFile);
        if (!m_grid.files().OpenReport(path)) {
            // The grid holds a blank table now, and has told an interactive user.
            m_lastOpenFailure = QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!");
            // The blank table the grid holds now is copied into the control's settings; the
            // document path keeps its old value.
            TakeDocumentFromGrid();
            return false;
        }
    }
    // The stored path is the name as resolved here, not the absolute path ResolveReportFile built.
    m_strCurDocPath = name;
    TakeDocumentFromGrid();
    // The report's in-cell push buttons, each at its cell (the rectangle the file stored is not
    // used); a save writes them from the table's button list.
    m_grid.CreatePendingCellControls();
    // The user mode read at the start of the open decides whether the load and start script run.
    StartDocument(userMode);
    return true;
}

void CVorlynCtrl::SetDocumentOrigin(DocumentOrigin origin)
{
    m_documentOrigin = origin;
    // Every new origin clears the planted mark, so a mark from the previous document never carries
    // over.
    m_plantedByUntrusted = false;
}

void CVorlynCtrl::TakeDocumentFromGrid()
{
    // The ruler goes back to the grid, and the not-scroll counts and binding come from the grid,
    // so the properties match the opened file.
    m_grid.SetRuler(m_bRuler);
    Structured();
    m_nNotScrollRows = qint16(m_grid.NotScrollRows());
    m_nNotScrollCols = qint16(m_grid.NotScrollCols());
    {
        auto lock = m_grid.Lock();
        const CellTable &table = m_grid.table();
        m_strScript = table.tableScript();
        m_strConnectionString = table.connectionString();
        m_strDatabaseTableName = table.sourceName();
    }
    // The binding just read is mirrored into the object returned by GetVorlyn.
    m_latrix->MirrorBinding(m_strConnectionString, m_strDatabaseTableName);
    // The control's print and selection settings override the file's.
    for (const VorlynPropertyRow &property : vorlynProperties())
        if (property.afterOpen)
            property.toGrid(*this);
}

void CVorlynCtrl::StartDocument(bool userMode)
{
    // In a design environment nothing starts by itself.
    if (!userMode)
        return;
    // A report from an HTTP address starts neither its load nor its start script by itself: the host
    // decides, by setting DatabaseActive or RunStartScript, and the script then runs without the
    // members that reach outside the control.
    if (m_documentOrigin == DocumentOrigin::Http)
        return;
    // A load starts only with a complete binding and no load already running; the active flag is
    // cleared once it has been started.
    if (m_bDatabaseActive && !m_strConnectionString.isEmpty() && !m_strDatabaseTableName.isEmpty()
        && !m_grid.IsLoadRunning()) {
        StartDataLoad();
        m_bDatabaseActive = false;
    }
    // The start script runs only when the table has a script and the formulas' start-script flag
    // is on.
    if (!m_strScript.isEmpty() && m_grid.formulas().RunStartScript())
        RunStartScriptNow();
}

// Messages are shown only when the grid exists and the control is visible.
bool CVorlynCtrl::Interactive() const { return m_bGridCreated && isVisible(); }

CVorlynCtrl::OpenResult CVorlynCtrl::TryOpenDoc(const QString &name)
{
    OpenResult result;
    try {
        if (OpenDoc(name)) {
            result.name = m_strCurDocName;
            result.errorInfo = QStringLiteral("NoError");
        } else if (!m_lastOpenFailure.isEmpty()) {
            result.name = m_strCurDocName;
            result.errorNumber = kOpenFailed;
            result.errorInfo = m_lastOpenFailure;
        } else {
            // A false open without text is a missing file: a name of "a.vo " is reported as "a.vo"
            // with kOpenNotFound.
            result.name = name.trimmed();
            result.errorNumber = kOpenNotFound;
            result.errorInfo = QStringLiteral("找不到报表文件：%1").arg(result.name);
        }
    } catch (const std::exception &e) {
        result.name = name.trimmed();
        result.errorNumber = kOpenFailed;
        const auto *failure = dynamic_cast<const com::Exception *>(&e);
        // A com::Exception gives its description, any other exception its what() text; the
        // exception itself is kept for SetFileName to rethrow.
        result.errorInfo = failure ? failure->description() : QString::fromUtf8(e.what());
        result.failure = std::current_exception();
    }
    return result;
}

bool CVorlynCtrl::CreateTable(qint16 nRows, qint16 nCols)
{
    // Untrusted code is forgotten only when the call does not come from a running untrusted
    // script.
    if (!UntrustedScriptRunning())
        ForgetUntrustedCode();
    // At least 2 on each side, and the counts hold one less: CreateTable(1, 8) makes a 2 by 8 grid
    // with m_nRows 1 and m_nCols 7.
    const int rows = std::max<int>(nRows, 2);
    const int cols = std::max<int>(nCols, 2);
    m_grid.ResetTable(rows, cols, 1, 1);
    m_nRows = qint16(rows - 1);
    m_nCols = qint16(cols - 1);
    m_grid.structure().SetNotScrollCount(0, 0);
    m_grid.SetRuler(m_bRuler);
    m_grid.Redraw();
    return true;
}

// Saving needs a name; claiming a save that did not happen would lose the user's work. Hosts save
// with SaveAs.
bool CVorlynCtrl::Save() { return false; }

bool CVorlynCtrl::SaveAs(const QString &voFileName)
{
    // The format is the (up to) three characters after the first "." of the file's own name; a
    // dot in a folder's name does not decide it.
    const qsizetype slash = std::max(voFileName.lastIndexOf(u'/'), voFileName.lastIndexOf(u'\\'));
    const QString file = voFileName.mid(slash + 1);
    const qsizetype dot = file.indexOf(u'.');
    // "C:\out.d\rep.Vo" gives "vo", "report.html" gives "htm", "x.tar.xls" gives "tar" and fails;
    // a name without a dot is judged by its first three characters.
    const QString extension = (dot < 0 ? file.left(3) : file.mid(dot + 1, 3)).toLower();
    if (extension == QLatin1String("htm"))
        return WriteHtmlFile(m_grid.table(), voFileName);
    if (extension == QLatin1String("vo"))
        return SaveReportFile(voFileName);
    // With a folder given, the sheet takes the file's own name; a bare name gets the fixed title.
    if (extension == QLatin1String("xls"))
        return ExportToExcel(m_grid.table(), voFileName, slash < 0 ? QStringLiteral("新建Vorlyn报表") : file);
    return false;
}

bool CVorlynCtrl::OpenFileCell(const QString &fileName) { return m_fileCells.OpenFile(fileName); }

QString CVorlynCtrl::GetFileCell(qint16 row, qint16 col)
{
    {
        // The lock covers only the validity test; the file cell text is read without it.
        auto lock = m_grid.Lock();
        if (!m_grid.table().isValidCell(row, col))
            return QString();
    }
    return m_fileCells.FindCellText(row, col);
}

bool CVorlynCtrl::CloseFileCell() { return m_fileCells.Close(); }

QString CVorlynCtrl::SumDirFile(const QString &rootDir, const QString &fileName, qint16 row, qint16 col)
{
    // A new reader is made for each call, so the sum does not touch the file opened through
    // OpenFileCell.
    return CCellFileReader().SumDir(rootDir, fileName, row, col);
}

QString CVorlynCtrl::SumDirFile2(const QString &rootDir, const QString &fileName, const QString &rowCol)
{
    return CCellFileReader().SumDir2(rootDir, fileName, rowCol);
}

QString CVorlynCtrl::ExportXML(qint16 type)
{
    // The lock is held for the whole export, so a load cannot change the table halfway through.
    auto lock = m_grid.Lock();
    return ExportXml(m_grid.table(), type);
}

bool CVorlynCtrl::ImportXML(const QString &lpXML)
{
    ui::WaitCursor wait;
    XmlImportHooks hooks;
    // Trust is fixed when the import starts: scripts in the XML run untrusted when an untrusted
    // script called ImportXML.
    const ScriptTrust trust = UntrustedScriptRunning() ? ScriptTrust::Untrusted : ScriptTrust::Trusted;
    hooks.runScript = [this, trust](const QString &script) { m_scripts.RunScript(script, trust); };
    hooks.loadDone = [this](int firstRow, int lastRow) { m_grid.OnLoadDone(firstRow, lastRow); };
    hooks.groupRows = [this](CXmlDoc &doc) {
        std::optional<GroupRangeRecord> band;
        {
            auto lock = m_grid.Lock();
            band = m_grid.table().attachments().group;
        }
        CGroupFill fill(m_grid.table());
        // No group band, or one that will not initialise, lets the import go on as a success.
        if (!band || !fill.InitGroupFill(*band))
            return true;
        const BandFillResult result = fill.FillGroupFromXml(doc);
        FinishBandFill(result);
        // A section refused with a message (no ORDER_FIELD) makes the import a failure.
        return result.end != BandFillResult::End::Refused || result.message.isEmpty();
    };
    hooks.multiRows = [this](CXmlDoc &doc) {
        std::optional<MultiRowsRecord> band;
        {
            auto lock = m_grid.Lock();
            band = m_grid.table().attachments().multiRows;
        }
        CMultiRowFill fill(m_grid.table());
        // The multi-row section cannot fail the import: this hook returns nothing.
        if (band && fill.InitMultiRowFill(band->firstRow, band->lastRow))
            FinishBandFill(fill.FillMultiRowsFromXml(doc));
    };
    hooks.autoMergeField = m_grid.AutoMergeField();
    // The XML text is converted to GBK before the importer reads it.
    return ImportXml(m_grid.table(), text::toGbk(lpXML), hooks);
}

bool CVorlynCtrl::SaveReportFile(const QString &path)
{
    // SaveReport returns a future at once; the event loop below runs only while it is not ready,
    // and quits when the save is reported or the grid is destroyed.
    const ReportSave save = m_grid.files().SaveReport(path);
    // The file is written on the save thread from a snapshot; meanwhile the window goes on
    // answering the user, and the host learns the real result.
    QPointer<CVorlynCtrl> self(this);
    QEventLoop loop;
    connect(&m_grid, &CTableCtrl::reportSaved, &loop, &QEventLoop::quit);
    connect(&m_grid, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (save.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        loop.exec();
    const SaveOutcome outcome = save.get();
    // The path is recorded only if the control still exists and the file was written; the result
    // itself is a local and is returned either way.
    if (self && outcome.ok)
        m_strCurDocPath = path;
    return outcome.ok;
}

// --- The grid's members -------------------------------------------------------------------------

qint16 CVorlynCtrl::GetRowCount() { return qint16(m_grid.structure().GetRowCount()); }
// Counts, sizes and positions from the grid are narrowed to qint16.
qint16 CVorlynCtrl::GetColCount() { return qint16(m_grid.structure().GetColCount()); }
qint16 CVorlynCtrl::GetCurRow() { return qint16(m_grid.GetCurCell().row); }
qint16 CVorlynCtrl::GetCurCol() { return qint16(m_grid.GetCurCell().col); }
void CVorlynCtrl::Redraw() { m_grid.Redraw(); }

void CVorlynCtrl::SetTableBkColor(com::OleColor colour)
{
    m_grid.SetTableBkColor(colour.value);
    SetModifiedFlag();
}

com::OleColor CVorlynCtrl::GetTableBkColor() { return com::OleColor{m_grid.TableBkColor()}; }
bool CVorlynCtrl::SetCellFocus(qint16 row, qint16 col) { return m_grid.SetCellFocus(row, col); }
qint16 CVorlynCtrl::GetCellType(qint16 row, qint16 col) { return qint16(m_grid.GetCellType(row, col)); }

bool CVorlynCtrl::GetSelectRange(QString &start, QString &end)
{
    // One GridNames object gives both ends of the selection; the call always returns true.
    const GridNames names = m_grid.names();
    start = names.SelectionStartCell();
    end = names.SelectionEndCell();
    return true;
}

QString CVorlynCtrl::GetSelectStartCell() { return m_grid.names().SelectionStartCell(); }
QString CVorlynCtrl::GetSelectEndCell() { return m_grid.names().SelectionEndCell(); }
qint16 CVorlynCtrl::GetColWidth(qint16 col) { return qint16(m_grid.structure().GetColWidth(col)); }
qint16 CVorlynCtrl::GetRowHeight(qint16 row) { return qint16(m_grid.structure().GetRowHeight(row)); }
void CVorlynCtrl::SetColWidth(qint16 col, qint16 width) { m_grid.structure().SetColWidth(col, width); }
void CVorlynCtrl::SetRowHeight(qint16 row, qint16 height) { m_grid.structure().SetRowHeight(row, height); }
void CVorlynCtrl::EditCopy() { GridClipboard(m_grid).copy(); }
void CVorlynCtrl::EditCut() { GridClipboard(m_grid).cut(); }
void CVorlynCtrl::EditPaste() { GridClipboard(m_grid).paste(); }
// Row and column are parsed from the name alone, without the grid; only ChToColStr asks the grid's
// names.
qint16 CVorlynCtrl::ChToRow(const QString &rowCol) { return qint16(GridNames::RowOfName(rowCol)); }
qint16 CVorlynCtrl::ChToCol(const QString &rowCol) { return qint16(GridNames::ColOfName(rowCol)); }
QString CVorlynCtrl::ChToColStr(qint16 col) { return m_grid.names().ColumnName(col); }
void CVorlynCtrl::SetSingleRowSelection(bool on) { m_grid.SetSingleRowSelection(on); }
bool CVorlynCtrl::SetAutoAdjustTable(qint16 value) { return m_grid.structure().SetAutoAdjustTable(value); }
qint16 CVorlynCtrl::GetCellTextHeight(qint16 row, qint16 col) { return qint16(m_grid.GetCellTextHeight(row, col)); }
qint16 CVorlynCtrl::GetRowMaxHeight(qint16 row) { return qint16(m_grid.GetRowMaxHeight(row, false)); }

// --- Dialogs ------------------------------------------------------------------------------------

void CVorlynCtrl::AboutBox()
{
    // The dialog lives on the stack; every label, button box and layout below is parented to it
    // and goes with it.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("AboutBox"));
    dialog.setWindowTitle(QStringLiteral("About Vorlyn Control"));
    auto *icon = new QLabel(&dialog);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto *text = new QLabel(QStringLiteral("Vorlyn Control, Version 3,5,0,8"), &dialog);
    text->setObjectName(QStringLiteral("lblVersion"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The box runs modally through the platform's UI helper and returns when OK closes it.
    ui::runModal(&dialog);
}

void CVorlynCtrl::OnProperties(QWidget *parent)
{
    // Without a parent the control itself parents the frame, which shows one property page for the
    // control's dispatch.
    com::showPropertyFrame(parent ? parent : this, QStringLiteral("Vorlyn Control"), {dispatch()},
                           {std::make_shared<VorlynPropPageObject>()});
}

} // namespace vorlyn
