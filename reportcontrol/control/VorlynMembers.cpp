// The automation surface of the report control as data: every member of _DVorlyn with its dispatch
// id there and on ILatrixDispatch, kind, parameters and result, and the events of _DVorlynEvents and
// ILatrixDispatchEvents. Hosts and scripts bind to these ids and names late; they never change.
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynIds.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/TableMembers.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vorlyn {
namespace {

using enum com::MemberKind;

// The methods: dispid, id on ILatrixDispatch, name, kind, parameters, result, the result on
// ILatrixDispatch where it differs, listed in the type library. The properties are declared in
// the property table below.
constexpr VorlynMemberRow kMethods[] = {
    {31, 58, "PrintPreview", Method, "", "BOOL", nullptr, true},
    {32, 44, "InsertRow", Method, "short row", "short", nullptr, true},
    {33, 28, "SetCell", Method, "short row; short col; BSTR cellStr", "BOOL", nullptr, true},
    {34, 29, "GetCell", Method, "short row; short col", "BSTR", nullptr, true},
    {35, 30, "SetCellColor", Method, "short row; short col; OLE_COLOR nColor", "BOOL", nullptr, true},
    {36, 31, "SetCellBkColor", Method, "short row; short col; OLE_COLOR nColor", "BOOL", nullptr, true},
    {37, 32, "GetRowCount", Method, "", "short", nullptr, true},
    {38, 33, "GetColCount", Method, "", "short", nullptr, true},
    {39, 34, "ShellExec", Method, "BSTR exeFileName; BSTR sParam", "BOOL", nullptr, true},
    {40, 35, "ShellWeb", Method, "BSTR webHost", "BOOL", nullptr, true},
    {41, 36, "OpenDoc", Method, "BSTR FileName", "BOOL", nullptr, true},
    {42, 37, "GetCurFileName", Method, "", "BSTR", nullptr, true},
    {43, 38, "GetCurRow", Method, "", "short", nullptr, true},
    {44, 39, "GetCurCol", Method, "", "short", nullptr, true},
    {45, 40, "OpenFileCell", Method, "BSTR FileName", "BOOL", nullptr, true},
    {46, 41, "GetFileCell", Method, "short row; short col", "BSTR", nullptr, true},
    {47, 42, "CloseFileCell", Method, "", "BOOL", nullptr, true},
    {48, 43, "RunCellScript", Method, "short row; short col", "BOOL", nullptr, true},
    {49, 45, "SumDirFile", Method, "BSTR sRootDir; BSTR voFileName; short nRow; short nCol", "BSTR", nullptr, true},
    {50, 46, "SumDirFile2", Method, "BSTR sRootDir; BSTR voFileName; BSTR sRowCol", "BSTR", nullptr, true},
    {51, 47, "SetCellFromDB", Method, "short row; short col; BSTR cellStr", "BOOL", nullptr, true},
    {52, 48, "AppendRow", Method, "", "void", nullptr, true},
    {53, 50, "InsertCol", Method, "short col", "short", nullptr, true},
    {54, 49, "Redraw", Method, "", "void", nullptr, true},
    {55, 57, "Print", Method, "BOOL bDisplayDlg", "void", nullptr, true},
    {56, 91, "InsertCellImage", Method, "short nRow; short nCol; BSTR ImageName; short nDisplayType", "void", nullptr, true},
    {57, 92, "InsertCellChart", Method, "short nRow; short nCol; short nChartType", "void", nullptr, true},
    {58, 93, "SetCellScript", Method, "short row; short col; BSTR sScript", "BOOL", nullptr, true},
    {59, 94, "GetCellScript", Method, "short row; short col", "BSTR", nullptr, true},
    {60, 95, "MergeCells", Method, "short FromRow; short FromCol; short ToRow; short ToCol", "void", nullptr, true},
    {61, 96, "MergeSelectedRange", Method, "", "void", nullptr, true},
    {62, 97, "SetTableBkColor", Method, "OLE_COLOR nColor", "void", nullptr, true},
    {63, 98, "SetCellFinancialDetail", Method, "short row; short col", "void", nullptr, true},
    {64, 99, "SetCellFinancialHead", Method, "short row; short col", "void", nullptr, true},
    {65, 100, "SetCellFinancialMoneyUp", Method, "short row; short col", "void", nullptr, true},
    {66, 101, "SetCellFormula", Method, "short row; short col; BSTR sFormula", "void", nullptr, true},
    {67, 102, "GetCellFormula", Method, "short row; short col", "BSTR", nullptr, true},
    {68, 103, "Save", Method, "", "BOOL", nullptr, true},
    {69, 104, "SaveAs", Method, "BSTR voFileName", "BOOL", nullptr, true},
    {70, 105, "SetTableScript", Method, "BSTR sScript", "BOOL", nullptr, true},
    {71, 106, "GetTableScript", Method, "", "BSTR", nullptr, true},
    {72, 140, "CreateTable", Method, "short nRows; short nCols", "BOOL", nullptr, true},
    {73, 107, "DeleteRow", Method, "short row", "BOOL", nullptr, true},
    {74, 108, "DeleteCol", Method, "short col", "BOOL", nullptr, true},
    {75, 109, "SetCellEnable", Method, "short minRow; short minCol; short maxRow; short maxCol; BOOL bEnable", "BOOL", nullptr, true},
    {76, 110, "SetCellFixed", Method, "short minRow; short minCol; short maxRow; short maxCol; BOOL bFixed", "BOOL", nullptr, true},
    {77, 59, "ChRowColStr", Method, "short nRow; short nCol", "BSTR", nullptr, true},
    {78, 60, "ChToRowCol", Method, "BSTR sRowCol; short* nRow; short* nCol", "BOOL", nullptr, true},
    {79, 111, "AddCellLinkNode", Method, "short nRow; short nCol; short nFatherRow; short nFatherCol; BOOL bAdd", "BOOL", nullptr, true},
    {80, 112, "DelCellFinancial", Method, "short nRow; short nCol", "void", "BOOL", true},
    {81, 114, "SetCellReadOnly", Method, "short nRow; short nCol; BOOL bReadOnly", "BOOL", nullptr, true},
    {82, 115, "GetCellMask", Method, "short nRow; short nCol", "BSTR", nullptr, true},
    {83, 116, "SetCellMask", Method, "short nRow; short nCol; BSTR sMask", "BOOL", nullptr, true},
    {84, 61, "SetCellFocus", Method, "short row; short col", "BOOL", nullptr, true},
    {85, kNoId, "ClickedInCellPlaceButton", Method, "", "BOOL", nullptr, true},
    {86, 62, "GetCell2", Method, "BSTR strRowCol", "BSTR", nullptr, true},
    {87, 63, "SetCell2", Method, "BSTR strRowCol; BSTR cellStr", "BOOL", nullptr, true},
    {88, 65, "GetAliasCell", Method, "BSTR sCellAlias", "BSTR", nullptr, true},
    {89, 66, "SetAliasCell", Method, "BSTR sCellAlias; BSTR sCellValue", "BOOL", nullptr, true},
    {90, 69, "IsRecordCell", Method, "short row; short col", "BOOL", nullptr, true},
    {91, 67, "GetRecordCount", Method, "", "short", nullptr, true},
    {92, 68, "GetFieldCount", Method, "", "short", nullptr, true},
    {93, 70, "IsBof", Method, "", "BOOL", nullptr, true},
    {94, 71, "IsEof", Method, "", "BOOL", nullptr, true},
    {95, 72, "GetFieldName", Method, "short Index", "BSTR", nullptr, true},
    {96, 73, "GetFieldValue", Method, "BSTR sFieldName", "BSTR", nullptr, true},
    {97, 74, "SetFieldValue", Method, "BSTR sFieldName; BSTR sCellValue", "BOOL", nullptr, true},
    {98, 54, "MoveFirst", Method, "", "BOOL", nullptr, true},
    {99, 52, "MoveNext", Method, "", "BOOL", nullptr, true},
    {100, 53, "MovePrev", Method, "", "BOOL", nullptr, true},
    {101, 55, "MoveLast", Method, "", "BOOL", nullptr, true},
    {102, 75, "AppendRecord", Method, "", "BOOL", nullptr, true},
    {103, 76, "DeleteRecord", Method, "", "BOOL", nullptr, true},
    {104, 77, "FindFirst", Method, "BSTR sFind", "BOOL", nullptr, true},
    {105, 78, "InsertRecord", Method, "", "BOOL", nullptr, true},
    {106, 79, "SetColHeader", Method, "short col; BSTR sColHeader", "BOOL", nullptr, true},
    {107, 80, "AddCellAlias", Method, "BSTR strRowCol; BSTR strCellAliasName; BSTR strAliasDemo", "BOOL", nullptr, true},
    {108, 64, "GetCellAlias", Method, "short row; short col", "BSTR", nullptr, true},
    {109, 81, "DeleteCellAlias", Method, "BSTR strCellAliasName", "BOOL", nullptr, true},
    {110, 82, "SetVoRecordRange", Method, "BSTR strStartRowCol; BSTR strEndRowCol", "BOOL", nullptr, true},
    {111, 83, "AddFieldName", Method, "short nCol; BSTR strFieldName; BSTR strFieldDemo", "BOOL", nullptr, true},
    {112, 84, "DeleteFieldName", Method, "BSTR strFieldName", "BOOL", nullptr, true},
    {113, 85, "SetAliasCellTransParent", Method, "BSTR strCellAliasName", "BOOL", nullptr, true},
    {114, 86, "SetCellTransParent", Method, "BSTR strRowCol", "BOOL", nullptr, true},
    {115, 87, "SetCellTransParent1", Method, "short row; short col", "BOOL", nullptr, true},
    {116, 88, "EditCellAlias", Method, "BSTR strCellAliasName; BSTR strNewCellAliasName", "BOOL", nullptr, true},
    {117, 89, "EditFieldName", Method, "BSTR strFieldName; BSTR strNewFieldName", "BOOL", nullptr, true},
    {118, 56, "Update", Method, "", "BOOL", nullptr, true},
    {120, kNoId, "GetCellRect", Method, "short row; short col; short* x; short* y; short* width; short* height", "BOOL", nullptr, true},
    {121, 120, "ADOFieldLinkToVoField", Method, "BSTR ADOFieldName; BSTR VoFieldName", "BOOL", nullptr, true},
    {122, kNoId, "MoveTo", Method, "short nRecordID", "BOOL", nullptr, true},
    {123, 117, "UnMergedCell", Method, "short row; short col", "BOOL", nullptr, true},
    {124, 118, "UnMergedAliasCell", Method, "BSTR sAliasName", "BOOL", nullptr, true},
    {125, 119, "GetCellType", Method, "short row; short col", "short", nullptr, true},
    {126, 121, "SetCellRightLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {127, 122, "SetCellRightLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {128, 123, "SetCellBottomLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {129, 124, "SetCellBottomLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {130, 125, "SetCellLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {131, 126, "SetCellLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {132, 127, "RunLibFunction", Method, "BSTR sFunctionName", "BOOL", nullptr, true},
    {133, 130, "SetRangeBorder", Method, "BSTR sStartRowCol; BSTR sEndRowCol; short nType", "BOOL", nullptr, true},
    {134, 128, "SetCellAlign", Method, "short row; short col; short Align", "BOOL", nullptr, true},
    {135, 129, "LoadLib", Method, "BSTR sLibFileName", "BOOL", nullptr, true},
    {136, 131, "GetSelectRange", Method, "BSTR* spStartRowCol; BSTR* spEndRowCol", "BOOL", nullptr, true},
    {137, 132, "GetSelectStartCell", Method, "", "BSTR", nullptr, true},
    {138, 133, "GetSelectEndCell", Method, "", "BSTR", nullptr, true},
    {139, 134, "AddLinkChartCell", Method, "BSTR sChartCell; BSTR sLinkChartCell; BSTR sDisplayLable", "BOOL", nullptr, true},
    {140, 135, "CalcFormula", Method, "BSTR sFormula", "double", nullptr, true},
    {141, 136, "DeleteLinkChartCell", Method, "BSTR sChartCell; BSTR sLinkChartCell", "BOOL", nullptr, true},
    {142, 137, "GetChartLinkCells", Method, "BSTR sChartCell", "BSTR", nullptr, true},
    {143, 138, "EditLinkChartCellLable", Method, "BSTR sChartCell; BSTR sLinkChartCell; BSTR sDisplayLable", "BOOL", nullptr, true},
    {144, 139, "SetPrintZoom", Method, "short nPrintZoomPerNum", "BOOL", nullptr, true},
    {145, 141, "SetCellFont", Method, "short row; short col; BSTR sFontName; short nSize", "BOOL", nullptr, true},
    {146, 142, "SetCellFontStyle", Method, "short row; short col; short nStyle", "BOOL", nullptr, true},
    {147, 143, "GetAliasRowColStr", Method, "BSTR sAliasName", "BSTR", nullptr, true},
    {148, 144, "HttpGetFile", Method, "BSTR sURL; BSTR sSaveFile", "BOOL", nullptr, true},
    {149, 145, "HttpPost", Method, "BSTR sURL; BSTR sFormData", "BSTR", nullptr, true},
    {150, 146, "HttpPostSaveToFile", Method, "BSTR sURL; BSTR sFormData; BSTR sSaveFileName", "BOOL", nullptr, true},
    {151, 147, "HttpPutFile", Method, "BSTR sLocalFile; BSTR sHost; BSTR sHostFileName", "BOOL", nullptr, true},
    {152, 113, "RunScript", Method, "BSTR sScript", "BOOL", nullptr, true},
    {153, 148, "GetFieldCol", Method, "BSTR sFieldName", "short", nullptr, true},
    {154, 149, "GetColWidth", Method, "short nCol", "short", nullptr, true},
    {155, 150, "SetColWidth", Method, "short nCol; short nNewWidth", "void", nullptr, true},
    {156, 151, "GetRowHeight", Method, "short nRow", "short", nullptr, true},
    {157, 152, "SetRowHeight", Method, "short nRow; short nNewHeight", "void", nullptr, true},
    {158, 153, "AddInCellListButton", Method, "short row; short col", "BOOL", nullptr, true},
    {159, 154, "DeleteInCellListButton", Method, "short row; short col", "BOOL", nullptr, true},
    {160, 155, "SetCellType", Method, "short row; short col; short nType", "BOOL", nullptr, true},
    {161, 156, "EditCopy", Method, "", "void", nullptr, true},
    {162, 157, "EditCut", Method, "", "void", nullptr, true},
    {163, 158, "EditPaste", Method, "", "void", nullptr, true},
    {164, 159, "ChToRow", Method, "BSTR sRowCol", "short", nullptr, true},
    {165, 160, "ChToCol", Method, "BSTR sRowCol", "short", nullptr, true},
    {166, 161, "ShowDlgColor", Method, "OLE_COLOR defColor", "OLE_COLOR", nullptr, true},
    {167, 162, "ShowDlgFont", Method, "BSTR sFontName; short nFontSize; OLE_COLOR cFontColor", "BOOL", nullptr, true},
    {168, 163, "GetDlgFontName", Method, "", "BSTR", nullptr, true},
    {169, 164, "GetDlgFontSize", Method, "", "short", nullptr, true},
    {170, 167, "GetDlgFontColor", Method, "", "OLE_COLOR", nullptr, true},
    {171, 165, "GetDlgFontBold", Method, "", "BOOL", nullptr, true},
    {172, 166, "GetSystemAllFontName", Method, "", "BSTR", nullptr, true},
    {173, 168, "GetTableBkColor", Method, "", "OLE_COLOR", nullptr, true},
    {174, 169, "GetCellBkColor", Method, "short row; short col", "OLE_COLOR", nullptr, true},
    {175, 170, "GetCellFontStyle", Method, "short row; short col", "short", nullptr, true},
    {176, 171, "GetCellFixed", Method, "short row; short col", "BOOL", nullptr, true},
    {177, 172, "ImportXML", Method, "BSTR lpXML", "BOOL", nullptr, true},
    {178, 173, "ExportXML", Method, "short nExportType", "BSTR", nullptr, true},
    {179, 174, "RunWebScriptFunc", Method, "BSTR strFunctionName; BSTR strParam", "BOOL", nullptr, true},
    {180, 175, "GetAliasCount", Method, "", "short", nullptr, true},
    {181, 176, "GetAliasName", Method, "short Index", "BSTR", nullptr, true},
    {182, 177, "GetAliasRowCol", Method, "short Index", "BSTR", nullptr, true},
    {183, 178, "GetFieldColStr", Method, "short Index", "BSTR", nullptr, true},
    {184, 179, "GetVoRecordRangeStartCell", Method, "", "BSTR", nullptr, true},
    {185, 180, "GetVoRecordRangeEndCell", Method, "", "BSTR", nullptr, true},
    {186, 181, "DeleteLinkToVoField", Method, "BSTR VoFieldName", "BOOL", nullptr, true},
    {187, 182, "ChToColStr", Method, "short col", "BSTR", nullptr, true},
    {188, 183, "ShowDlgOpenFile", Method, "BSTR lpFilePath; BSTR szFilters; BOOL bOpenOrSave", "BSTR", nullptr, true},
    {189, 184, "SetSingleRowSelection", Method, "BOOL m_bSingleRowSelection", "void", nullptr, true},
    {190, 185, "GetItemString", Method, "short nIndex; short nColumn", "BSTR", nullptr, true},
    {191, 186, "SetPrintMargin", Method, "short nLeft; short nTop; short nRight; short nBottom", "void", nullptr, true},
    {192, 187, "SetPrintLine", Method, "BOOL bPrintLine", "void", nullptr, true},
    {193, 188, "SetPrintPaperSize", Method, "short dmPaperSize; short nPaperHeight; short nPaperWidth", "void", nullptr, true},
    {194, 189, "FindNext", Method, "", "BOOL", nullptr, true},
    {195, 190, "FindPrevious", Method, "", "BOOL", nullptr, true},
    {196, 191, "FindLast", Method, "", "BOOL", nullptr, true},
    {197, 192, "HttpGetText", Method, "BSTR sURL", "BSTR", nullptr, true},
    {198, 193, "GetCellColor", Method, "short row; short col", "OLE_COLOR", nullptr, true},
    {199, 194, "AddNotPrintCell", Method, "short row; short col", "BOOL", nullptr, true},
    {200, 195, "DeleteAllNotPrintCell", Method, "", "BOOL", nullptr, true},
    {201, 196, "SetCellNumType", Method, "short row; short col; short nType; short nDotNum; BSTR sParam", "void", nullptr, true},
    {202, 197, "SetSupportNotPrint", Method, "BOOL bSupported", "BOOL", nullptr, true},
    {203, 198, "SetGroupRange", Method, "short nStartRow; short nEndRow", "BOOL", nullptr, true},
    {204, 199, "GetGroupRange", Method, "short* nStartRow; short* nEndRow", "BOOL", nullptr, true},
    {205, 200, "SetGroupPrintStyle", Method, "long nPrintStyle", "BOOL", nullptr, true},
    {206, 201, "GetGroupPrintStyle", Method, "", "long", nullptr, true},
    {207, 202, "SetCellURLScript", Method, "short row; short col; BSTR strScript; short nScriptType", "BOOL", nullptr, true},
    {208, 203, "SetCellURL", Method, "short row; short col; BSTR strURL; BSTR strTip", "BOOL", nullptr, true},
    {209, 204, "GetCellURL", Method, "short row; short col", "BSTR", nullptr, true},
    {210, 205, "GetCellURLScript", Method, "short row; short col", "BSTR", nullptr, true},
    {211, 206, "SetCellURLWindow", Method, "short row; short col; short nOpenIEType; short nOpenIEStyle; short nIETop; short nIELeft; short nIEHeight; short nIEWidth", "BOOL", nullptr, true},
    {212, 207, "GetCurRecordRow", Method, "", "short", nullptr, true},
    {213, 208, "PopupMenu", Method, "", "BOOL", nullptr, true},
    {214, 209, "AddMenu", Method, "BSTR strName; BSTR strScript; short nType", "BOOL", nullptr, true},
    {215, 210, "DeleteAllMenu", Method, "", "void", nullptr, true},
    {216, 211, "EnableMenu", Method, "BSTR strName; BOOL bEnabled", "BOOL", nullptr, true},
    {217, 212, "IsCellMerge", Method, "short row; short col", "BOOL", nullptr, true},
    {218, 213, "SetAutoAdjustTable", Method, "short bAutoRowColSize", "BOOL", nullptr, true},
    {219, 214, "GetCellTextHeight", Method, "short row; short col", "short", nullptr, true},
    {220, 215, "GetRowMaxHeight", Method, "short row", "short", nullptr, true},
    {221, 216, "SetPageBreak", Method, "short row; BOOL bBreakToNextPage", "BOOL", nullptr, true},
    {222, 217, "IsPageBreakRow", Method, "short row", "BOOL", nullptr, true},
    {223, 218, "RemoveAllPageBreak", Method, "", "void", nullptr, true},
    {224, 219, "SetPreviewOption", Method, "long Option", "void", nullptr, true},
    {225, 220, "GetCellFontName", Method, "short row; short col", "BSTR", nullptr, true},
    {226, 221, "GetCellFontSize", Method, "short row; short col", "short", nullptr, true},
    {227, 222, "SetAutoMerge", Method, "short nFromRow; short nEndRow; short nCol; long Option", "void", nullptr, true},
    {228, 223, "SetAutoMergeField", Method, "BSTR strFieldName; long Option", "void", nullptr, true},
    {229, 224, "IsNotPrintCell", Method, "short row; short col", "BOOL", nullptr, true},
    {230, 225, "PrintEscape", Method, "short nCommandID; BSTR strCommand; short nOption", "BOOL", nullptr, true},
    {231, 226, "AddComboxRow", Method, "BSTR strAliasName; BSTR strValue", "BOOL", nullptr, true},
    {232, 227, "GetComboxRowCount", Method, "BSTR strAliasName", "short", nullptr, true},
    {233, 228, "GetComboxColCount", Method, "BSTR strAliasName", "short", nullptr, true},
    {234, 229, "SetComboxColValue", Method, "BSTR strAliasName; short nRow; short nCol; BSTR strValue", "BOOL", nullptr, true},
    {235, 230, "GetComboxColValue", Method, "BSTR strAliasName; short nRow; short nCol", "BSTR", nullptr, true},
    {236, 231, "GetComboxIndex", Method, "BSTR strAliasName", "short", nullptr, true},
    {237, 232, "DeleteComboxAllRows", Method, "BSTR strAliasName", "BOOL", nullptr, true},
    {-552, kNoId, "AboutBox", Method, "", "void", nullptr, true},
    {kNoId, 51, "ThreadSetCell", Method, "VARIANT dbData", "void", nullptr, true},
};

// dispid, id on ILatrixDispatchEvents, name, parameters. An HWnd argument carries the grid
// window's id (GridWindowId), not a window handle.
constexpr VorlynEventRow kEvents[] = {
    {1, 1, "OnExitEdit", "short nRow; short nCol; BSTR sCellValue; BSTR sCellScript; BSTR sCellFormula; BSTR sLinkNode; BOOL* bMoveNextCell"},
    {2, 4, "OnFocusCell", "short row; short col; BSTR cellValue; BOOL* bFocusCell; BOOL* bEditCell; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {3, kNoId, "OnFileOpened", "BSTR sFileName; short nErrorNum; BSTR sErrorInfo"},
    {4, 10, "OnInPlaceButtonClicked", "short row; short col; BSTR sCellValue; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {5, 7, "OnKeyDown", "short nChar; short nRepCnt; short nFlags; BOOL* bVorlynCtrlDisposeKeyDown"},
    {6, 2, "OnExitAliasCellEdit", "short row; short col; BSTR AliasName; BSTR sCellValue; BOOL* bMoveNextCell"},
    {7, 3, "OnExitFieldCellEdit", "short row; short col; BSTR FieldName; BSTR FieldValue; BOOL* bMoveNextCell"},
    {8, 5, "OnFocusAliasCell", "short row; short col; BSTR AliasName; BSTR cellValue; BOOL* bFocusCell; BOOL* bEditCell; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {9, 6, "OnFocusFieldCell", "short row; short col; BSTR FieldName; BSTR FieldValue; short RecordID; BOOL* bFocusCell; BOOL* bEditCell; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {10, 11, "OnClickedAliasCellButton", "short row; short col; BSTR AliasName; BSTR cellValue; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {11, 12, "OnClickedFieldCellButton", "short row; short col; BSTR FieldName; BSTR FieldValue; short RecordID; long HWnd; short x; short y; short CellWidth; short CellHeight"},
    {12, kNoId, "OnImageClicked", "short row; short col; BSTR AliasName"},
    {13, kNoId, "OnChartClicked", "short row; short col; BSTR AliasName"},
    {14, 8, "OnKeyDownAliasCell", "short nChar; short nRepCnt; short nFlags; BSTR AliasName; BSTR sCellValue; BOOL* bVorlynCtrlDisposeKeyDown"},
    {15, 9, "OnKeyDownFieldCell", "short nChar; short nRepCnt; short nFlags; BSTR FieldName; BSTR FieldValue; short RecordID; BOOL* bVorlynCtrlDisposeKeyDown"},
    {16, 13, "OnInComboBoxChanged", "short nSelectIndex; short nRowCount; short nColCount"},
    {17, 14, "OnDblClick", "short row; short col"},
    {18, 15, "OnClick", "short row; short col"},
    {19, 16, "OnContextMenu", "short row; short col; long HWnd; short x; short y"},
    {20, 17, "OnAfterVOComplete", "short nVOFirstRow; short nVOLastRow; short nVOCount"},
};

// What untrusted code may not reach, by member name. The member table is to carry this mark on
// its rows; until then the list stays here, in one piece.
constexpr const char *kRefusedToUntrusted[] = {
    // Documents: opening, making or naming one would shed the report's mark.
    "FileName", "OpenDoc",
    // Files.
    "Save", "SaveAs", "OpenFileCell", "GetFileCell", "CloseFileCell", "SumDirFile", "SumDirFile2",
    "InsertCellImage", "ShowDlgOpenFile", "LoadLib", "RunLibFunction", "DefaultLibFileName",
    // The network and the desktop shell.
    "HttpGetText", "HttpGetFile", "HttpPost", "HttpPostSaveToFile", "HttpPutFile", "ShellExec", "ShellWeb",
    // The database.
    "ConnectionString", "DatabaseTableName", "DatabaseActive",
    // The clipboard.
    "EditCopy", "EditCut", "EditPaste",
};

} // namespace

std::span<const char *const> membersRefusedToUntrustedCode() { return kRefusedToUntrusted; }

bool refusedToUntrustedCode(QStringView member)
{
    for (const char *name : kRefusedToUntrusted)
        if (member == QLatin1String(name))
            return true;
    return false;
}

std::span<const VorlynEventRow> vorlynEvents() { return kEvents; }

std::span<const VorlynMemberRow> vorlynMembers()
{
    static const std::vector<VorlynMemberRow> rows = [] {
        std::vector<VorlynMemberRow> all;
        for (const VorlynPropertyRow &p : vorlynProperties())
            all.push_back(p.member);
        std::sort(all.begin(), all.end(), [](const VorlynMemberRow &a, const VorlynMemberRow &b) { return a.id < b.id; });
        all.insert(all.end(), std::begin(kMethods), std::end(kMethods));
        return all;
    }();
    return rows;
}

namespace {

com::InterfaceInfo membersOf(bool latrix)
{
    std::vector<com::MemberRow> rows;
    for (const VorlynMemberRow &m : vorlynMembers()) {
        const com::DispId id = latrix ? m.latrixId : m.id;
        if (id == kNoId)
            continue;
        const char *result = latrix && m.latrixResult ? m.latrixResult : m.result;
        rows.push_back(com::MemberRow{id, m.name, m.kind, m.params, result, m.listed});
    }
    return latrix ? com::InterfaceInfo::fromRows(ids::kLatrixDispatch, QStringLiteral("ILatrixDispatch"), rows)
                  : com::InterfaceInfo::fromRows(ids::kDVorlyn, QStringLiteral("_DVorlyn"), rows);
}

com::InterfaceInfo eventsOf(bool latrix)
{
    std::vector<com::MemberRow> rows;
    for (const VorlynEventRow &e : kEvents) {
        const com::DispId id = latrix ? e.latrixId : e.id;
        if (id != kNoId)
            rows.push_back(com::MemberRow{id, e.name, com::MemberKind::Method, e.params, "void", true});
    }
    return latrix ? com::InterfaceInfo::fromRows(ids::kLatrixEvents, QStringLiteral("ILatrixDispatchEvents"), rows)
                  : com::InterfaceInfo::fromRows(ids::kDVorlynEvents, QStringLiteral("_DVorlynEvents"), rows);
}

} // namespace

const com::InterfaceInfo &dVorlynInfo()
{
    static const com::InterfaceInfo info = membersOf(false);
    return info;
}

const com::InterfaceInfo &latrixDispatchInfo()
{
    static const com::InterfaceInfo info = membersOf(true);
    return info;
}

const com::InterfaceInfo &dVorlynEventsInfo()
{
    static const com::InterfaceInfo info = eventsOf(false);
    return info;
}

const com::InterfaceInfo &latrixEventsInfo()
{
    static const com::InterfaceInfo info = eventsOf(true);
    return info;
}

// --- The property table ---------------------------------------------------------------------------

// Builds the property table; a friend of the control and of the second object, whose values and
// mirrors it binds.
struct VorlynPropertyTable {
    using C = CVorlynCtrl;
    using L = LatrixDispatch;
    using Args = std::span<const com::Variant>;
    template <class T>
    using Traits = com::detail::ValueTraits<T>;
    template <auto Field>
    using ValueOf = std::remove_cvref_t<decltype(std::declval<C &>().*Field)>;

    template <class T>
    static const char *typeName()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "BOOL";
        else if constexpr (std::is_same_v<T, qint16>)
            return "short";
        else
            return "BSTR";
    }

    static void expectArgs(Args args, std::size_t count)
    {
        if (args.size() != count)
            throw com::ArgumentError{com::DISP_E_BADPARAMCOUNT, -1};
    }

    template <class T>
    static com::Signature getSignature()
    {
        return {{}, com::detail::paramTypeOf<T>()};
    }
    template <class T>
    static com::Signature putSignature()
    {
        return {{com::detail::paramTypeOf<T>()}, com::detail::resultTypeOf<void>()};
    }

    // _DVorlyn: the value the control keeps.
    template <auto Field>
    static void getValue(C &c, Args args, com::Variant *result)
    {
        expectArgs(args, 0);
        if (result)
            *result = Traits<ValueOf<Field>>::to(c.*Field);
    }
    // _DVorlyn: the value stored, what setting it does, the control modified.
    template <auto Field, void (*Apply)(C &)>
    static void putValue(C &c, Args args, com::Variant *result)
    {
        expectArgs(args, 1);
        c.*Field = com::detail::convertArgument<ValueOf<Field>>(args[0], 0);
        Apply(c);
        c.SetModifiedFlag();
        if (result)
            *result = com::Variant();
    }

    // ILatrixDispatch: the last value put through it; what it passes on to the control.
    template <com::DispId Id, class T>
    static void getMirror(L &l, Args args, com::Variant *result)
    {
        expectArgs(args, 0);
        if (result)
            *result = Traits<T>::to(l.mirrors_.contains(Id) ? Traits<T>::from(l.mirrors_.value(Id)) : T{});
    }
    template <com::DispId Id, class T, void (*Pass)(C &, const T &)>
    static void putMirror(L &l, Args args, com::Variant *result)
    {
        expectArgs(args, 1);
        const T value = com::detail::convertArgument<T>(args[0], 0);
        l.mirrors_.insert(Id, Traits<T>::to(value));
        Pass(*l.control(), value);
        if (result)
            *result = com::Variant();
    }

    // The grid's member, or its print set-up's (the print settings).
    template <class Owner, class T>
    static Owner memberOwner(T Owner::*);
    template <auto GridSet, class T>
    static void setOnGrid(C &c, const T &value)
    {
        if constexpr (std::is_same_v<decltype(memberOwner(GridSet)), GridPrintSetup>)
            (c.m_grid.printSetup().*GridSet)(value);
        else
            (c.m_grid.*GridSet)(value);
    }
    template <auto GridSet, auto Field>
    static void copyToGrid(C &c)
    {
        setOnGrid<GridSet>(c, c.*Field);
    }
    template <auto GridSet, class T>
    static void passToGrid(C &c, const T &value)
    {
        setOnGrid<GridSet>(c, value);
    }
    template <auto Set, class T>
    static void passToControl(C &c, const T &value)
    {
        (c.*Set)(value);
    }

    template <auto Field>
    static void exchangeValue(C &c, com::PropertyExchange &px, const VorlynPropertyRow &row)
    {
        using T = ValueOf<Field>;
        px.exchange(QString::fromLatin1(row.member.name), c.*Field, Traits<T>::from(row.defaultValue.converted(
                                                                          com::ParamType{Traits<T>::code, false}.varType())));
    }

    template <class T>
    static VorlynMemberRow memberRow(com::DispId id, com::DispId latrixId, const char *name)
    {
        return {id, latrixId, name, com::MemberKind::Property, "", typeName<T>(), nullptr, true};
    }

    template <com::DispId LatrixId, class T, void (*Pass)(C &, const T &)>
    static com::Binding<L> mirrorBinding()
    {
        if constexpr (LatrixId == kNoId)
            return {kNoId, nullptr, nullptr, {}, {}};
        else
            return {LatrixId, &getMirror<LatrixId, T>, &putMirror<LatrixId, T, Pass>, getSignature<T>(), putSignature<T>()};
    }

    // A property whose put stores the value and applies it; the grid's copy (toGrid) after a load.
    template <auto Field, void (*Apply)(C &), com::DispId LatrixId, void (*Pass)(C &, const ValueOf<Field> &)>
    static VorlynPropertyRow value(com::DispId id, const char *name, com::Variant defaultValue,
                                   void (*toGrid)(C &), bool afterOpen = false)
    {
        using T = ValueOf<Field>;
        return {memberRow<T>(id, LatrixId, name),
                {id, &getValue<Field>, &putValue<Field, Apply>, getSignature<T>(), putSignature<T>()},
                mirrorBinding<LatrixId, T, Pass>(),
                std::move(defaultValue),
                &exchangeValue<Field>,
                toGrid,
                afterOpen};
    }

    // A property the grid keeps a copy of, under the same meaning: a put through either interface
    // goes to the grid.
    template <auto Field, auto GridSet, com::DispId LatrixId>
    static VorlynPropertyRow gridValue(com::DispId id, const char *name, com::Variant defaultValue, bool afterOpen = false)
    {
        using T = ValueOf<Field>;
        return value<Field, &copyToGrid<GridSet, Field>, LatrixId, &passToGrid<GridSet, T>>(
            id, name, std::move(defaultValue), &copyToGrid<GridSet, Field>, afterOpen);
    }

    // A property with setters of its own on the control (Get, Put); a put through the second object
    // mirrors the value and passes it on (Pass).
    template <auto Get, auto Put, auto Field, com::DispId LatrixId, void (*Pass)(C &, const ValueOf<Field> &)>
    static VorlynPropertyRow custom(com::DispId id, const char *name, com::Variant defaultValue, void (*toGrid)(C &))
    {
        using T = ValueOf<Field>;
        return {memberRow<T>(id, LatrixId, name), com::bindProperty<Get, Put>(id), mirrorBinding<LatrixId, T, Pass>(),
                std::move(defaultValue), &exchangeValue<Field>, toGrid, false};
    }

    // What the second object's puts pass on beyond the grid.
    static void tableScript(C &c, const QString &script)
    {
        auto lock = c.m_grid.Lock();
        c.m_grid.table().setTableScript(script);
    }
    // A script set through the second object: set by untrusted code, it leaves the document untrusted.
    static void plantScript(C &c, const QString &script)
    {
        c.NotePlantedScript();
        tableScript(c, script);
    }
    static void ruler(C &c, const bool &on)
    {
        c.m_bRuler = on;
        c.m_grid.SetRuler(on);
        c.update();
    }
    // The table script runs in this object's own control, in a new engine of its own; unlike the
    // control's setter this one leaves the current engine connected.
    static void runStartScript(C &c, const bool &on)
    {
        c.m_grid.SetRunStartScript(on);
        const QString script = c.GetTableScript();
        if (on && !script.isEmpty())
            c.RunDocumentScript(script);
    }

    // The grid's copies after a load.
    static void scriptToGrid(C &c) { tableScript(c, c.m_strScript); }
    static void rulerToGrid(C &c) { c.m_grid.SetRuler(c.m_bRuler); }
    static void frozenToGrid(C &c) { c.m_grid.SetNotScrollCount(c.m_nNotScrollRows, c.m_nNotScrollCols); }
    static void bindingToGrid(C &c)
    {
        auto lock = c.m_grid.Lock();
        c.m_grid.table().setDataSource(c.m_strConnectionString, c.m_strDatabaseTableName);
        c.m_grid.table().setDatabaseActive(c.m_bDatabaseActive);
    }
    static void runStartScriptToGrid(C &c) { c.m_grid.SetRunStartScript(c.m_bRunStartScript); }

    // What a put through _DVorlyn does beyond storing the value.
    static void repaint(C &c) { c.update(); }
    static void frame(C &c)
    {
        c.m_grid.SetBorder3D(c.m_bBorder3D);
        c.PlaceGrid();
        c.update();
    }

    // Rows and Cols through the second object: the table takes the count first; the mirror and
    // the control keep it only when it did.
    template <bool Rows>
    static void putCount(L &l, Args args, com::Variant *result)
    {
        expectArgs(args, 1);
        const qint16 count = com::detail::convertArgument<qint16>(args[0], 0);
        C &c = *l.control();
        if (!(Rows ? members::SetRows(c.m_grid, count) : members::SetCols(c.m_grid, count)))
            throw com::Exception(com::E_INVALIDARG, QStringLiteral("%1 cannot be %2").arg(Rows ? "Rows" : "Cols").arg(count));
        l.mirrors_.insert(Rows ? kLatrixRows : kLatrixCols, com::Variant(count));
        (Rows ? c.m_nRows : c.m_nCols) = count;
        if (result)
            *result = com::Variant();
    }
    static constexpr com::DispId kLatrixRows = 21;
    static constexpr com::DispId kLatrixCols = 22;

    // The frozen counts behind a Boolean type on the second object: a get tells whether any row
    // (column) is frozen; its put (LatrixDispatch::invoke) takes the number given.
    template <com::DispId Id>
    static void getFrozen(L &l, Args args, com::Variant *result)
    {
        expectArgs(args, 0);
        if (result)
            *result = com::Variant(l.mirrors_.value(Id, com::Variant(qint32(0))).i4() != 0);
    }
    template <auto Get, auto Put, auto Field, com::DispId Id>
    static VorlynPropertyRow frozen(const char *name)
    {
        return {{Id, Id, name, com::MemberKind::Property, "", "short", "BOOL", true},
                com::bindProperty<Get, Put>(Id),
                {Id, &getFrozen<Id>, nullptr, getSignature<bool>(), {}},
                com::Variant(qint16(0)),
                &exchangeValue<Field>,
                &frozenToGrid,
                false};
    }

    static void exchangeFont(C &c, com::PropertyExchange &px, const VorlynPropertyRow &) { c.ExchangeDefaultFont(px); }

    static std::vector<VorlynPropertyRow> build()
    {
        using com::Variant;
        using G = CTableCtrl;
        using P = GridPrintSetup;
        const QString none;
        // The properties in the order the host's bag keeps them.
        return {
            custom<&C::GetFileName, &C::SetFileName, &C::m_strFileName, 5, &passToControl<&C::SetFileName, QString>>(
                1, "FileName", Variant(none), nullptr),
            custom<&C::GetScript, &C::SetScript, &C::m_strScript, 9, &plantScript>(9, "Script", Variant(none),
                                                                                   &scriptToGrid),
            value<&C::m_bCanSizeRow, &repaint, kNoId, nullptr>(2, "CanSizeRow", Variant(true), nullptr),
            value<&C::m_bCanSizeCol, &repaint, kNoId, nullptr>(3, "CanSizeCol", Variant(true), nullptr),
            custom<&C::GetRuler, &C::SetRuler, &C::m_bRuler, 10, &ruler>(4, "Ruler", Variant(true), &rulerToGrid),
            {memberRow<qint16>(5, kLatrixRows, "Rows"), com::bindProperty<&C::GetRows, &C::SetRows>(5),
             {kLatrixRows, &getMirror<kLatrixRows, qint16>, &putCount<true>, getSignature<qint16>(), putSignature<qint16>()},
             Variant(qint16(20)), &exchangeValue<&C::m_nRows>, nullptr, false},
            {memberRow<qint16>(6, kLatrixCols, "Cols"), com::bindProperty<&C::GetCols, &C::SetCols>(6),
             {kLatrixCols, &getMirror<kLatrixCols, qint16>, &putCount<false>, getSignature<qint16>(), putSignature<qint16>()},
             Variant(qint16(10)), &exchangeValue<&C::m_nCols>, nullptr, false},
            frozen<&C::GetNotScrollRows, &C::SetNotScrollRows, &C::m_nNotScrollRows, 7>("NotScrollRows"),
            frozen<&C::GetNotScrollCols, &C::SetNotScrollCols, &C::m_nNotScrollCols, 8>("NotScrollCols"),
            gridValue<&C::m_bPrintVorlynBackColor, &P::SetPrintVorlynBackColor, 16>(18, "PrintVorlynBackColor", Variant(false), true),
            gridValue<&C::m_bPrintCellBackColor, &P::SetPrintCellBackColor, 23>(10, "PrintCellBackColor", Variant(true), true),
            gridValue<&C::m_bFixedCellSelect, &G::SetFixedCellSelect, 4>(11, "FixedCellSelect", Variant(false), true),
            gridValue<&C::m_bMultiSelect, &G::SetMultiSelect, 6>(12, "MultiSelect", Variant(false), true),
            gridValue<&C::m_strPrintHeaderText, &P::SetPrintHeaderText, 11>(13, "PrintHeaderText", Variant(none), true),
            gridValue<&C::m_strPrintFooterText, &P::SetPrintFooterText, 13>(15, "PrintFooterText", Variant(none), true),
            gridValue<&C::m_bPrintHeaderLine, &P::SetPrintHeaderLine, 12>(14, "PrintHeaderLine", Variant(false), true),
            gridValue<&C::m_bPrintFooterLine, &P::SetPrintFooterLine, 14>(16, "PrintFooterLine", Variant(false), true),
            gridValue<&C::m_bPrintPageNo, &P::SetPrintPageNo, 15>(17, "PrintPageNo", Variant(false), true),
            // An opened report prints in portrait and unscaled until the host sets these again.
            gridValue<&C::m_bPrintDirectH, &P::SetPrintDirectH, 24>(26, "PrintDirectH", Variant(false)),
            gridValue<&C::m_bPrintFullPage, &P::SetPrintFullPage, 25>(27, "PrintFullPage", Variant(false)),
            custom<&C::GetConnectionString, &C::SetConnectionString, &C::m_strConnectionString, 1,
                   &passToControl<&C::SetConnectionString, QString>>(20, "ConnectionString", Variant(none), &bindingToGrid),
            custom<&C::GetDatabaseTableName, &C::SetDatabaseTableName, &C::m_strDatabaseTableName, 2,
                   &passToControl<&C::SetDatabaseTableName, QString>>(21, "DatabaseTableName", Variant(none), &bindingToGrid),
            custom<&C::GetDatabaseActive, &C::SetDatabaseActive, &C::m_bDatabaseActive, 3,
                   &passToControl<&C::SetDatabaseActive, bool>>(19, "DatabaseActive", Variant(false), &bindingToGrid),
            value<&C::m_bBorder3D, &frame, 17, &passToGrid<&G::SetBorder3D, bool>>(
                22, "Border3D", Variant(true), &copyToGrid<&G::SetBorder3D, &C::m_bBorder3D>),
            custom<&C::GetRunStartScript, &C::SetRunStartScript, &C::m_bRunStartScript, 18, &runStartScript>(
                24, "RunStartScript", Variant(true), &runStartScriptToGrid),
            gridValue<&C::m_bReadOnly, &G::SetReadOnly, 19>(23, "ReadOnly", Variant(false)),
            // Nothing loads the library: LoadLib accepts it and does nothing.
            gridValue<&C::m_strDefaultLibFileName, &G::SetDefaultLibFileName, 20>(25, "DefaultLibFileName", Variant(none)),
            gridValue<&C::m_nFocusCellShape, &G::SetFocusCellShape, 26>(28, "FocusCellShape", Variant(qint16(0))),
            // The second object reads Nothing.
            {{30, 27, "DefaultFont", com::MemberKind::Property, "", "IFontDisp*", nullptr, true},
             com::bindProperty<&C::GetDefaultFont, &C::SetDefaultFont>(30),
             com::bindProperty<&L::GetDefaultFont, &L::SetDefaultFont>(27),
             Variant(),
             &exchangeFont,
             nullptr,
             false},
            {{29, kNoId, "Vorlyn", com::MemberKind::PropertyGetOnly, "", "IDispatch*", nullptr, false},
             com::bindProperty<&C::GetVorlyn>(29),
             {kNoId, nullptr, nullptr, {}, {}},
             Variant(),
             nullptr,
             nullptr,
             false},
        };
    }
};

std::span<const VorlynPropertyRow> vorlynProperties()
{
    static const std::vector<VorlynPropertyRow> rows = VorlynPropertyTable::build();
    return rows;
}

} // namespace vorlyn
