// The automation surface of the report control as data: every member of _DVorlyn with its dispatch
// id there and on ILatrixDispatch, kind, parameters and result, and the events of _DVorlynEvents and
// ILatrixDispatchEvents. Hosts and scripts bind to these ids and names late; they never change. The
// ids of _DVorlyn are the constants the hosts include (VorlynDispIds.h).
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynIds.h"
#include "reportcontrol/interface/VorlynDispIds.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridPrintSetup.h"
#include "reportcontrol/grid/window/GridFormulas.h"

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
    {dispid::PrintPreview, 58, "PrintPreview", Method, "", "BOOL", nullptr, true},
    {dispid::InsertRow, 44, "InsertRow", Method, "short row", "short", nullptr, true},
    {dispid::SetCell, 28, "SetCell", Method, "short row; short col; BSTR cellStr", "BOOL", nullptr, true},
    {dispid::GetCell, 29, "GetCell", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::SetCellColor, 30, "SetCellColor", Method, "short row; short col; OLE_COLOR nColor", "BOOL", nullptr, true},
    {dispid::SetCellBkColor, 31, "SetCellBkColor", Method, "short row; short col; OLE_COLOR nColor", "BOOL", nullptr, true},
    {dispid::GetRowCount, 32, "GetRowCount", Method, "", "short", nullptr, true},
    {dispid::GetColCount, 33, "GetColCount", Method, "", "short", nullptr, true},
    {dispid::ShellExec, 34, "ShellExec", Method, "BSTR exeFileName; BSTR sParam", "BOOL", nullptr, true},
    {dispid::ShellWeb, 35, "ShellWeb", Method, "BSTR webHost", "BOOL", nullptr, true},
    {dispid::OpenDoc, 36, "OpenDoc", Method, "BSTR FileName", "BOOL", nullptr, true},
    {dispid::GetCurFileName, 37, "GetCurFileName", Method, "", "BSTR", nullptr, true},
    {dispid::GetCurRow, 38, "GetCurRow", Method, "", "short", nullptr, true},
    {dispid::GetCurCol, 39, "GetCurCol", Method, "", "short", nullptr, true},
    {dispid::OpenFileCell, 40, "OpenFileCell", Method, "BSTR FileName", "BOOL", nullptr, true},
    {dispid::GetFileCell, 41, "GetFileCell", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::CloseFileCell, 42, "CloseFileCell", Method, "", "BOOL", nullptr, true},
    {dispid::RunCellScript, 43, "RunCellScript", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::SumDirFile, 45, "SumDirFile", Method, "BSTR sRootDir; BSTR voFileName; short nRow; short nCol", "BSTR", nullptr, true},
    {dispid::SumDirFile2, 46, "SumDirFile2", Method, "BSTR sRootDir; BSTR voFileName; BSTR sRowCol", "BSTR", nullptr, true},
    {dispid::SetCellFromDB, 47, "SetCellFromDB", Method, "short row; short col; BSTR cellStr", "BOOL", nullptr, true},
    {dispid::AppendRow, 48, "AppendRow", Method, "", "void", nullptr, true},
    {dispid::InsertCol, 50, "InsertCol", Method, "short col", "short", nullptr, true},
    {dispid::Redraw, 49, "Redraw", Method, "", "void", nullptr, true},
    {dispid::Print, 57, "Print", Method, "BOOL bDisplayDlg", "void", nullptr, true},
    {dispid::InsertCellImage, 91, "InsertCellImage", Method, "short nRow; short nCol; BSTR ImageName; short nDisplayType", "void", nullptr, true},
    {dispid::InsertCellChart, 92, "InsertCellChart", Method, "short nRow; short nCol; short nChartType", "void", nullptr, true},
    {dispid::SetCellScript, 93, "SetCellScript", Method, "short row; short col; BSTR sScript", "BOOL", nullptr, true},
    {dispid::GetCellScript, 94, "GetCellScript", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::MergeCells, 95, "MergeCells", Method, "short FromRow; short FromCol; short ToRow; short ToCol", "void", nullptr, true},
    {dispid::MergeSelectedRange, 96, "MergeSelectedRange", Method, "", "void", nullptr, true},
    {dispid::SetTableBkColor, 97, "SetTableBkColor", Method, "OLE_COLOR nColor", "void", nullptr, true},
    {dispid::SetCellFinancialDetail, 98, "SetCellFinancialDetail", Method, "short row; short col", "void", nullptr, true},
    {dispid::SetCellFinancialHead, 99, "SetCellFinancialHead", Method, "short row; short col", "void", nullptr, true},
    {dispid::SetCellFinancialMoneyUp, 100, "SetCellFinancialMoneyUp", Method, "short row; short col", "void", nullptr, true},
    {dispid::SetCellFormula, 101, "SetCellFormula", Method, "short row; short col; BSTR sFormula", "void", nullptr, true},
    {dispid::GetCellFormula, 102, "GetCellFormula", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::Save, 103, "Save", Method, "", "BOOL", nullptr, true},
    {dispid::SaveAs, 104, "SaveAs", Method, "BSTR voFileName", "BOOL", nullptr, true},
    {dispid::SetTableScript, 105, "SetTableScript", Method, "BSTR sScript", "BOOL", nullptr, true},
    {dispid::GetTableScript, 106, "GetTableScript", Method, "", "BSTR", nullptr, true},
    {dispid::CreateTable, 140, "CreateTable", Method, "short nRows; short nCols", "BOOL", nullptr, true},
    {dispid::DeleteRow, 107, "DeleteRow", Method, "short row", "BOOL", nullptr, true},
    {dispid::DeleteCol, 108, "DeleteCol", Method, "short col", "BOOL", nullptr, true},
    {dispid::SetCellEnable, 109, "SetCellEnable", Method, "short minRow; short minCol; short maxRow; short maxCol; BOOL bEnable", "BOOL", nullptr, true},
    {dispid::SetCellFixed, 110, "SetCellFixed", Method, "short minRow; short minCol; short maxRow; short maxCol; BOOL bFixed", "BOOL", nullptr, true},
    {dispid::ChRowColStr, 59, "ChRowColStr", Method, "short nRow; short nCol", "BSTR", nullptr, true},
    {dispid::ChToRowCol, 60, "ChToRowCol", Method, "BSTR sRowCol; short* nRow; short* nCol", "BOOL", nullptr, true},
    {dispid::AddCellLinkNode, 111, "AddCellLinkNode", Method, "short nRow; short nCol; short nFatherRow; short nFatherCol; BOOL bAdd", "BOOL", nullptr, true},
    {dispid::DelCellFinancial, 112, "DelCellFinancial", Method, "short nRow; short nCol", "void", "BOOL", true},
    {dispid::SetCellReadOnly, 114, "SetCellReadOnly", Method, "short nRow; short nCol; BOOL bReadOnly", "BOOL", nullptr, true},
    {dispid::GetCellMask, 115, "GetCellMask", Method, "short nRow; short nCol", "BSTR", nullptr, true},
    {dispid::SetCellMask, 116, "SetCellMask", Method, "short nRow; short nCol; BSTR sMask", "BOOL", nullptr, true},
    {dispid::SetCellFocus, 61, "SetCellFocus", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::ClickedInCellPlaceButton, kNoId, "ClickedInCellPlaceButton", Method, "", "BOOL", nullptr, true},
    {dispid::GetCell2, 62, "GetCell2", Method, "BSTR strRowCol", "BSTR", nullptr, true},
    {dispid::SetCell2, 63, "SetCell2", Method, "BSTR strRowCol; BSTR cellStr", "BOOL", nullptr, true},
    {dispid::GetAliasCell, 65, "GetAliasCell", Method, "BSTR sCellAlias", "BSTR", nullptr, true},
    {dispid::SetAliasCell, 66, "SetAliasCell", Method, "BSTR sCellAlias; BSTR sCellValue", "BOOL", nullptr, true},
    {dispid::IsRecordCell, 69, "IsRecordCell", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::GetRecordCount, 67, "GetRecordCount", Method, "", "short", nullptr, true},
    {dispid::GetFieldCount, 68, "GetFieldCount", Method, "", "short", nullptr, true},
    {dispid::IsBof, 70, "IsBof", Method, "", "BOOL", nullptr, true},
    {dispid::IsEof, 71, "IsEof", Method, "", "BOOL", nullptr, true},
    {dispid::GetFieldName, 72, "GetFieldName", Method, "short Index", "BSTR", nullptr, true},
    {dispid::GetFieldValue, 73, "GetFieldValue", Method, "BSTR sFieldName", "BSTR", nullptr, true},
    {dispid::SetFieldValue, 74, "SetFieldValue", Method, "BSTR sFieldName; BSTR sCellValue", "BOOL", nullptr, true},
    {dispid::MoveFirst, 54, "MoveFirst", Method, "", "BOOL", nullptr, true},
    {dispid::MoveNext, 52, "MoveNext", Method, "", "BOOL", nullptr, true},
    {dispid::MovePrev, 53, "MovePrev", Method, "", "BOOL", nullptr, true},
    {dispid::MoveLast, 55, "MoveLast", Method, "", "BOOL", nullptr, true},
    {dispid::AppendRecord, 75, "AppendRecord", Method, "", "BOOL", nullptr, true},
    {dispid::DeleteRecord, 76, "DeleteRecord", Method, "", "BOOL", nullptr, true},
    {dispid::FindFirst, 77, "FindFirst", Method, "BSTR sFind", "BOOL", nullptr, true},
    {dispid::InsertRecord, 78, "InsertRecord", Method, "", "BOOL", nullptr, true},
    {dispid::SetColHeader, 79, "SetColHeader", Method, "short col; BSTR sColHeader", "BOOL", nullptr, true},
    {dispid::AddCellAlias, 80, "AddCellAlias", Method, "BSTR strRowCol; BSTR strCellAliasName; BSTR strAliasDemo", "BOOL", nullptr, true},
    {dispid::GetCellAlias, 64, "GetCellAlias", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::DeleteCellAlias, 81, "DeleteCellAlias", Method, "BSTR strCellAliasName", "BOOL", nullptr, true},
    {dispid::SetVoRecordRange, 82, "SetVoRecordRange", Method, "BSTR strStartRowCol; BSTR strEndRowCol", "BOOL", nullptr, true},
    {dispid::AddFieldName, 83, "AddFieldName", Method, "short nCol; BSTR strFieldName; BSTR strFieldDemo", "BOOL", nullptr, true},
    {dispid::DeleteFieldName, 84, "DeleteFieldName", Method, "BSTR strFieldName", "BOOL", nullptr, true},
    {dispid::SetAliasCellTransParent, 85, "SetAliasCellTransParent", Method, "BSTR strCellAliasName", "BOOL", nullptr, true},
    {dispid::SetCellTransParent, 86, "SetCellTransParent", Method, "BSTR strRowCol", "BOOL", nullptr, true},
    {dispid::SetCellTransParent1, 87, "SetCellTransParent1", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::EditCellAlias, 88, "EditCellAlias", Method, "BSTR strCellAliasName; BSTR strNewCellAliasName", "BOOL", nullptr, true},
    {dispid::EditFieldName, 89, "EditFieldName", Method, "BSTR strFieldName; BSTR strNewFieldName", "BOOL", nullptr, true},
    {dispid::Update, 56, "Update", Method, "", "BOOL", nullptr, true},
    {dispid::GetCellRect, kNoId, "GetCellRect", Method, "short row; short col; short* x; short* y; short* width; short* height", "BOOL", nullptr, true},
    {dispid::ADOFieldLinkToVoField, 120, "ADOFieldLinkToVoField", Method, "BSTR ADOFieldName; BSTR VoFieldName", "BOOL", nullptr, true},
    {dispid::MoveTo, kNoId, "MoveTo", Method, "short nRecordID", "BOOL", nullptr, true},
    {dispid::UnMergedCell, 117, "UnMergedCell", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::UnMergedAliasCell, 118, "UnMergedAliasCell", Method, "BSTR sAliasName", "BOOL", nullptr, true},
    {dispid::GetCellType, 119, "GetCellType", Method, "short row; short col", "short", nullptr, true},
    {dispid::SetCellRightLineWidth, 121, "SetCellRightLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {dispid::SetCellRightLineColor, 122, "SetCellRightLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {dispid::SetCellBottomLineWidth, 123, "SetCellBottomLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {dispid::SetCellBottomLineColor, 124, "SetCellBottomLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {dispid::SetCellLineWidth, 125, "SetCellLineWidth", Method, "short row; short col; short width", "BOOL", nullptr, true},
    {dispid::SetCellLineColor, 126, "SetCellLineColor", Method, "short row; short col; OLE_COLOR color", "BOOL", nullptr, true},
    {dispid::RunLibFunction, 127, "RunLibFunction", Method, "BSTR sFunctionName", "BOOL", nullptr, true},
    {dispid::SetRangeBorder, 130, "SetRangeBorder", Method, "BSTR sStartRowCol; BSTR sEndRowCol; short nType", "BOOL", nullptr, true},
    {dispid::SetCellAlign, 128, "SetCellAlign", Method, "short row; short col; short Align", "BOOL", nullptr, true},
    {dispid::LoadLib, 129, "LoadLib", Method, "BSTR sLibFileName", "BOOL", nullptr, true},
    {dispid::GetSelectRange, 131, "GetSelectRange", Method, "BSTR* spStartRowCol; BSTR* spEndRowCol", "BOOL", nullptr, true},
    {dispid::GetSelectStartCell, 132, "GetSelectStartCell", Method, "", "BSTR", nullptr, true},
    {dispid::GetSelectEndCell, 133, "GetSelectEndCell", Method, "", "BSTR", nullptr, true},
    {dispid::AddLinkChartCell, 134, "AddLinkChartCell", Method, "BSTR sChartCell; BSTR sLinkChartCell; BSTR sDisplayLable", "BOOL", nullptr, true},
    {dispid::CalcFormula, 135, "CalcFormula", Method, "BSTR sFormula", "double", nullptr, true},
    {dispid::DeleteLinkChartCell, 136, "DeleteLinkChartCell", Method, "BSTR sChartCell; BSTR sLinkChartCell", "BOOL", nullptr, true},
    {dispid::GetChartLinkCells, 137, "GetChartLinkCells", Method, "BSTR sChartCell", "BSTR", nullptr, true},
    {dispid::EditLinkChartCellLable, 138, "EditLinkChartCellLable", Method, "BSTR sChartCell; BSTR sLinkChartCell; BSTR sDisplayLable", "BOOL", nullptr, true},
    {dispid::SetPrintZoom, 139, "SetPrintZoom", Method, "short nPrintZoomPerNum", "BOOL", nullptr, true},
    {dispid::SetCellFont, 141, "SetCellFont", Method, "short row; short col; BSTR sFontName; short nSize", "BOOL", nullptr, true},
    {dispid::SetCellFontStyle, 142, "SetCellFontStyle", Method, "short row; short col; short nStyle", "BOOL", nullptr, true},
    {dispid::GetAliasRowColStr, 143, "GetAliasRowColStr", Method, "BSTR sAliasName", "BSTR", nullptr, true},
    {dispid::HttpGetFile, 144, "HttpGetFile", Method, "BSTR sURL; BSTR sSaveFile", "BOOL", nullptr, true},
    {dispid::HttpPost, 145, "HttpPost", Method, "BSTR sURL; BSTR sFormData", "BSTR", nullptr, true},
    {dispid::HttpPostSaveToFile, 146, "HttpPostSaveToFile", Method, "BSTR sURL; BSTR sFormData; BSTR sSaveFileName", "BOOL", nullptr, true},
    {dispid::HttpPutFile, 147, "HttpPutFile", Method, "BSTR sLocalFile; BSTR sHost; BSTR sHostFileName", "BOOL", nullptr, true},
    {dispid::RunScript, 113, "RunScript", Method, "BSTR sScript", "BOOL", nullptr, true},
    {dispid::GetFieldCol, 148, "GetFieldCol", Method, "BSTR sFieldName", "short", nullptr, true},
    {dispid::GetColWidth, 149, "GetColWidth", Method, "short nCol", "short", nullptr, true},
    {dispid::SetColWidth, 150, "SetColWidth", Method, "short nCol; short nNewWidth", "void", nullptr, true},
    {dispid::GetRowHeight, 151, "GetRowHeight", Method, "short nRow", "short", nullptr, true},
    {dispid::SetRowHeight, 152, "SetRowHeight", Method, "short nRow; short nNewHeight", "void", nullptr, true},
    {dispid::AddInCellListButton, 153, "AddInCellListButton", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::DeleteInCellListButton, 154, "DeleteInCellListButton", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::SetCellType, 155, "SetCellType", Method, "short row; short col; short nType", "BOOL", nullptr, true},
    {dispid::EditCopy, 156, "EditCopy", Method, "", "void", nullptr, true},
    {dispid::EditCut, 157, "EditCut", Method, "", "void", nullptr, true},
    {dispid::EditPaste, 158, "EditPaste", Method, "", "void", nullptr, true},
    {dispid::ChToRow, 159, "ChToRow", Method, "BSTR sRowCol", "short", nullptr, true},
    {dispid::ChToCol, 160, "ChToCol", Method, "BSTR sRowCol", "short", nullptr, true},
    {dispid::ShowDlgColor, 161, "ShowDlgColor", Method, "OLE_COLOR defColor", "OLE_COLOR", nullptr, true},
    {dispid::ShowDlgFont, 162, "ShowDlgFont", Method, "BSTR sFontName; short nFontSize; OLE_COLOR cFontColor", "BOOL", nullptr, true},
    {dispid::GetDlgFontName, 163, "GetDlgFontName", Method, "", "BSTR", nullptr, true},
    {dispid::GetDlgFontSize, 164, "GetDlgFontSize", Method, "", "short", nullptr, true},
    {dispid::GetDlgFontColor, 167, "GetDlgFontColor", Method, "", "OLE_COLOR", nullptr, true},
    {dispid::GetDlgFontBold, 165, "GetDlgFontBold", Method, "", "BOOL", nullptr, true},
    {dispid::GetSystemAllFontName, 166, "GetSystemAllFontName", Method, "", "BSTR", nullptr, true},
    {dispid::GetTableBkColor, 168, "GetTableBkColor", Method, "", "OLE_COLOR", nullptr, true},
    {dispid::GetCellBkColor, 169, "GetCellBkColor", Method, "short row; short col", "OLE_COLOR", nullptr, true},
    {dispid::GetCellFontStyle, 170, "GetCellFontStyle", Method, "short row; short col", "short", nullptr, true},
    {dispid::GetCellFixed, 171, "GetCellFixed", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::ImportXML, 172, "ImportXML", Method, "BSTR lpXML", "BOOL", nullptr, true},
    {dispid::ExportXML, 173, "ExportXML", Method, "short nExportType", "BSTR", nullptr, true},
    {dispid::RunWebScriptFunc, 174, "RunWebScriptFunc", Method, "BSTR strFunctionName; BSTR strParam", "BOOL", nullptr, true},
    {dispid::GetAliasCount, 175, "GetAliasCount", Method, "", "short", nullptr, true},
    {dispid::GetAliasName, 176, "GetAliasName", Method, "short Index", "BSTR", nullptr, true},
    {dispid::GetAliasRowCol, 177, "GetAliasRowCol", Method, "short Index", "BSTR", nullptr, true},
    {dispid::GetFieldColStr, 178, "GetFieldColStr", Method, "short Index", "BSTR", nullptr, true},
    {dispid::GetVoRecordRangeStartCell, 179, "GetVoRecordRangeStartCell", Method, "", "BSTR", nullptr, true},
    {dispid::GetVoRecordRangeEndCell, 180, "GetVoRecordRangeEndCell", Method, "", "BSTR", nullptr, true},
    {dispid::DeleteLinkToVoField, 181, "DeleteLinkToVoField", Method, "BSTR VoFieldName", "BOOL", nullptr, true},
    {dispid::ChToColStr, 182, "ChToColStr", Method, "short col", "BSTR", nullptr, true},
    {dispid::ShowDlgOpenFile, 183, "ShowDlgOpenFile", Method, "BSTR lpFilePath; BSTR szFilters; BOOL bOpenOrSave", "BSTR", nullptr, true},
    {dispid::SetSingleRowSelection, 184, "SetSingleRowSelection", Method, "BOOL m_bSingleRowSelection", "void", nullptr, true},
    {dispid::GetItemString, 185, "GetItemString", Method, "short nIndex; short nColumn", "BSTR", nullptr, true},
    {dispid::SetPrintMargin, 186, "SetPrintMargin", Method, "short nLeft; short nTop; short nRight; short nBottom", "void", nullptr, true},
    {dispid::SetPrintLine, 187, "SetPrintLine", Method, "BOOL bPrintLine", "void", nullptr, true},
    {dispid::SetPrintPaperSize, 188, "SetPrintPaperSize", Method, "short dmPaperSize; short nPaperHeight; short nPaperWidth", "void", nullptr, true},
    {dispid::FindNext, 189, "FindNext", Method, "", "BOOL", nullptr, true},
    {dispid::FindPrevious, 190, "FindPrevious", Method, "", "BOOL", nullptr, true},
    {dispid::FindLast, 191, "FindLast", Method, "", "BOOL", nullptr, true},
    {dispid::HttpGetText, 192, "HttpGetText", Method, "BSTR sURL", "BSTR", nullptr, true},
    {dispid::GetCellColor, 193, "GetCellColor", Method, "short row; short col", "OLE_COLOR", nullptr, true},
    {dispid::AddNotPrintCell, 194, "AddNotPrintCell", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::DeleteAllNotPrintCell, 195, "DeleteAllNotPrintCell", Method, "", "BOOL", nullptr, true},
    {dispid::SetCellNumType, 196, "SetCellNumType", Method, "short row; short col; short nType; short nDotNum; BSTR sParam", "void", nullptr, true},
    {dispid::SetSupportNotPrint, 197, "SetSupportNotPrint", Method, "BOOL bSupported", "BOOL", nullptr, true},
    {dispid::SetGroupRange, 198, "SetGroupRange", Method, "short nStartRow; short nEndRow", "BOOL", nullptr, true},
    {dispid::GetGroupRange, 199, "GetGroupRange", Method, "short* nStartRow; short* nEndRow", "BOOL", nullptr, true},
    {dispid::SetGroupPrintStyle, 200, "SetGroupPrintStyle", Method, "long nPrintStyle", "BOOL", nullptr, true},
    {dispid::GetGroupPrintStyle, 201, "GetGroupPrintStyle", Method, "", "long", nullptr, true},
    {dispid::SetCellURLScript, 202, "SetCellURLScript", Method, "short row; short col; BSTR strScript; short nScriptType", "BOOL", nullptr, true},
    {dispid::SetCellURL, 203, "SetCellURL", Method, "short row; short col; BSTR strURL; BSTR strTip", "BOOL", nullptr, true},
    {dispid::GetCellURL, 204, "GetCellURL", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::GetCellURLScript, 205, "GetCellURLScript", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::SetCellURLWindow, 206, "SetCellURLWindow", Method, "short row; short col; short nOpenIEType; short nOpenIEStyle; short nIETop; short nIELeft; short nIEHeight; short nIEWidth", "BOOL", nullptr, true},
    {dispid::GetCurRecordRow, 207, "GetCurRecordRow", Method, "", "short", nullptr, true},
    {dispid::PopupMenu, 208, "PopupMenu", Method, "", "BOOL", nullptr, true},
    {dispid::AddMenu, 209, "AddMenu", Method, "BSTR strName; BSTR strScript; short nType", "BOOL", nullptr, true},
    {dispid::DeleteAllMenu, 210, "DeleteAllMenu", Method, "", "void", nullptr, true},
    {dispid::EnableMenu, 211, "EnableMenu", Method, "BSTR strName; BOOL bEnabled", "BOOL", nullptr, true},
    {dispid::IsCellMerge, 212, "IsCellMerge", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::SetAutoAdjustTable, 213, "SetAutoAdjustTable", Method, "short bAutoRowColSize", "BOOL", nullptr, true},
    {dispid::GetCellTextHeight, 214, "GetCellTextHeight", Method, "short row; short col", "short", nullptr, true},
    {dispid::GetRowMaxHeight, 215, "GetRowMaxHeight", Method, "short row", "short", nullptr, true},
    {dispid::SetPageBreak, 216, "SetPageBreak", Method, "short row; BOOL bBreakToNextPage", "BOOL", nullptr, true},
    {dispid::IsPageBreakRow, 217, "IsPageBreakRow", Method, "short row", "BOOL", nullptr, true},
    {dispid::RemoveAllPageBreak, 218, "RemoveAllPageBreak", Method, "", "void", nullptr, true},
    {dispid::SetPreviewOption, 219, "SetPreviewOption", Method, "long Option", "void", nullptr, true},
    {dispid::GetCellFontName, 220, "GetCellFontName", Method, "short row; short col", "BSTR", nullptr, true},
    {dispid::GetCellFontSize, 221, "GetCellFontSize", Method, "short row; short col", "short", nullptr, true},
    {dispid::SetAutoMerge, 222, "SetAutoMerge", Method, "short nFromRow; short nEndRow; short nCol; long Option", "void", nullptr, true},
    {dispid::SetAutoMergeField, 223, "SetAutoMergeField", Method, "BSTR strFieldName; long Option", "void", nullptr, true},
    {dispid::IsNotPrintCell, 224, "IsNotPrintCell", Method, "short row; short col", "BOOL", nullptr, true},
    {dispid::PrintEscape, 225, "PrintEscape", Method, "short nCommandID; BSTR strCommand; short nOption", "BOOL", nullptr, true},
    {dispid::AddComboxRow, 226, "AddComboxRow", Method, "BSTR strAliasName; BSTR strValue", "BOOL", nullptr, true},
    {dispid::GetComboxRowCount, 227, "GetComboxRowCount", Method, "BSTR strAliasName", "short", nullptr, true},
    {dispid::GetComboxColCount, 228, "GetComboxColCount", Method, "BSTR strAliasName", "short", nullptr, true},
    {dispid::SetComboxColValue, 229, "SetComboxColValue", Method, "BSTR strAliasName; short nRow; short nCol; BSTR strValue", "BOOL", nullptr, true},
    {dispid::GetComboxColValue, 230, "GetComboxColValue", Method, "BSTR strAliasName; short nRow; short nCol", "BSTR", nullptr, true},
    {dispid::GetComboxIndex, 231, "GetComboxIndex", Method, "BSTR strAliasName", "short", nullptr, true},
    {dispid::DeleteComboxAllRows, 232, "DeleteComboxAllRows", Method, "BSTR strAliasName", "BOOL", nullptr, true},
    {dispid::AboutBox, kNoId, "AboutBox", Method, "", "void", nullptr, true},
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
    // The hosting page: its functions run with the page's rights.
    "RunWebScriptFunc",
    // The database.
    "ConnectionString", "DatabaseTableName", "DatabaseActive",
    // The clipboard.
    "EditCopy", "EditCut", "EditPaste",
};

} // namespace

// Hands out the refused-name list as a span over a static array, so the view stays valid for the
// whole run; each entry is a member name exactly as it appears in the member and property tables.
std::span<const char *const> membersRefusedToUntrustedCode() { return kRefusedToUntrusted; }

// Tells whether a member, by name, is one untrusted code may not reach, by comparing the name
// against each listed entry in turn.
bool refusedToUntrustedCode(QStringView member)
{
    // The comparison is exact and case-sensitive: "SaveAs" matches, "saveas" does not. Properties
    // and methods are checked alike, since the list holds both, such as "FileName" and "OpenDoc".
    for (const char *name : kRefusedToUntrusted)
        if (member == QLatin1String(name))
            return true;
    // A name not on the list, including one that names no member at all, is allowed.
    return false;
}

// The events in the order of kEvents, ascending by their _DVorlynEvents id from 1 to 20.
std::span<const VorlynEventRow> vorlynEvents() { return kEvents; }

// Every member of _DVorlyn in one list: the properties sorted by their _DVorlyn id, then the
// methods in the order kMethods lists them. The list is built on the first call and kept, so every
// later call returns a view of the same vector.
std::span<const VorlynMemberRow> vorlynMembers()
{
    // Function-local static: the lambda runs once, on first use, and the language makes that first
    // initialisation safe when calls race.
    static const std::vector<VorlynMemberRow> rows = [] {
        std::vector<VorlynMemberRow> all;
        // Each property row carries its member description in `member`; only that part is copied
        // here, and the bindings stay in the property table.
        for (const VorlynPropertyRow &p : vorlynProperties())
            all.push_back(p.member);
        // Only the properties are sorted, because the property table keeps them in the host's bag
        // order rather than by id. The sort is not stable, so properties sharing an id would come
        // out in no fixed order.
        std::sort(all.begin(), all.end(), [](const VorlynMemberRow &a, const VorlynMemberRow &b) { return a.id < b.id; });
        // The methods are appended after the sort and keep their declared order; for example
        // ThreadSetCell, the last one declared, stays last even though its _DVorlyn id is kNoId.
        all.insert(all.end(), std::begin(kMethods), std::end(kMethods));
        return all;
    }();
    // The span points into the static vector, so it stays valid after the call returns.
    return rows;
}

namespace {

// Builds the description of one dispatch interface from the shared member list, with `latrix`
// choosing between ILatrixDispatch and _DVorlyn. Each row is re-keyed to that interface's id.
com::InterfaceInfo membersOf(bool latrix)
{
    std::vector<com::MemberRow> rows;
    for (const VorlynMemberRow &m : vorlynMembers()) {
        // Each member carries two ids, one per interface. The same name can sit at different ids:
        // SetCell, for instance, has dispid::SetCell on _DVorlyn but 28 on ILatrixDispatch.
        const com::DispId id = latrix ? m.latrixId : m.id;
        // A member with no id on this interface is left out of it. ThreadSetCell is left out of
        // _DVorlyn. ClickedInCellPlaceButton, GetCellRect, MoveTo, AboutBox, CanSizeRow,
        // CanSizeCol and Vorlyn are left out of ILatrixDispatch.
        if (id == kNoId)
            continue;
        // On ILatrixDispatch a row's latrixResult, when set, replaces the result type.
        // DelCellFinancial answers void on _DVorlyn but BOOL here, and NotScrollRows and
        // NotScrollCols answer short there but BOOL here.
        const char *result = latrix && m.latrixResult ? m.latrixResult : m.result;
        rows.push_back(com::MemberRow{id, m.name, m.kind, m.params, result, m.listed});
    }
    // The interface id and name are paired here; the rows keep the member order of
    // vorlynMembers().
    return latrix ? com::InterfaceInfo::fromRows(ids::kLatrixDispatch, QStringLiteral("ILatrixDispatch"), rows)
                  : com::InterfaceInfo::fromRows(ids::kDVorlyn, QStringLiteral("_DVorlyn"), rows);
}

// Builds the description of one event interface. Every event becomes a method returning void and
// is always marked as listed.
com::InterfaceInfo eventsOf(bool latrix)
{
    std::vector<com::MemberRow> rows;
    for (const VorlynEventRow &e : kEvents) {
        // As with members, an event sits at different ids on the two interfaces: OnFocusCell is 2
        // on _DVorlynEvents and 4 on ILatrixDispatchEvents.
        const com::DispId id = latrix ? e.latrixId : e.id;
        // OnFileOpened, OnImageClicked and OnChartClicked have no ILatrixDispatchEvents id. The
        // second event interface therefore describes 17 of the 20 events.
        if (id != kNoId)
            rows.push_back(com::MemberRow{id, e.name, com::MemberKind::Method, e.params, "void", true});
    }
    return latrix ? com::InterfaceInfo::fromRows(ids::kLatrixEvents, QStringLiteral("ILatrixDispatchEvents"), rows)
                  : com::InterfaceInfo::fromRows(ids::kDVorlynEvents, QStringLiteral("_DVorlynEvents"), rows);
}

} // namespace

// The _DVorlyn description, built from the member list on first use and kept for the rest of the
// run.
const com::InterfaceInfo &dVorlynInfo()
{
    // Building this calls vorlynMembers(), which in turn builds the property table if no one has
    // asked for it yet.
    static const com::InterfaceInfo info = membersOf(false);
    return info;
}

// The ILatrixDispatch description, built once from the same member list but under the
// ILatrixDispatch ids and result types.
const com::InterfaceInfo &latrixDispatchInfo()
{
    static const com::InterfaceInfo info = membersOf(true);
    return info;
}

// The _DVorlynEvents description, built once on first use.
const com::InterfaceInfo &dVorlynEventsInfo()
{
    static const com::InterfaceInfo info = eventsOf(false);
    return info;
}

// The ILatrixDispatchEvents description, built once; it leaves out the events that have no id
// there.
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
    // The conversions between a C++ value type and com::Variant (to and from), along with the
    // type's code, that the getters, putters and the property exchange below rely on.
    template <class T>
    using Traits = com::detail::ValueTraits<T>;
    // The plain type of the control field named by the member pointer Field, with const and
    // reference removed. It lets one template argument give both the field and its value type.
    template <auto Field>
    using ValueOf = std::remove_cvref_t<decltype(std::declval<C &>().*Field)>;

    // The type name a property row reports for a value type. bool reports "BOOL" and qint16
    // reports "short"; every other type reports "BSTR".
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

    // The argument-count check shared by every generated getter and putter. A get given any
    // argument, or a put given none or two, fails here before any value is read or stored.
    static void expectArgs(Args args, std::size_t count)
    {
        if (args.size() != count)
            throw com::ArgumentError{com::DISP_E_BADPARAMCOUNT, -1};
    }

    // A getter's signature: no parameters, with the value's type as the result.
    template <class T>
    static com::Signature getSignature()
    {
        return {{}, com::detail::paramTypeOf<T>()};
    }
    // A putter's signature: one parameter of the value's type and no result.
    template <class T>
    static com::Signature putSignature()
    {
        return {{com::detail::paramTypeOf<T>()}, com::detail::resultTypeOf<void>()};
    }

    // _DVorlyn: the value the control keeps.
    template <auto Field>
    static void getValue(C &c, Args args, com::Variant *result)
    {
        // The count check comes first, so a get with arguments throws before the field is read.
        expectArgs(args, 0);
        // A null result pointer means the caller wants no answer; the field is then not converted
        // at all.
        if (result)
            *result = Traits<ValueOf<Field>>::to(c.*Field);
    }
    // _DVorlyn: the value stored, what setting it does, the control modified.
    template <auto Field, void (*Apply)(C &)>
    static void putValue(C &c, Args args, com::Variant *result)
    {
        // Checking the count first means a put with the wrong number of arguments leaves the field
        // untouched.
        expectArgs(args, 1);
        // The conversion can throw for argument 0. Because it runs before the assignment, a value
        // that will not convert leaves both the field and the modified flag as they were.
        c.*Field = com::detail::convertArgument<ValueOf<Field>>(args[0], 0);
        // Apply runs after the store because it reads the new value from the field. frame, for
        // example, hands m_bBorder3D to the grid.
        Apply(c);
        // Every successful put through _DVorlyn marks the control modified, whatever Apply does,
        // even if the new value equals the old one.
        c.SetModifiedFlag();
        // A put answers an empty Variant when the caller asks for a result.
        if (result)
            *result = com::Variant();
    }

    // ILatrixDispatch: the last value put through it; what it passes on to the control.
    template <com::DispId Id, class T>
    static void getMirror(L &l, Args args, com::Variant *result)
    {
        // Same count check as a _DVorlyn get: a get of a mirrored property takes no arguments.
        expectArgs(args, 0);
        // The answer comes only from mirrors_, never from the control's field. Until a put arrives
        // through this object the answer is T{} (false, 0 or an empty string), even if the host
        // has set the property through _DVorlyn. The stored value is converted in and out of T, so
        // the answer always has T's type.
        if (result)
            *result = Traits<T>::to(l.mirrors_.contains(Id) ? Traits<T>::from(l.mirrors_.value(Id)) : T{});
    }
    // The second object's put for a mirrored property. It records the value under this interface's
    // id and hands it on through Pass.
    template <com::DispId Id, class T, void (*Pass)(C &, const T &)>
    static void putMirror(L &l, Args args, com::Variant *result)
    {
        expectArgs(args, 1);
        // The conversion happens before anything is written, so a bad argument changes neither the
        // mirror nor the control.
        const T value = com::detail::convertArgument<T>(args[0], 0);
        // The mirror is written before Pass runs, so a later get through this object sees the new
        // value even when Pass only reaches the grid and the control's own field keeps its old
        // value.
        l.mirrors_.insert(Id, Traits<T>::to(value));
        // Requires the second object to have a control. This put neither stores into the control's
        // field nor marks it modified unless Pass itself does, as passToControl may by way of the
        // control's setter.
        Pass(*l.control(), value);
        if (result)
            *result = com::Variant();
    }

    // The grid's member, or its print set-up's (the print settings).
    template <class Owner, class T>
    static Owner memberOwner(T Owner::*);
    // Calls a grid setter given as a member pointer on the object that owns it, chosen at compile
    // time from the pointer's class. GridPrintSetup members go to the print set-up, GridFormulas
    // members go to the formulas, and anything else goes to the grid itself.
    template <auto GridSet, class T>
    static void setOnGrid(C &c, const T &value)
    {
        // memberOwner is only declared, never defined; it appears only inside decltype, where it
        // yields the class named in the member pointer.
        if constexpr (std::is_same_v<decltype(memberOwner(GridSet)), GridPrintSetup>)
            (c.m_grid.printSetup().*GridSet)(value);
        else if constexpr (std::is_same_v<decltype(memberOwner(GridSet)), GridFormulas>)
            (c.m_grid.formulas().*GridSet)(value);
        else
            (c.m_grid.*GridSet)(value);
    }
    // Pushes the control's stored field to the grid. It serves both as the Apply step of a
    // _DVorlyn put and as the after-load copy, so both paths send the grid the same value.
    template <auto GridSet, auto Field>
    static void copyToGrid(C &c)
    {
        setOnGrid<GridSet>(c, c.*Field);
    }
    // Hands a value put through the second object straight to the grid. The control's field is not
    // written, so the _DVorlyn getter keeps answering the value it held before.
    template <auto GridSet, class T>
    static void passToGrid(C &c, const T &value)
    {
        setOnGrid<GridSet>(c, value);
    }
    // Routes the second object's put through the control's own setter, such as SetFileName, so
    // both interfaces reach the control the same way.
    template <auto Set, class T>
    static void passToControl(C &c, const T &value)
    {
        (c.*Set)(value);
    }

    // Saves or loads one field under the property's member name. The row's default is first
    // converted to the field's Variant type, so Rows, for instance, falls back to 20 as its own
    // type when the bag has no entry.
    template <auto Field>
    static void exchangeValue(C &c, com::PropertyExchange &px, const VorlynPropertyRow &row)
    {
        using T = ValueOf<Field>;
        px.exchange(QString::fromLatin1(row.member.name), c.*Field, Traits<T>::from(row.defaultValue.converted(
                                                                          com::ParamType{Traits<T>::code, false}.varType())));
    }

    // The description of a property: no parameters, the reported type of T as its result, no
    // separate result on ILatrixDispatch, and always listed.
    template <class T>
    static VorlynMemberRow memberRow(com::DispId id, com::DispId latrixId, const char *name)
    {
        return {id, latrixId, name, com::MemberKind::Property, "", typeName<T>(), nullptr, true};
    }

    // The ILatrixDispatch side of a property. A property with no id there gets an empty binding
    // and no presence on that interface; otherwise its get reads the mirror and its put mirrors
    // the value and calls Pass.
    template <com::DispId LatrixId, class T, void (*Pass)(C &, const T &)>
    static com::Binding<L> mirrorBinding()
    {
        // Because this is `if constexpr`, putMirror is never instantiated with the null Pass that
        // properties without an ILatrixDispatch id pass in, such as CanSizeRow.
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
        // The fields follow VorlynPropertyRow's order: member description, _DVorlyn binding,
        // ILatrixDispatch binding, default, exchange, after-load copy and the afterOpen flag. The
        // flag is carried on the row as given.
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
        // copyToGrid<GridSet, Field> is given twice: once as the put's Apply and once as the
        // after-load copy. A _DVorlyn put therefore stores the value, copies the field to the grid
        // and marks the control modified. A put through the second object mirrors the value and
        // sends it only to the grid.
        return value<Field, &copyToGrid<GridSet, Field>, LatrixId, &passToGrid<GridSet, T>>(
            id, name, std::move(defaultValue), &copyToGrid<GridSet, Field>, afterOpen);
    }

    // A property with setters of its own on the control (Get, Put); a put through the second object
    // mirrors the value and passes it on (Pass).
    template <auto Get, auto Put, auto Field, com::DispId LatrixId, void (*Pass)(C &, const ValueOf<Field> &)>
    static VorlynPropertyRow custom(com::DispId id, const char *name, com::Variant defaultValue, void (*toGrid)(C &))
    {
        using T = ValueOf<Field>;
        // Here the _DVorlyn get and put go to the control's own Get and Put by way of
        // bindProperty; the field named by Field is used only for saving and loading. afterOpen is
        // always false for these rows.
        return {memberRow<T>(id, LatrixId, name), com::bindProperty<Get, Put>(id), mirrorBinding<LatrixId, T, Pass>(),
                std::move(defaultValue), &exchangeValue<Field>, toGrid, false};
    }

    // What the second object's puts pass on beyond the grid.
    static void tableScript(C &c, const QString &script)
    {
        // The grid's lock is held while the table's script is replaced.
        auto lock = c.m_grid.Lock();
        // Only the table's copy changes; the control's m_strScript is not written here.
        c.m_grid.table().setTableScript(script);
    }
    // A script set through the second object: set by untrusted code, it leaves the document untrusted.
    static void plantScript(C &c, const QString &script)
    {
        // The untrusted mark is set first, so it is already in place by the time the table holds
        // the script.
        c.NotePlantedScript();
        tableScript(c, script);
    }
    static void ruler(C &c, const bool &on)
    {
        // The control's field and the grid are both written, so a get through _DVorlyn agrees with
        // what the second object put.
        c.m_bRuler = on;
        c.m_grid.SetRuler(on);
        // Repaints so that the ruler's change shows at once.
        c.update();
    }
    // The table script runs in this object's own control, in a new engine of its own; unlike the
    // control's setter this one leaves the current engine connected.
    static void runStartScript(C &c, const bool &on)
    {
        // Only the grid's flag changes here; the control's m_bRunStartScript keeps its old value.
        c.m_grid.formulas().SetRunStartScript(on);
        // The script is read back through the control after the flag is set, so what runs is the
        // table's current script.
        const QString script = c.GetTableScript();
        // A script runs only when the flag is being turned on and the table has one; turning it
        // off runs nothing and stops nothing already running.
        if (on && !script.isEmpty())
            c.RunDocumentScript(script);
    }

    // The grid's copies after a load.
    static void scriptToGrid(C &c) { tableScript(c, c.m_strScript); }
    // After a load the grid takes the ruler from the control's field. Unlike a put, this does not
    // repaint.
    static void rulerToGrid(C &c) { c.m_grid.SetRuler(c.m_bRuler); }
    // Both frozen counts go to the grid in one call, so the NotScrollRows and NotScrollCols rows
    // each push both values after a load.
    static void frozenToGrid(C &c) { c.m_grid.structure().SetNotScrollCount(c.m_nNotScrollRows, c.m_nNotScrollCols); }
    // Shared by the ConnectionString, DatabaseTableName and DatabaseActive rows. Each of those
    // rows sends the grid all three values, under one hold of the grid's lock.
    static void bindingToGrid(C &c)
    {
        auto lock = c.m_grid.Lock();
        // The source is set before the active flag, so the flag is applied to the source that has
        // just been set.
        c.m_grid.table().setDataSource(c.m_strConnectionString, c.m_strDatabaseTableName);
        c.m_grid.table().setDatabaseActive(c.m_bDatabaseActive);
    }
    // Unlike the second object's put (runStartScript), the after-load copy only sets the flag and
    // runs no script.
    static void runStartScriptToGrid(C &c) { c.m_grid.formulas().SetRunStartScript(c.m_bRunStartScript); }

    // What a put through _DVorlyn does beyond storing the value.
    static void repaint(C &c) { c.update(); }
    // The Apply step for Border3D; the put has already stored m_bBorder3D when this runs.
    static void frame(C &c)
    {
        // The grid takes the new border before PlaceGrid, so the grid is placed with the border
        // already set.
        c.m_grid.SetBorder3D(c.m_bBorder3D);
        // The grid is placed again by the control once the border changes.
        c.PlaceGrid();
        // Repaints after the grid has been placed.
        c.update();
    }

    // Rows and Cols through the second object: the table takes the count first; the mirror and
    // the control keep it only when it did.
    template <bool Rows>
    static void putCount(L &l, Args args, com::Variant *result)
    {
        // A put of Rows or Cols through the second object, with a count check like every other
        // put.
        expectArgs(args, 1);
        // The count is converted before the table is touched, so an argument that will not convert
        // changes nothing.
        const qint16 count = com::detail::convertArgument<qint16>(args[0], 0);
        C &c = *l.control();
        // The table decides whether it will take the count. When it refuses, the put throws
        // E_INVALIDARG with a message such as "Rows cannot be -5", and neither the mirror nor the
        // control's field changes.
        if (!(Rows ? c.m_grid.structure().SetRows(count) : c.m_grid.structure().SetCols(count)))
            throw com::Exception(com::E_INVALIDARG, QStringLiteral("%1 cannot be %2").arg(Rows ? "Rows" : "Cols").arg(count));
        // On success the mirror is keyed by the ILatrixDispatch id, 21 for rows and 22 for cols;
        // for example, putting Cols to 12 stores 12 under 22. The control is not marked modified
        // here.
        l.mirrors_.insert(Rows ? kLatrixRows : kLatrixCols, com::Variant(count));
        (Rows ? c.m_nRows : c.m_nCols) = count;
        if (result)
            *result = com::Variant();
    }
    // The ids Rows and Cols have on ILatrixDispatch. They serve both in the member rows and as the
    // mirror keys that getMirror and putCount share.
    static constexpr com::DispId kLatrixRows = 21;
    static constexpr com::DispId kLatrixCols = 22;

    // The frozen counts behind a Boolean type on the second object: a get tells whether any row
    // (column) is frozen; its put (LatrixDispatch::invoke) takes the number given.
    template <com::DispId Id>
    static void getFrozen(L &l, Args args, com::Variant *result)
    {
        // The frozen-count get takes no arguments, like every other get.
        expectArgs(args, 0);
        // The mirror is read as a 32-bit integer, with 0 when nothing has been put, and any
        // nonzero value answers true. After a put of 2 the get answers true; before any put it
        // answers false.
        if (result)
            *result = com::Variant(l.mirrors_.value(Id, com::Variant(qint32(0))).i4() != 0);
    }
    // A frozen-count property has the same id on both interfaces. It reports short on _DVorlyn and
    // BOOL on ILatrixDispatch, and its second-object binding has a getter but no putter.
    template <auto Get, auto Put, auto Field, com::DispId Id>
    static VorlynPropertyRow frozen(const char *name)
    {
        // The third field, "BOOL", is the result override that membersOf uses for ILatrixDispatch.
        // The default is a short 0, and after a load both counts go to the grid through
        // frozenToGrid.
        return {{Id, Id, name, com::MemberKind::Property, "", "short", "BOOL", true},
                com::bindProperty<Get, Put>(Id),
                {Id, &getFrozen<Id>, nullptr, getSignature<bool>(), {}},
                com::Variant(qint16(0)),
                &exchangeValue<Field>,
                &frozenToGrid,
                false};
    }

    // Saving and loading the default font is left entirely to the control; the row's name and
    // default are not used here.
    static void exchangeFont(C &c, com::PropertyExchange &px, const VorlynPropertyRow &) { c.ExchangeDefaultFont(px); }

    // Builds every property row in one pass, called once by vorlynProperties. The final Vorlyn row
    // is get-only, not listed and absent from ILatrixDispatch. The DefaultFont row binds the
    // second object's get and put to its own methods instead of to a mirror.
    static std::vector<VorlynPropertyRow> build()
    {
        using com::Variant;
        using G = CTableCtrl;
        using P = GridPrintSetup;
        const QString none;
        // The properties in the order the host's bag keeps them.
        return {
            custom<&C::GetFileName, &C::SetFileName, &C::m_strFileName, 5, &passToControl<&C::SetFileName, QString>>(
                dispid::FileName, "FileName", Variant(none), nullptr),
            custom<&C::GetScript, &C::SetScript, &C::m_strScript, 9, &plantScript>(dispid::Script, "Script", Variant(none),
                                                                                   &scriptToGrid),
            value<&C::m_bCanSizeRow, &repaint, kNoId, nullptr>(dispid::CanSizeRow, "CanSizeRow", Variant(true), nullptr),
            value<&C::m_bCanSizeCol, &repaint, kNoId, nullptr>(dispid::CanSizeCol, "CanSizeCol", Variant(true), nullptr),
            custom<&C::GetRuler, &C::SetRuler, &C::m_bRuler, 10, &ruler>(dispid::Ruler, "Ruler", Variant(true), &rulerToGrid),
            {memberRow<qint16>(dispid::Rows, kLatrixRows, "Rows"), com::bindProperty<&C::GetRows, &C::SetRows>(dispid::Rows),
             {kLatrixRows, &getMirror<kLatrixRows, qint16>, &putCount<true>, getSignature<qint16>(), putSignature<qint16>()},
             Variant(qint16(20)), &exchangeValue<&C::m_nRows>, nullptr, false},
            {memberRow<qint16>(dispid::Cols, kLatrixCols, "Cols"), com::bindProperty<&C::GetCols, &C::SetCols>(dispid::Cols),
             {kLatrixCols, &getMirror<kLatrixCols, qint16>, &putCount<false>, getSignature<qint16>(), putSignature<qint16>()},
             Variant(qint16(10)), &exchangeValue<&C::m_nCols>, nullptr, false},
            frozen<&C::GetNotScrollRows, &C::SetNotScrollRows, &C::m_nNotScrollRows, dispid::NotScrollRows>("NotScrollRows"),
            frozen<&C::GetNotScrollCols, &C::SetNotScrollCols, &C::m_nNotScrollCols, dispid::NotScrollCols>("NotScrollCols"),
            gridValue<&C::m_bPrintVorlynBackColor, &P::SetPrintVorlynBackColor, 16>(dispid::PrintVorlynBackColor, "PrintVorlynBackColor", Variant(false), true),
            gridValue<&C::m_bPrintCellBackColor, &P::SetPrintCellBackColor, 23>(dispid::PrintCellBackColor, "PrintCellBackColor", Variant(true), true),
            gridValue<&C::m_bFixedCellSelect, &G::SetFixedCellSelect, 4>(dispid::FixedCellSelect, "FixedCellSelect", Variant(false), true),
            gridValue<&C::m_bMultiSelect, &G::SetMultiSelect, 6>(dispid::MultiSelect, "MultiSelect", Variant(false), true),
            gridValue<&C::m_strPrintHeaderText, &P::SetPrintHeaderText, 11>(dispid::PrintHeaderText, "PrintHeaderText", Variant(none), true),
            gridValue<&C::m_strPrintFooterText, &P::SetPrintFooterText, 13>(dispid::PrintFooterText, "PrintFooterText", Variant(none), true),
            gridValue<&C::m_bPrintHeaderLine, &P::SetPrintHeaderLine, 12>(dispid::PrintHeaderLine, "PrintHeaderLine", Variant(false), true),
            gridValue<&C::m_bPrintFooterLine, &P::SetPrintFooterLine, 14>(dispid::PrintFooterLine, "PrintFooterLine", Variant(false), true),
            gridValue<&C::m_bPrintPageNo, &P::SetPrintPageNo, 15>(dispid::PrintPageNo, "PrintPageNo", Variant(false), true),
            // An opened report prints in portrait and unscaled until the host sets these again.
            gridValue<&C::m_bPrintDirectH, &P::SetPrintDirectH, 24>(dispid::PrintDirectH, "PrintDirectH", Variant(false)),
            gridValue<&C::m_bPrintFullPage, &P::SetPrintFullPage, 25>(dispid::PrintFullPage, "PrintFullPage", Variant(false)),
            custom<&C::GetConnectionString, &C::SetConnectionString, &C::m_strConnectionString, 1,
                   &passToControl<&C::SetConnectionString, QString>>(dispid::ConnectionString, "ConnectionString", Variant(none), &bindingToGrid),
            custom<&C::GetDatabaseTableName, &C::SetDatabaseTableName, &C::m_strDatabaseTableName, 2,
                   &passToControl<&C::SetDatabaseTableName, QString>>(dispid::DatabaseTableName, "DatabaseTableName", Variant(none), &bindingToGrid),
            custom<&C::GetDatabaseActive, &C::SetDatabaseActive, &C::m_bDatabaseActive, 3,
                   &passToControl<&C::SetDatabaseActive, bool>>(dispid::DatabaseActive, "DatabaseActive", Variant(false), &bindingToGrid),
            value<&C::m_bBorder3D, &frame, 17, &passToGrid<&G::SetBorder3D, bool>>(
                dispid::Border3D, "Border3D", Variant(true), &copyToGrid<&G::SetBorder3D, &C::m_bBorder3D>),
            custom<&C::GetRunStartScript, &C::SetRunStartScript, &C::m_bRunStartScript, 18, &runStartScript>(
                dispid::RunStartScript, "RunStartScript", Variant(true), &runStartScriptToGrid),
            gridValue<&C::m_bReadOnly, &G::SetReadOnly, 19>(dispid::ReadOnly, "ReadOnly", Variant(false)),
            // Nothing loads the library: LoadLib accepts it and does nothing.
            gridValue<&C::m_strDefaultLibFileName, &GridFormulas::SetDefaultLibFileName, 20>(dispid::DefaultLibFileName, "DefaultLibFileName", Variant(none)),
            gridValue<&C::m_nFocusCellShape, &G::SetFocusCellShape, 26>(dispid::FocusCellShape, "FocusCellShape", Variant(qint16(0))),
            // The second object reads Nothing.
            {{dispid::DefaultFont, 27, "DefaultFont", com::MemberKind::Property, "", "IFontDisp*", nullptr, true},
             com::bindProperty<&C::GetDefaultFont, &C::SetDefaultFont>(dispid::DefaultFont),
             com::bindProperty<&L::GetDefaultFont, &L::SetDefaultFont>(27),
             Variant(),
             &exchangeFont,
             nullptr,
             false},
            {{dispid::Vorlyn, kNoId, "Vorlyn", com::MemberKind::PropertyGetOnly, "", "IDispatch*", nullptr, false},
             com::bindProperty<&C::GetVorlyn>(dispid::Vorlyn),
             {kNoId, nullptr, nullptr, {}, {}},
             Variant(),
             nullptr,
             nullptr,
             false},
        };
    }
};

// The property table, in the host's bag order, built on the first call and kept. vorlynMembers()
// reads it while building its own list, which sorts the properties by id.
std::span<const VorlynPropertyRow> vorlynProperties()
{
    // Function-local static: build() runs once, and the language makes that first initialisation
    // safe when first calls race.
    static const std::vector<VorlynPropertyRow> rows = VorlynPropertyTable::build();
    // The span points into the static vector, so it stays valid for the rest of the run.
    return rows;
}

} // namespace vorlyn
