// The table of in-place editors: which editor opens for the editor kind a cell's family prefers.
// The text, masked, list and date editors each come as a file of this folder and a row here.
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include "reportcontrol/grid/window/editors/CInCellDateEdit.h"
#include "reportcontrol/grid/window/editors/CInCellEdit.h"
#include "reportcontrol/grid/window/editors/CInCellMaskEdit.h"
#include "reportcontrol/grid/window/editors/CInComboBox.h"

#include <QWidget>

#include <vector>

namespace vorlyn {
namespace {

struct EditorRow {
    CellEditorKind kind;
    QWidget *(*open)(const EditorStart &start);
};

const std::vector<EditorRow> &editors()
{
    static const std::vector<EditorRow> rows = {
        {CellEditorKind::Text, [](const EditorStart &start) -> QWidget * { return new CInCellEdit(start); }},
        {CellEditorKind::Masked, [](const EditorStart &start) -> QWidget * { return new CInCellMaskEdit(start); }},
        {CellEditorKind::List, [](const EditorStart &start) -> QWidget * { return new CInComboBox(start); }},
        {CellEditorKind::Date, [](const EditorStart &start) -> QWidget * { return new CInCellDateEdit(start); }},
    };
    return rows;
}

} // namespace

QWidget *openCellEditor(CellEditorKind kind, const EditorStart &start)
{
    for (const EditorRow &row : editors())
        if (row.kind == kind && row.open)
            return row.open(start);
    return nullptr;
}

CellEditor *cellEditorOf(QWidget *window)
{
    return dynamic_cast<CellEditor *>(window);
}

} // namespace vorlyn
