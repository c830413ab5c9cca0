// The families of cell kinds as one table: which family a kind belongs to, the editor it prefers,
// whether it is drawn without text, and what a click on it hits.
#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

TEST(CellFamilies, EachKindToItsFamilyEditorAndDrawing)
{
    using E = CellEditorKind;
    struct Case {
        int kind;
        bool masked;
        const char *family;
        CellEditorKind editor;
        bool drawnEmptyOnScreen;
        bool drawnEmptyInPageBody;
    } cases[] = {
        {0, false, "text", E::Text, false, false},
        {0, true, "text", E::Masked, false, false},
        {101, true, "number", E::Text, false, false}, // the mask flag is a decimal count here
        {104, false, "number", E::Text, false, false},
        {150, false, "number", E::Text, false, false},
        {199, false, "number", E::Text, false, false},
        {200, false, "text", E::Text, false, false},
        {201, false, "ledger", E::None, true, true},
        {202, false, "ledger", E::Text, true, true},
        {203, false, "ledger", E::Text, true, true},
        {299, false, "ledger", E::Text, true, true},
        {301, false, "graphic", E::None, false, true},
        {399, false, "graphic", E::None, false, true},
        {401, false, "graphic", E::None, false, true},
        {402, false, "graphic", E::None, false, true},
        {500, false, "text", E::Text, false, false},
        {501, false, "push button", E::None, false, false},
        {502, false, "list", E::List, false, false},
        {503, false, "date", E::Date, false, false},
        {504, false, "text", E::Text, false, false},
        {800, false, "button text", E::Text, false, false},
        {801, false, "button text", E::Text, false, false},
        {899, false, "button text", E::Text, false, false},
        {65535, false, "text", E::Text, false, false},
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
        // A click on a cell is a click on the cell, but for the button square at the right end of
        // a button text cell.
        const QRect rect(10, 20, 60, 24);
        for (const QPoint &at : {rect.topLeft(), rect.center()})
            EXPECT_EQ(family.hitTest(cell, rect, at), CellHit::Body);
        EXPECT_EQ(family.hitTest(cell, rect, rect.bottomRight()),
                  CellKind::isButtonText(c.kind) ? CellHit::Button : CellHit::Body);
    }
}

} // namespace
