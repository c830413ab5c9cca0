// The report control: the widget a host embeds, owning one grid (CHostedTableCtrl) and the second
// automation object (LatrixDispatch); it keeps the persisted properties, loads its report when the
// host restores it, draws its frame, keeps navigation keys away from the host's form, and raises
// the grid's events on both event interfaces. Its members are those of _DVorlyn; VorlynObject
// gives it its COM identity.
#pragma once

#include "reportcontrol/control/ScriptHost.h"
#include "reportcontrol/control/UserMenu.h"

#include "reportcontrol/grid/model/BandFill.h"
#include "reportcontrol/grid/model/BandRecords.h"
#include "reportcontrol/grid/file/CCellFileReader.h"
#include "reportcontrol/grid/window/CHostedTableCtrl.h"
#include "reportcontrol/grid/window/GridFormulas.h"
#include "reportcontrol/grid/window/GridEvents.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Font.h"
#include "platform/com/Ole.h"
#include "platform/com/PropertyBag.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <memory>

namespace vorlyn {

class CLinkCell;
class LatrixDispatch;

class CVorlynCtrl : public QWidget, public GridEvents {
    Q_OBJECT

public:
    // The version of the saved properties: 3.3.
    static constexpr quint32 kPropertyVersion = 0x00030003;
    // What the first load names a new blank table.
    static const QString kUntitledName;

    explicit CVorlynCtrl(QWidget *parent = nullptr);
    ~CVorlynCtrl() override;

    CHostedTableCtrl &grid() { return m_grid; }
    const std::shared_ptr<LatrixDispatch> &latrix() const { return m_latrix; }
    const std::shared_ptr<com::EventSource> &eventSource() const { return m_events; }
    // The control's own dispatch interface (set by VorlynObject; null for a bare widget).
    com::DispatchPtr dispatch() const { return m_dispatch.lock(); }
    void setDispatch(const com::DispatchPtr &object) { m_dispatch = object; }
    // Stands in event arguments for the grid window: unique in the process, never reused.
    qint32 GridWindowId() const { return m_gridWindowId; }

    // --- Persistence and life (the framework's side) --------------------------------------------
    // Loads, saves or resets the properties; the first load builds the table or opens the file.
    void DoPropExchange(com::PropertyExchange &px);
    void OnResetState();
    // The grid keeps the flag: the members that change the document set it there.
    bool IsModified() const { return m_grid.IsModified(); }
    void SetModifiedFlag(bool modified = true) { m_grid.SetModified(modified); }
    // The container gives (null: withdraws) its site: ambient user mode and the page address.
    void OnSetClientSite(const std::shared_ptr<com::ClientSite> &site);
    bool AmbientUserMode() const;
    // Creates the window as a child of `parent`: shows the grid, runs the start script, opens the
    // focus cell's button. False when the grid window could not be made.
    bool OnCreate(QWidget *parent);
    bool hasGridWindow() const { return m_bGridCreated; }
    // The "Properties" verb: the property page in a modal frame over `parent`.
    void OnProperties(QWidget *parent);

    // The page root and page base of a hosting page's address (empty root for a local page).
    static void SplitPageAddress(const QString &address, QString &root, QString &base);
    bool IsHostedInPage() const { return m_bHostedInPage; }
    QString PageRoot() const { return m_strPageRoot; }
    QString PageBase() const { return m_strPageBase; }

    // --- Properties of _DVorlyn ---------------------------------------------------------------
    // Declared in the property table (VorlynMembers.cpp), which binds them on both interfaces,
    // saves them and gives the grid its copies; those that do more than keep a value and pass it to
    // the grid have their setters here.
    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString &name);
    bool GetRuler() const { return m_bRuler; }
    void SetRuler(bool on);
    qint16 GetRows() const { return m_nRows; }
    void SetRows(qint16 rows);
    qint16 GetCols() const { return m_nCols; }
    void SetCols(qint16 cols);
    qint16 GetNotScrollRows() const { return m_nNotScrollRows; }
    void SetNotScrollRows(qint16 n);
    qint16 GetNotScrollCols() const { return m_nNotScrollCols; }
    void SetNotScrollCols(qint16 n);
    QString GetScript() const { return m_strScript; }
    void SetScript(const QString &script);
    bool GetDatabaseActive() const { return m_bDatabaseActive; }
    void SetDatabaseActive(bool on);
    QString GetConnectionString() const { return m_strConnectionString; }
    void SetConnectionString(const QString &text);
    QString GetDatabaseTableName() const { return m_strDatabaseTableName; }
    void SetDatabaseTableName(const QString &text);
    bool GetRunStartScript() const { return m_bRunStartScript; }
    void SetRunStartScript(bool on);
    com::DispatchPtr GetVorlyn() const;
    com::FontDisp GetDefaultFont() const { return com::FontDisp{m_defaultFont}; }
    // Takes the given font's description (the control's default one for Nothing); a given font
    // also becomes the table's default face, height and weight.
    void SetDefaultFont(const com::FontDisp &font);

    // --- Methods of _DVorlyn ------------------------------------------------------------------
    qint16 GetRowCount();
    qint16 GetColCount();
    bool OpenDoc(const QString &fileName);
    QString GetCurFileName() const { return m_strCurDocName; }
    qint16 GetCurRow();
    qint16 GetCurCol();
    void Redraw();
    void SetTableBkColor(com::OleColor colour);
    com::OleColor GetTableBkColor();
    bool Save();
    // Saves the table in the format the name's extension chooses: ".vo" a report file, ".htm" an
    // HTML page, ".xls" a workbook. The result is the save's own: FALSE when the file could not be
    // written (the old file then stands).
    bool SaveAs(const QString &voFileName);
    // Cell texts of another report file, kept from OpenFileCell until CloseFileCell or the next
    // open; only cells within this table's size can be read. The sums use a reader of their own.
    bool OpenFileCell(const QString &fileName);
    QString GetFileCell(qint16 row, qint16 col);
    bool CloseFileCell();
    QString SumDirFile(const QString &rootDir, const QString &fileName, qint16 row, qint16 col);
    QString SumDirFile2(const QString &rootDir, const QString &fileName, const QString &rowCol);
    QString ExportXML(qint16 type);
    // Imports a Vorlyn document; FALSE only when it does not parse or has another root. Its
    // COMMANDS run with the caller's trust: from untrusted code they stay restricted.
    bool ImportXML(const QString &lpXML);
    // The system dialogs, modal on the caller's thread; a cancelled one answers 0, "" or FALSE and
    // changes nothing. The font dialog's choice (its colour chosen right after it) is kept for the
    // GetDlgFont members, which answer "", 0, black and FALSE before any choice.
    com::OleColor ShowDlgColor(com::OleColor defColor);
    QString ShowDlgOpenFile(const QString &lpFilePath, const QString &szFilters, bool bOpenOrSave);
    bool ShowDlgFont(const QString &sFontName, qint16 nFontSize, com::OleColor cFontColor);
    QString GetDlgFontName();
    qint16 GetDlgFontSize();
    com::OleColor GetDlgFontColor();
    bool GetDlgFontBold();
    QString GetSystemAllFontName();
    bool CreateTable(qint16 nRows, qint16 nCols);
    bool SetCellFocus(qint16 row, qint16 col);
    qint16 GetCellType(qint16 row, qint16 col);
    bool GetSelectRange(QString &start, QString &end);
    QString GetSelectStartCell();
    QString GetSelectEndCell();
    qint16 GetColWidth(qint16 col);
    void SetColWidth(qint16 col, qint16 width);
    qint16 GetRowHeight(qint16 row);
    void SetRowHeight(qint16 row, qint16 height);
    void EditCopy();
    void EditCut();
    void EditPaste();
    qint16 ChToRow(const QString &rowCol);
    qint16 ChToCol(const QString &rowCol);
    QString ChToColStr(qint16 col);
    void SetSingleRowSelection(bool on);
    bool SetAutoAdjustTable(qint16 value);
    qint16 GetCellTextHeight(qint16 row, qint16 col);
    qint16 GetRowMaxHeight(qint16 row);
    void AboutBox();

    // HTTP transfers and the desktop shell.
    QString HttpGetText(const QString &sURL);
    bool HttpGetFile(const QString &sURL, const QString &sSaveFile);
    QString HttpPost(const QString &sURL, const QString &sFormData);
    bool HttpPostSaveToFile(const QString &sURL, const QString &sFormData, const QString &sSaveFileName);
    bool HttpPutFile(const QString &sLocalFile, const QString &sHost, const QString &sHostFileName);
    bool ShellExec(const QString &exeFileName, const QString &sParam);
    bool ShellWeb(const QString &webHost);

    // Formulas, the table's structure, named cells, fields and the record range.
    double CalcFormula(const QString &formula);
    void SetCellFormula(qint16 row, qint16 col, const QString &formula);
    QString GetCellFormula(qint16 row, qint16 col);
    bool AddCellLinkNode(qint16 row, qint16 col, qint16 fatherRow, qint16 fatherCol, bool add);
    qint16 InsertRow(qint16 row);
    void AppendRow();
    bool DeleteRow(qint16 row);
    qint16 InsertCol(qint16 col);
    bool DeleteCol(qint16 col);
    void MergeCells(qint16 fromRow, qint16 fromCol, qint16 toRow, qint16 toCol);
    void MergeSelectedRange();
    bool UnMergedCell(qint16 row, qint16 col);
    bool UnMergedAliasCell(const QString &alias);
    bool SetColHeader(qint16 col, const QString &header);
    bool SetRangeBorder(const QString &startRowCol, const QString &endRowCol, qint16 kind);
    void SetAutoMerge(qint16 fromRow, qint16 endRow, qint16 col, qint32 option);
    void SetAutoMergeField(const QString &field, qint32 option);
    bool AddCellAlias(const QString &rowCol, const QString &name, const QString &description);
    bool DeleteCellAlias(const QString &name);
    bool EditCellAlias(const QString &name, const QString &newName);
    QString GetAliasCell(const QString &alias);
    bool SetAliasCell(const QString &alias, const QString &value);
    QString GetCellAlias(qint16 row, qint16 col);
    QString GetAliasRowColStr(const QString &alias);
    qint16 GetAliasCount();
    QString GetAliasName(qint16 index);
    QString GetAliasRowCol(qint16 index);
    bool SetCellTransParent1(qint16 row, qint16 col);
    bool SetCellTransParent(const QString &rowCol);
    bool SetAliasCellTransParent(const QString &alias);
    bool AddFieldName(qint16 col, const QString &name, const QString &description);
    bool EditFieldName(const QString &name, const QString &newName);
    bool DeleteFieldName(const QString &name);
    qint16 GetFieldCount();
    QString GetFieldName(qint16 index);
    QString GetFieldColStr(qint16 index);
    qint16 GetFieldCol(const QString &name);
    bool ADOFieldLinkToVoField(const QString &adoField, const QString &voField);
    bool DeleteLinkToVoField(const QString &voField);
    bool SetVoRecordRange(const QString &startRowCol, const QString &endRowCol);
    QString GetVoRecordRangeStartCell();
    QString GetVoRecordRangeEndCell();
    qint16 GetRecordCount();
    qint16 GetCurRecordRow();
    bool IsRecordCell(qint16 row, qint16 col);
    bool IsCellMerge(qint16 row, qint16 col);
    bool IsBof();
    bool IsEof();
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrev();
    bool MoveTo(qint16 recordId);
    QString GetFieldValue(const QString &field);
    bool SetFieldValue(const QString &field, const QString &value);
    bool AppendRecord();
    bool InsertRecord();
    bool DeleteRecord();
    bool SetCellFromDB(qint16 row, qint16 col, const QString &text);

    // Single cells: text and names, colours, fonts, alignment, borders, fixed cells, kind, place.
    bool SetCell(qint16 row, qint16 col, const QString &text);
    QString GetCell(qint16 row, qint16 col);
    bool SetCell2(const QString &rowCol, const QString &text);
    QString GetCell2(const QString &rowCol);
    QString ChRowColStr(qint16 row, qint16 col);
    bool ChToRowCol(const QString &rowCol, qint16 &row, qint16 &col);
    bool SetCellColor(qint16 row, qint16 col, com::OleColor colour);
    bool SetCellBkColor(qint16 row, qint16 col, com::OleColor colour);
    com::OleColor GetCellColor(qint16 row, qint16 col);
    com::OleColor GetCellBkColor(qint16 row, qint16 col);
    bool SetCellFont(qint16 row, qint16 col, const QString &face, qint16 size);
    bool SetCellFontStyle(qint16 row, qint16 col, qint16 style);
    qint16 GetCellFontStyle(qint16 row, qint16 col);
    QString GetCellFontName(qint16 row, qint16 col);
    qint16 GetCellFontSize(qint16 row, qint16 col);
    bool SetCellAlign(qint16 row, qint16 col, qint16 align);
    bool SetCellRightLineWidth(qint16 row, qint16 col, qint16 width);
    bool SetCellRightLineColor(qint16 row, qint16 col, com::OleColor colour);
    bool SetCellBottomLineWidth(qint16 row, qint16 col, qint16 width);
    bool SetCellBottomLineColor(qint16 row, qint16 col, com::OleColor colour);
    bool SetCellLineWidth(qint16 row, qint16 col, qint16 width);
    bool SetCellLineColor(qint16 row, qint16 col, com::OleColor colour);
    bool SetCellFixed(qint16 minRow, qint16 minCol, qint16 maxRow, qint16 maxCol, bool fixed);
    bool SetCellEnable(qint16 minRow, qint16 minCol, qint16 maxRow, qint16 maxCol, bool enable);
    bool GetCellFixed(qint16 row, qint16 col);
    bool SetCellType(qint16 row, qint16 col, qint16 kind);
    void SetCellNumType(qint16 row, qint16 col, qint16 kind, qint16 decimals, const QString &format);
    // The input mask of a masked text cell.
    bool SetCellMask(qint16 nRow, qint16 nCol, const QString &sMask);
    QString GetCellMask(qint16 nRow, qint16 nCol);
    // The button of the focus cell clicked for the host (false when none shows), the list button of
    // a cell, and an item's text of the open combo box while its change event runs.
    bool ClickedInCellPlaceButton();
    bool AddInCellListButton(qint16 row, qint16 col);
    bool DeleteInCellListButton(qint16 row, qint16 col);
    QString GetItemString(qint16 nIndex, qint16 nColumn);
    // x is the left edge (3 more inside the 3-D frame), y the bottom edge: hosts place their own
    // windows under the cell by it.
    bool GetCellRect(qint16 row, qint16 col, qint16 &x, qint16 &y, qint16 &width, qint16 &height);

    // Cells that bring more than text: ledger cells, charts, pictures and hyperlinks.
    void SetCellFinancialHead(qint16 row, qint16 col);
    void SetCellFinancialDetail(qint16 row, qint16 col);
    void SetCellFinancialMoneyUp(qint16 row, qint16 col);
    void DelCellFinancial(qint16 nRow, qint16 nCol);
    void InsertCellChart(qint16 nRow, qint16 nCol, qint16 nChartType);
    bool AddLinkChartCell(const QString &sChartCell, const QString &sLinkChartCell, const QString &sDisplayLable);
    bool EditLinkChartCellLable(const QString &sChartCell, const QString &sLinkChartCell, const QString &sDisplayLable);
    // A picture file; in a page, a name that is no drive path is fetched over HTTP from the page's
    // root or folder. A picture that cannot be had keeps the cell's picture.
    void InsertCellImage(qint16 nRow, qint16 nCol, const QString &ImageName, qint16 nDisplayType);
    bool SetCellURL(qint16 row, qint16 col, const QString &strURL, const QString &strTip);
    QString GetCellURL(qint16 row, qint16 col);
    // The script type is not used.
    bool SetCellURLScript(qint16 row, qint16 col, const QString &strScript, qint16 nScriptType);
    QString GetCellURLScript(qint16 row, qint16 col);
    bool SetCellURLWindow(qint16 row, qint16 col, qint16 nOpenIEType, qint16 nOpenIEStyle, qint16 nIETop,
                          qint16 nIELeft, qint16 nIEHeight, qint16 nIEWidth);

    // Printing and print preview through the grid; a job carries the name of the document the
    // control shows at that moment (GetCurFileName), however the document came.
    void Print(bool showDialog);
    bool PrintPreview();
    bool SetPrintZoom(qint16 percent);
    void SetPrintMargin(qint16 left, qint16 top, qint16 right, qint16 bottom);
    void SetPrintLine(bool printLines);
    void SetPrintPaperSize(qint16 code, qint16 height, qint16 width);
    bool AddNotPrintCell(qint16 row, qint16 col);
    bool DeleteAllNotPrintCell();
    bool SetSupportNotPrint(bool supported);
    bool IsNotPrintCell(qint16 row, qint16 col);
    bool SetPageBreak(qint16 row, bool breakToNextPage);
    bool IsPageBreakRow(qint16 row);
    void RemoveAllPageBreak();
    void SetPreviewOption(qint32 option);

    // Members that accept their arguments, change nothing and answer a fixed value.
    bool Update() { return true; }
    bool FindFirst(const QString &) { return true; }
    bool FindNext() { return true; }
    bool FindPrevious() { return true; }
    bool FindLast() { return true; }
    bool SetCellReadOnly(qint16, qint16, bool) { return true; }
    bool RunLibFunction(const QString &) { return true; }
    bool LoadLib(const QString &) { return true; }
    bool DeleteLinkChartCell(const QString &, const QString &) { return true; }
    QString GetChartLinkCells(const QString &) { return {}; }
    bool SetGroupPrintStyle(qint32) { return true; }
    qint32 GetGroupPrintStyle() { return 0; }
    bool PrintEscape(qint16, const QString &, qint16) { return true; }
    bool AddComboxRow(const QString &, const QString &) { return true; }
    qint16 GetComboxRowCount(const QString &) { return 0; }
    qint16 GetComboxColCount(const QString &) { return 0; }
    bool SetComboxColValue(const QString &, qint16, qint16, const QString &) { return true; }
    QString GetComboxColValue(const QString &, qint16, qint16) { return {}; }
    qint16 GetComboxIndex(const QString &) { return 0; }
    bool DeleteComboxAllRows(const QString &) { return true; }

    // --- Scripts and the user menu ---------------------------------------------------------------
    // Runs a host's script in a new engine; earlier engines stay connected. False only when no
    // engine could be made or started; the script's own errors are shown in a message box.
    bool RunScript(const QString &sScript);
    // A script the report brings (its table, cell and button scripts), run in a new engine: it
    // may not reach outside the control when the report came from an HTTP address.
    bool RunDocumentScript(const QString &script);
    // The start script: closes the current engine and runs the table script.
    void RunStartScriptNow();
    bool RunCellScript(qint16 row, qint16 col);
    bool SetCellScript(qint16 row, qint16 col, const QString &sScript);
    QString GetCellScript(qint16 row, qint16 col);
    // The grid's table script; the Script property keeps its own value.
    bool SetTableScript(const QString &sScript);
    QString GetTableScript();
    // Calls the hosting page's function with the comma-separated pieces of strParam as string
    // arguments, up to the first empty piece. FALSE outside a page, and, after a message box with
    // the failure, when the page has no script or the call fails.
    bool RunWebScriptFunc(const QString &strFunctionName, const QString &strParam);
    bool AddMenu(const QString &strName, const QString &strScript, qint16 nType);
    void DeleteAllMenu();
    bool EnableMenu(const QString &strName, bool bEnabled);
    // Shows the user menu at the mouse pointer and runs the chosen item: a script, or a page
    // function called with "row,col,window id,x,y" of the pointer (the cell under it, the control's
    // client point). FALSE when nothing was chosen.
    bool PopupMenu();
    const UserMenu &userMenu() const { return m_userMenu; }
    const ScriptHost &scriptHost() const { return m_scripts; }
    // A script that may not reach outside the control is running: the members refused to it
    // (membersRefusedToUntrustedCode) do nothing.
    bool UntrustedScriptRunning() const { return m_scripts.UntrustedScriptRunning(); }
    // A table, cell, button or link script is set: set by untrusted code, it leaves the whole
    // document untrusted until the host opens another.
    void NotePlantedScript();

    // --- Filling from a database -------------------------------------------------------------
    // Starts the fill the report defines, taking the binding as it stands now: for a multi-row band
    // the multi-row fill on a worker thread, for a group band the group fill on this thread (with
    // field names), else the table loader on a worker thread (with field names), which writes one
    // record per row of the record range. A worker is registered before this returns. Each ends
    // with OnAfterVOComplete when it is complete. OpenDoc calls it after opening a report while
    // DatabaseActive is TRUE.
    void StartDataLoad();
    // Stops a running load and waits for its end; nothing when none runs. OpenDoc calls it before
    // it opens another report.
    void StopDataLoad();
    // The group band around the record range (its rows the detail rows of each group); false, and
    // nothing changed, for rows that are not body rows in order around the set record range.
    bool SetGroupRange(qint16 startRow, qint16 endRow);
    bool GetGroupRange(qint16 &startRow, qint16 &endRow);
    // The caption of the control's message boxes.
    static QString MessageTitle();

    // --- Documents ----------------------------------------------------------------------------
    // What an open came to, as OnFileOpened reports it: the name opened (or asked for), 0 and
    // "NoError", kOpenNotFound for a file that is not there, kOpenFailed and the reason otherwise.
    struct OpenResult {
        QString name;
        qint16 errorNumber = 0;
        QString errorInfo;
        std::exception_ptr failure; // what made it fail, for callers that pass the error on
    };
    static constexpr qint16 kOpenNotFound = 53;
    static constexpr qint16 kOpenFailed = 75;
    OpenResult TryOpenDoc(const QString &name);
    // The file a report name stands for: as it is when absolute, else in the host program's folder
    // (SHOP_PROGRAM_DIR, or the folder of the program); empty when no such file can be read.
    static QString ResolveReportFile(const QString &name);
    QString CurrentDocumentPath() const { return m_strCurDocPath; }
    // Where the document came from. A report fetched over HTTP is untrusted: opening it starts no
    // data load (the host decides, DatabaseActive), and its scripts, the start script included,
    // run without the members refused to untrusted code. The mark belongs to the code: untrusted
    // code can neither open nor name a document, and what it plants stays untrusted.
    enum class DocumentOrigin { New, LocalFile, Http };
    DocumentOrigin documentOrigin() const { return m_documentOrigin; }
    // Whether the scripts this document runs (table, cell and button scripts) are untrusted.
    bool documentUntrusted() const { return DocumentTrust() == ScriptTrust::Untrusted; }

    // --- Messages to the control window ---------------------------------------------------------
    // A message by number, as a host may send it to the control's window: UM_ENDEDIT (wParam row,
    // lParam column) tells the host of the end of an edit of that cell (OnExitEdit on this
    // interface only); UM_RUN_CELL_SCRIPT (wParam row, lParam column) runs that cell's script;
    // UM_RUN_BUTTON_SCRIPT runs the script of the in-cell push button the grid saw pressed last.
    // Returns the handler's result, 0 for others.
    qintptr SendPrivateMessage(quint32 message, quintptr wParam, qintptr lParam);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The second object writes some properties straight into the control, as its setters say; the
    // property table binds the persisted values.
    friend class LatrixDispatch;
    friend struct VorlynPropertyTable;

    // The DefaultFont values of the host's bag.
    void ExchangeDefaultFont(com::PropertyExchange &px);

    // The grid's events, raised on the second object's event interface and then on the control's.
    void OnClick(int row, int col) override;
    void OnDblClick(int row, int col) override;
    void OnContextMenu(int row, int col, QWidget *window, int x, int y) override;
    void OnFocusCell(int row, int col, const QString &value, bool &bFocusCell, bool &bEditCell,
                     const CellPlace &place) override;
    void OnFocusAliasCell(int row, int col, const QString &alias, const QString &value, bool &bFocusCell,
                          bool &bEditCell, const CellPlace &place) override;
    void OnFocusFieldCell(int row, int col, const QString &field, const QString &value, int recordId,
                          bool &bFocusCell, bool &bEditCell, const CellPlace &place) override;
    void OnKeyDown(int nChar, int nRepCnt, int nFlags, bool &bDispose) override;
    void OnKeyDownAliasCell(int nChar, int nRepCnt, int nFlags, const QString &alias, const QString &value,
                            bool &bDispose) override;
    void OnKeyDownFieldCell(int nChar, int nRepCnt, int nFlags, const QString &field, const QString &value,
                            int recordId, bool &bDispose) override;
    void OnExitEdit(int row, int col, const QString &value, const QString &script, const QString &formula,
                    const QString &linkNode, bool &bMoveNextCell) override;
    void OnExitAliasCellEdit(int row, int col, const QString &alias, const QString &value,
                             bool &bMoveNextCell) override;
    void OnExitFieldCellEdit(int row, int col, const QString &field, const QString &value,
                             bool &bMoveNextCell) override;
    void OnInPlaceButtonClicked(int row, int col, const QString &value, const CellPlace &place) override;
    void OnClickedAliasCellButton(int row, int col, const QString &alias, const QString &value,
                                  const CellPlace &place) override;
    void OnClickedFieldCellButton(int row, int col, const QString &field, const QString &value, int recordId,
                                  const CellPlace &place) override;
    void OnInComboBoxChanged(int selectIndex, int rowCount, int colCount) override;
    void OnAfterVOComplete(int firstRow, int lastRow, int count) override;

    // Fires an event by name on the second object's sinks and then on the control's (on the control
    // only when the second object does not have it). Both get the same arguments, so an in-out
    // flag one handler writes is what the next one reads; after each of the two fires in which a
    // sink failed, the event's in-out flags go back to true.
    void FireGridEvent(const char *name, std::initializer_list<com::Variant> args,
                       std::initializer_list<bool *> flags = {});
    void OnEndCellEdit(int row, int col);
    void OnRunCellScript(int row, int col);
    void OnRunButtonScript();
    // How far the report's own scripts are trusted: not at all when it came from an HTTP address or
    // untrusted code has planted a script in it.
    ScriptTrust DocumentTrust() const;
    void FireOnFileOpened(const QString &fileName, qint16 errorNumber, const QString &errorInfo);

    // The trigger: in user mode a TRUE starts a load and falls back to FALSE; in design mode the
    // value is only kept.
    void OnDatabaseActiveChanged();
    // The group fill of a grouped report, on this thread: the query must be ordered by the field
    // that makes the groups. OnAfterVOComplete follows when the fill is complete, never after a
    // refusal or a failure, which the user is told of.
    void RunGroupFill(const GroupRangeRecord &band);
    // What a group or multi-row fill on the window's thread ends with: its message when it did not
    // complete; else the grid shown anew, the full-table message when records were left out, and
    // the completion.
    void FinishBandFill(const BandFillResult &result);
    // Rebuilds the grid as an empty rows x cols table (each at least 2) with one ruler row and
    // column, and forgets the script, the binding and the library of the last document.
    void ResetForNewDocument(int rows, int cols);
    // Only the host opens documents: a new origin, and no script planted yet.
    void SetDocumentOrigin(DocumentOrigin origin);
    // The host opens or makes a document: the engines untrusted code started (with the handlers
    // they bound) and the menu items it added belong to the report it came with, and go.
    void ForgetUntrustedCode();
    // A name relative to the hosting page, made absolute against the page's root or folder.
    QString ResolvePageRelative(const QString &name) const;
    // An address of the HTTP members relative to the hosting page, made absolute against it.
    QString ResolvePageAddress(const QString &address) const;
    // The picture of a cell fetched from the hosting page's server: the name made absolute against
    // the page, the tag after its last dot.
    void InsertPageImage(int row, int col, const QString &name, int display);
    // A link followed in the hosting page: its page script handed to the client site. An untrusted
    // document's own link scripts are not; the page opens only what the browser path would.
    bool FollowCellLink(const CLinkCell &link);
    // After a report is in the grid: the control's properties follow the file's table and the
    // control's own print and selection settings override the file's.
    void TakeDocumentFromGrid();
    // The report's start: its data load and its table script, as the control's settings ask.
    void StartDocument(bool userMode);
    bool SaveReportFile(const QString &path);
    // A user sees the control: messages may be shown.
    bool Interactive() const;
    void ApplyDefaultFontToTable();
    // After a change of the table's shape: Rows and Cols follow the grid's counts.
    void Structured();
    // Every persisted value the grid keeps a copy of, after a load.
    void CopyPropertiesToGrid();
    void PlaceGrid();
    QRect GridRect() const;
    // A property that only keeps its value.
    template <class T>
    void Store(T &field, const T &value)
    {
        field = value;
        SetModifiedFlag();
    }

    // Declaration order is destruction order reversed: the grid goes before the objects it
    // reports to.
    std::shared_ptr<com::EventSource> m_events;
    std::shared_ptr<LatrixDispatch> m_latrix;
    std::weak_ptr<com::Dispatch> m_dispatch;
    CHostedTableCtrl m_grid;
    qint32 m_gridWindowId;
    QString m_strCurDocPath;
    QString m_strCurDocName;
    DocumentOrigin m_documentOrigin = DocumentOrigin::New;
    // Untrusted code set a script of this document; only the host's next open clears it.
    bool m_plantedByUntrusted = false;
    QString m_lastOpenFailure; // why the last OpenDoc of an existing file or address failed
    std::shared_ptr<com::ClientSite> m_clientSite;
    bool m_bHostedInPage = false;
    QString m_strPageRoot;
    QString m_strPageBase;
    bool m_bGridCreated = false;
    bool m_bFirstLoadDone = false;
    std::shared_ptr<com::Font> m_defaultFont;
    UserMenu m_userMenu;
    CCellFileReader m_fileCells;
    struct DialogFont {
        QString name;
        qint16 size = 0; // a character height in pixels
        quint32 colour = 0;
        bool bold = false;
    } m_dlgFont;
    QString m_fontNames; // the installed families, joined once
    ScriptHost m_scripts{*this};

    // The persisted properties.
    QString m_strFileName;
    bool m_bCanSizeRow = true;
    bool m_bCanSizeCol = true;
    bool m_bRuler = true;
    qint16 m_nRows = 20;
    qint16 m_nCols = 10;
    qint16 m_nNotScrollRows = 0;
    qint16 m_nNotScrollCols = 0;
    QString m_strScript;
    bool m_bPrintCellBackColor = true;
    bool m_bFixedCellSelect = false;
    bool m_bMultiSelect = false;
    QString m_strPrintHeaderText;
    bool m_bPrintHeaderLine = false;
    QString m_strPrintFooterText;
    bool m_bPrintFooterLine = false;
    bool m_bPrintPageNo = false;
    bool m_bPrintVorlynBackColor = false;
    bool m_bDatabaseActive = false;
    QString m_strConnectionString;
    QString m_strDatabaseTableName;
    bool m_bBorder3D = true;
    bool m_bReadOnly = false;
    bool m_bRunStartScript = true;
    QString m_strDefaultLibFileName;
    bool m_bPrintDirectH = false;
    bool m_bPrintFullPage = false;
    qint16 m_nFocusCellShape = 0;
};

} // namespace vorlyn
