#include "reportcontrol/control/VorlynDispatch.h"

#include "reportcontrol/control/VorlynMembers.h"

namespace vorlyn {

using com::bindMethod;
using com::bindProperty;
using C = CVorlynCtrl;

const com::DispatchTable<CVorlynCtrl> &vorlynDispatchTable()
{
    static const com::DispatchTable<CVorlynCtrl> table(
        dVorlynInfo(),
        {
            bindProperty<&C::GetFileName, &C::SetFileName>(1),
            bindProperty<&C::GetCanSizeRow, &C::SetCanSizeRow>(2),
            bindProperty<&C::GetCanSizeCol, &C::SetCanSizeCol>(3),
            bindProperty<&C::GetRuler, &C::SetRuler>(4),
            // Setting Rows and Cols inserts and deletes rows and columns, which comes with the
            // table's structure.
            bindProperty<&C::GetRows>(5),
            bindProperty<&C::GetCols>(6),
            bindProperty<&C::GetNotScrollRows, &C::SetNotScrollRows>(7),
            bindProperty<&C::GetNotScrollCols, &C::SetNotScrollCols>(8),
            bindProperty<&C::GetScript, &C::SetScript>(9),
            bindProperty<&C::GetPrintCellBackColor, &C::SetPrintCellBackColor>(10),
            bindProperty<&C::GetFixedCellSelect, &C::SetFixedCellSelect>(11),
            bindProperty<&C::GetMultiSelect, &C::SetMultiSelect>(12),
            bindProperty<&C::GetPrintHeaderText, &C::SetPrintHeaderText>(13),
            bindProperty<&C::GetPrintHeaderLine, &C::SetPrintHeaderLine>(14),
            bindProperty<&C::GetPrintFooterText, &C::SetPrintFooterText>(15),
            bindProperty<&C::GetPrintFooterLine, &C::SetPrintFooterLine>(16),
            bindProperty<&C::GetPrintPageNo, &C::SetPrintPageNo>(17),
            bindProperty<&C::GetPrintVorlynBackColor, &C::SetPrintVorlynBackColor>(18),
            bindProperty<&C::GetDatabaseActive, &C::SetDatabaseActive>(19),
            bindProperty<&C::GetConnectionString, &C::SetConnectionString>(20),
            bindProperty<&C::GetDatabaseTableName, &C::SetDatabaseTableName>(21),
            bindProperty<&C::GetBorder3D, &C::SetBorder3D>(22),
            bindProperty<&C::GetReadOnly, &C::SetReadOnly>(23),
            bindProperty<&C::GetRunStartScript, &C::SetRunStartScript>(24),
            bindProperty<&C::GetDefaultLibFileName, &C::SetDefaultLibFileName>(25),
            bindProperty<&C::GetPrintDirectH, &C::SetPrintDirectH>(26),
            bindProperty<&C::GetPrintFullPage, &C::SetPrintFullPage>(27),
            bindProperty<&C::GetFocusCellShape, &C::SetFocusCellShape>(28),
            bindProperty<&C::GetVorlyn>(29),
            // Setting the default font comes with the font dialogs.
            bindProperty<&C::GetDefaultFont>(30),

            bindMethod<&C::GetRowCount>(37),
            bindMethod<&C::GetColCount>(38),
            bindMethod<&C::OpenDoc>(41),
            bindMethod<&C::GetCurFileName>(42),
            bindMethod<&C::GetCurRow>(43),
            bindMethod<&C::GetCurCol>(44),
            bindMethod<&C::Redraw>(54),
            bindMethod<&C::SetTableBkColor>(62),
            bindMethod<&C::Save>(68),
            bindMethod<&C::CreateTable>(72),
            bindMethod<&C::SetCellReadOnly>(81),
            bindMethod<&C::SetCellFocus>(84),
            bindMethod<&C::FindFirst>(104),
            bindMethod<&C::Update>(118),
            bindMethod<&C::GetCellType>(125),
            bindMethod<&C::RunLibFunction>(132),
            bindMethod<&C::LoadLib>(135),
            bindMethod<&C::GetSelectRange>(136),
            bindMethod<&C::GetSelectStartCell>(137),
            bindMethod<&C::GetSelectEndCell>(138),
            bindMethod<&C::DeleteLinkChartCell>(141),
            bindMethod<&C::GetChartLinkCells>(142),
            bindMethod<&C::GetColWidth>(154),
            bindMethod<&C::SetColWidth>(155),
            bindMethod<&C::GetRowHeight>(156),
            bindMethod<&C::SetRowHeight>(157),
            bindMethod<&C::EditCopy>(161),
            bindMethod<&C::EditCut>(162),
            bindMethod<&C::EditPaste>(163),
            bindMethod<&C::ChToRow>(164),
            bindMethod<&C::ChToCol>(165),
            bindMethod<&C::GetTableBkColor>(173),
            bindMethod<&C::ChToColStr>(187),
            bindMethod<&C::SetSingleRowSelection>(189),
            bindMethod<&C::FindNext>(194),
            bindMethod<&C::FindPrevious>(195),
            bindMethod<&C::FindLast>(196),
            bindMethod<&C::SetGroupPrintStyle>(205),
            bindMethod<&C::GetGroupPrintStyle>(206),
            bindMethod<&C::IsCellMerge>(217),
            bindMethod<&C::SetAutoAdjustTable>(218),
            bindMethod<&C::GetCellTextHeight>(219),
            bindMethod<&C::GetRowMaxHeight>(220),
            bindMethod<&C::PrintEscape>(230),
            bindMethod<&C::AddComboxRow>(231),
            bindMethod<&C::GetComboxRowCount>(232),
            bindMethod<&C::GetComboxColCount>(233),
            bindMethod<&C::SetComboxColValue>(234),
            bindMethod<&C::GetComboxColValue>(235),
            bindMethod<&C::GetComboxIndex>(236),
            bindMethod<&C::DeleteComboxAllRows>(237),
            bindMethod<&C::AboutBox>(com::DISPID_ABOUTBOX),
        },
        [](const com::MemberInfo &member) {
            const bool property = member.kind != com::MemberKind::Method;
            return notImplementedError(property ? QStringLiteral("Setting %1").arg(member.name) : member.name);
        });
    return table;
}

} // namespace vorlyn
