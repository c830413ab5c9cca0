// The families of cell kinds as one table: which family a kind belongs to, the editor it prefers,
// whether it is drawn without text, what clearing it takes, what opens on it with the focus, and
// what a click on it hits.
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

TEST(CellFamilies, EachKindToItsFamilyEditorAndDrawing)
{
    using E = CellEditorKind;
    using C = CellClearing;
    using F = CellFocusControl;
    struct Case {
        int kind;
        bool masked;
        const char *family;
        CellEditorKind editor;
        bool drawnEmptyOnScreen;
        bool drawnEmptyInPageBody;
        CellClearing clearing; // what the Delete key leaves of it
        bool letters;          // the text editor takes letters
        CellFocusControl focus;
    } cases[] = {
        {0, false, "text", E::Text, false, false, C::Text, true, F::None},
        {0, true, "text", E::Masked, false, false, C::Text, true, F::None},
        {100, false, "text", E::Text, false, false, C::Text, false, F::None},
        {101, true, "number", E::Text, false, false, C::Text, false, F::None}, // the mask flag is a decimal count here
        {104, false, "number", E::Text, false, false, C::Text, false, F::None},
        {150, false, "number", E::Text, false, false, C::Text, false, F::None},
        {199, false, "number", E::Text, false, false, C::Text, false, F::None},
        {200, false, "text", E::Text, false, false, C::Text, false, F::None},
        {201, false, "ledger", E::None, true, true, C::Text, false, F::None},
        {202, false, "ledger", E::Text, true, true, C::Text, false, F::None},
        {203, false, "ledger", E::Text, true, true, C::Text, false, F::None},
        {299, false, "ledger", E::Text, true, true, C::Text, false, F::None},
        {301, false, "graphic", E::None, false, true, C::Keep, true, F::None},
        {399, false, "graphic", E::None, false, true, C::Keep, true, F::None},
        {401, false, "graphic", E::None, false, true, C::Picture, true, F::None},
        {402, false, "graphic", E::None, false, true, C::Picture, true, F::None},
        {500, false, "text", E::Text, false, false, C::Keep, true, F::None},
        {501, false, "push button", E::None, false, false, C::Keep, true, F::None},
        {502, false, "list", E::List, false, false, C::Keep, true, F::DropDown},
        {503, false, "date", E::Date, false, false, C::Keep, true, F::DropDown},
        {504, false, "text", E::Text, false, false, C::Keep, true, F::None},
        {800, false, "button text", E::Text, false, false, C::Keep, true, F::CellButton},
        {801, false, "button text", E::Text, false, false, C::Keep, true, F::CellButton},
        {899, false, "button text", E::Text, false, false, C::Keep, true, F::CellButton},
        {65535, false, "text", E::Text, false, false, C::Keep, true, F::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TableCell cell;
        cell.m_nKind = quint16(c.kind);
        cell.m_nFormatParam = c.masked ? CellKind::MaskedInput : CellKind::NoFormatParam;
        const CellFamily &family = familyOf(c.kind);
        EXPECT_EQ(family.name(), QString::fromLatin1(c.family));
        EXPECT_EQ(family.preferredEditor(cell), c.editor);
        EXPECT_EQ(family.drawnWhenEmpty(false), c.drawnEmptyOnScreen);
        EXPECT_EQ(family.drawnWhenEmpty(true), c.drawnEmptyInPageBody);
        EXPECT_EQ(family.clearing(cell), c.clearing);
        EXPECT_EQ(family.takesLetters(cell), c.letters);
        EXPECT_EQ(family.focusControl(), c.focus);
        // A click on a cell is a click on the cell, but for the button square at the right end of
        // a button text cell.
        const QRect rect(10, 20, 60, 24);
        for (const QPoint &at : {rect.topLeft(), rect.center()})
            EXPECT_EQ(family.hitTest(cell, {rect, rect.height()}, at), CellHit::Body);
        EXPECT_EQ(family.hitTest(cell, {rect, rect.height()}, rect.bottomRight()),
                  CellKind::isButtonText(c.kind) ? CellHit::Button : CellHit::Body);
    }
}

} // namespace
