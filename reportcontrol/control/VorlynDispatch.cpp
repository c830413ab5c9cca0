/*
 * Builds the one dispatch table through which the control's own members are reached by dispatch
 * id, and the gate that ScriptHost's Scripter object calls for each invoke. The table is made on
 * first use from the property rows' bindings followed by the method bindings, with a function that
 * turns a member into a not-implemented error. invokeVorlynMember looks the member up by id in the
 * interface description. While untrusted script runs, a member on the refused list answers an
 * empty value of its result type and reports success; every other call goes on to the table.
 */
#include "reportcontrol/control/VorlynDispatch.h"

#include "reportcontrol/control/VorlynMembers.h"

namespace vorlyn {

using com::bindMethod;
using C = CVorlynCtrl;

// Every call returns the same table: a function-local static is initialised once, and C++ makes
// that initialisation happen once even when several threads reach it first at the same time.
const com::DispatchTable<CVorlynCtrl> &vorlynDispatchTable()
{
    // The three arguments are the interface description, the bindings made by the lambda that is
    // called at once, and a function that builds a not-implemented error for a given member.
    static const com::DispatchTable<CVorlynCtrl> table(
        dVorlynInfo(),
        [] {
            // The properties' bindings are declared with them, in the property table.
            std::vector<com::Binding<C>> bindings;
            // Property bindings come first, in the order of vorlynProperties; each row gives only
            // its control binding here.
            for (const VorlynPropertyRow &property : vorlynProperties())
                bindings.push_back(property.control);
            // Each binding ties a CVorlynCtrl member function to the dispatch id in parentheses,
            // and the ids skip some numbers. These ids must agree with those dVorlynInfo gives the
            // same members: invokeVorlynMember decides refusal by the name dVorlynInfo holds for
            // the id. A changed number also changes what scripts and hosts calling by id reach.
            // The last entry uses the standard COM AboutBox dispatch id.
            const com::Binding<C> methods[] = {
                bindMethod<&C::PrintPreview>(31),
                bindMethod<&C::InsertRow>(32),
                bindMethod<&C::SetCell>(33),
                bindMethod<&C::GetCell>(34),
                bindMethod<&C::SetCellColor>(35),
                bindMethod<&C::SetCellBkColor>(36),
                bindMethod<&C::GetRowCount>(37),
                bindMethod<&C::GetColCount>(38),
                bindMethod<&C::ShellExec>(39),
                bindMethod<&C::ShellWeb>(40),
                bindMethod<&C::OpenDoc>(41),
                bindMethod<&C::GetCurFileName>(42),
                bindMethod<&C::GetCurRow>(43),
                bindMethod<&C::GetCurCol>(44),
                bindMethod<&C::RunCellScript>(48),
                bindMethod<&C::SetCellFromDB>(51),
                bindMethod<&C::AppendRow>(52),
                bindMethod<&C::InsertCol>(53),
                bindMethod<&C::Redraw>(54),
                bindMethod<&C::Print>(55),
                bindMethod<&C::InsertCellImage>(56),
                bindMethod<&C::InsertCellChart>(57),
                bindMethod<&C::SetCellScript>(58),
                bindMethod<&C::GetCellScript>(59),
                bindMethod<&C::MergeCells>(60),
                bindMethod<&C::MergeSelectedRange>(61),
                bindMethod<&C::SetTableBkColor>(62),
                bindMethod<&C::SetCellFinancialDetail>(63),
                bindMethod<&C::SetCellFinancialHead>(64),
                bindMethod<&C::SetCellFinancialMoneyUp>(65),
                bindMethod<&C::SetCellFormula>(66),
                bindMethod<&C::GetCellFormula>(67),
                bindMethod<&C::Save>(68),
                bindMethod<&C::SaveAs>(69),
                bindMethod<&C::SetTableScript>(70),
                bindMethod<&C::GetTableScript>(71),
                bindMethod<&C::CreateTable>(72),
                bindMethod<&C::DeleteRow>(73),
                bindMethod<&C::DeleteCol>(74),
                bindMethod<&C::SetCellEnable>(75),
                bindMethod<&C::SetCellFixed>(76),
                bindMethod<&C::ChRowColStr>(77),
                bindMethod<&C::ChToRowCol>(78),
                bindMethod<&C::AddCellLinkNode>(79),
                bindMethod<&C::DelCellFinancial>(80),
                bindMethod<&C::SetCellReadOnly>(81),
                bindMethod<&C::GetCellMask>(82),
                bindMethod<&C::SetCellMask>(83),
                bindMethod<&C::SetCellFocus>(84),
                bindMethod<&C::ClickedInCellPlaceButton>(85),
                bindMethod<&C::GetCell2>(86),
                bindMethod<&C::SetCell2>(87),
                bindMethod<&C::GetAliasCell>(88),
                bindMethod<&C::SetAliasCell>(89),
                bindMethod<&C::IsRecordCell>(90),
                bindMethod<&C::GetRecordCount>(91),
                bindMethod<&C::GetFieldCount>(92),
                bindMethod<&C::IsBof>(93),
                bindMethod<&C::IsEof>(94),
                bindMethod<&C::GetFieldName>(95),
                bindMethod<&C::GetFieldValue>(96),
                bindMethod<&C::SetFieldValue>(97),
                bindMethod<&C::MoveFirst>(98),
                bindMethod<&C::MoveNext>(99),
                bindMethod<&C::MovePrev>(100),
                bindMethod<&C::MoveLast>(101),
                bindMethod<&C::AppendRecord>(102),
                bindMethod<&C::DeleteRecord>(103),
                bindMethod<&C::FindFirst>(104),
                bindMethod<&C::InsertRecord>(105),
                bindMethod<&C::SetColHeader>(106),
                bindMethod<&C::AddCellAlias>(107),
                bindMethod<&C::GetCellAlias>(108),
                bindMethod<&C::DeleteCellAlias>(109),
                bindMethod<&C::SetVoRecordRange>(110),
                bindMethod<&C::AddFieldName>(111),
                bindMethod<&C::DeleteFieldName>(112),
                bindMethod<&C::SetAliasCellTransParent>(113),
                bindMethod<&C::SetCellTransParent>(114),
                bindMethod<&C::SetCellTransParent1>(115),
                bindMethod<&C::EditCellAlias>(116),
                bindMethod<&C::EditFieldName>(117),
                bindMethod<&C::Update>(118),
                bindMethod<&C::GetCellRect>(120),
                bindMethod<&C::ADOFieldLinkToVoField>(121),
                bindMethod<&C::MoveTo>(122),
                bindMethod<&C::UnMergedCell>(123),
                bindMethod<&C::UnMergedAliasCell>(124),
                bindMethod<&C::GetCellType>(125),
                bindMethod<&C::SetCellRightLineWidth>(126),
                bindMethod<&C::SetCellRightLineColor>(127),
                bindMethod<&C::SetCellBottomLineWidth>(128),
                bindMethod<&C::SetCellBottomLineColor>(129),
                bindMethod<&C::SetCellLineWidth>(130),
                bindMethod<&C::SetCellLineColor>(131),
                bindMethod<&C::RunLibFunction>(132),
                bindMethod<&C::SetRangeBorder>(133),
                bindMethod<&C::SetCellAlign>(134),
                bindMethod<&C::LoadLib>(135),
                bindMethod<&C::GetSelectRange>(136),
                bindMethod<&C::GetSelectStartCell>(137),
                bindMethod<&C::GetSelectEndCell>(138),
                bindMethod<&C::AddLinkChartCell>(139),
                bindMethod<&C::CalcFormula>(140),
                bindMethod<&C::DeleteLinkChartCell>(141),
                bindMethod<&C::GetChartLinkCells>(142),
                bindMethod<&C::EditLinkChartCellLable>(143),
                bindMethod<&C::SetPrintZoom>(144),
                bindMethod<&C::SetCellFont>(145),
                bindMethod<&C::SetCellFontStyle>(146),
                bindMethod<&C::GetAliasRowColStr>(147),
                bindMethod<&C::HttpGetFile>(148),
                bindMethod<&C::HttpPost>(149),
                bindMethod<&C::HttpPostSaveToFile>(150),
                bindMethod<&C::HttpPutFile>(151),
                bindMethod<&C::RunScript>(152),
                bindMethod<&C::GetFieldCol>(153),
                bindMethod<&C::GetColWidth>(154),
                bindMethod<&C::SetColWidth>(155),
                bindMethod<&C::GetRowHeight>(156),
                bindMethod<&C::SetRowHeight>(157),
                bindMethod<&C::AddInCellListButton>(158),
                bindMethod<&C::DeleteInCellListButton>(159),
                bindMethod<&C::SetCellType>(160),
                bindMethod<&C::EditCopy>(161),
                bindMethod<&C::EditCut>(162),
                bindMethod<&C::EditPaste>(163),
                bindMethod<&C::ChToRow>(164),
                bindMethod<&C::ChToCol>(165),
                bindMethod<&C::GetTableBkColor>(173),
                bindMethod<&C::GetCellBkColor>(174),
                bindMethod<&C::GetCellFontStyle>(175),
                bindMethod<&C::GetCellFixed>(176),
                bindMethod<&C::RunWebScriptFunc>(179),
                bindMethod<&C::GetAliasCount>(180),
                bindMethod<&C::GetAliasName>(181),
                bindMethod<&C::GetAliasRowCol>(182),
                bindMethod<&C::GetFieldColStr>(183),
                bindMethod<&C::GetVoRecordRangeStartCell>(184),
                bindMethod<&C::GetVoRecordRangeEndCell>(185),
                bindMethod<&C::DeleteLinkToVoField>(186),
                bindMethod<&C::ChToColStr>(187),
                bindMethod<&C::SetSingleRowSelection>(189),
                bindMethod<&C::GetItemString>(190),
                bindMethod<&C::SetPrintMargin>(191),
                bindMethod<&C::SetPrintLine>(192),
                bindMethod<&C::SetPrintPaperSize>(193),
                bindMethod<&C::FindNext>(194),
                bindMethod<&C::FindPrevious>(195),
                bindMethod<&C::FindLast>(196),
                bindMethod<&C::HttpGetText>(197),
                bindMethod<&C::GetCellColor>(198),
                bindMethod<&C::AddNotPrintCell>(199),
                bindMethod<&C::DeleteAllNotPrintCell>(200),
                bindMethod<&C::SetCellNumType>(201),
                bindMethod<&C::SetSupportNotPrint>(202),
                bindMethod<&C::SetGroupPrintStyle>(205),
                bindMethod<&C::GetGroupPrintStyle>(206),
                bindMethod<&C::SetCellURLScript>(207),
                bindMethod<&C::SetCellURL>(208),
                bindMethod<&C::GetCellURL>(209),
                bindMethod<&C::GetCellURLScript>(210),
                bindMethod<&C::SetCellURLWindow>(211),
                bindMethod<&C::GetCurRecordRow>(212),
                bindMethod<&C::PopupMenu>(213),
                bindMethod<&C::AddMenu>(214),
                bindMethod<&C::DeleteAllMenu>(215),
                bindMethod<&C::EnableMenu>(216),
                bindMethod<&C::IsCellMerge>(217),
                bindMethod<&C::SetAutoAdjustTable>(218),
                bindMethod<&C::GetCellTextHeight>(219),
                bindMethod<&C::GetRowMaxHeight>(220),
                bindMethod<&C::SetPageBreak>(221),
                bindMethod<&C::IsPageBreakRow>(222),
                bindMethod<&C::RemoveAllPageBreak>(223),
                bindMethod<&C::SetPreviewOption>(224),
                bindMethod<&C::GetCellFontName>(225),
                bindMethod<&C::GetCellFontSize>(226),
                bindMethod<&C::SetAutoMerge>(227),
                bindMethod<&C::SetAutoMergeField>(228),
                bindMethod<&C::IsNotPrintCell>(229),
                bindMethod<&C::PrintEscape>(230),
                bindMethod<&C::AddComboxRow>(231),
                bindMethod<&C::GetComboxRowCount>(232),
                bindMethod<&C::GetComboxColCount>(233),
                bindMethod<&C::SetComboxColValue>(234),
                bindMethod<&C::GetComboxColValue>(235),
                bindMethod<&C::GetComboxIndex>(236),
                bindMethod<&C::DeleteComboxAllRows>(237),
                bindMethod<&C::AboutBox>(com::DISPID_ABOUTBOX),
            };
            // The methods array lives only while this lambda runs, so its bindings are copied into
            // the vector that is returned.
            bindings.insert(bindings.end(), std::begin(methods), std::end(methods));
            return bindings;
        }(),
        [](const com::MemberInfo &member) {
            // Anything but a method counts as a property, so gets and puts of a property both read
            // "Setting <name>" and a method reads its bare name. Example: a property named Rows
            // gives "Setting Rows", the method Save gives "Save".
            const bool property = member.kind != com::MemberKind::Method;
            return notImplementedError(property ? QStringLiteral("Setting %1").arg(member.name) : member.name);
        });
    return table;
}

// The value a refused member answers with: nothing for a member with no result, otherwise an empty
// value converted to the member's result type. The script that reads the result then gets a value
// of the type it expects.
com::Variant refusedAnswer(const com::MemberInfo &member)
{
    if (member.result.code == com::TypeCode::Void)
        return {};
    com::Variant empty;
    // When the empty value cannot be converted to the result type, the empty value itself is
    // answered rather than failing the call.
    if (com::failed(com::Variant().changeType(member.result.varType(), empty)))
        return {};
    return empty;
}

// Every call from the Scripter object comes here. The id, flags and arguments go on unchanged to
// the dispatch table unless the refusal below applies.
com::HResult invokeVorlynMember(CVorlynCtrl *control, com::DispId id, quint16 flags, std::span<const com::Variant> args,
                                com::Variant *result, com::ExcepInfo *excep)
{
    // The member is found in the interface description, not in the table. An id the description
    // lacks gives a null member, which skips the refusal and leaves the table to decide.
    const com::MemberInfo *member = dVorlynInfo().byId(id);
    // A refusal needs all three: a live control, a running untrusted script, and a member whose
    // name is on the refused list. Example: while an untrusted handler runs, a call to a refused
    // member is never made; the caller gets S_OK and the empty answer, and the script goes on.
    if (control && member && control->UntrustedScriptRunning() && refusedToUntrustedCode(member->name)) {
        // result may be null; then only success is reported.
        if (result)
            *result = refusedAnswer(*member);
        return com::S_OK;
    }
    // ScripterObject passes the data() of its QPointer, which is null once the control is
    // destroyed. The refusal test above is then skipped, and the null pointer reaches the table as
    // it is.
    return vorlynDispatchTable().invoke(control, id, flags, args, result, excep);
}

} // namespace vorlyn
