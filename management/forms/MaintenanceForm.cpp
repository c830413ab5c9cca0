/*
 * Builds the parts every maintenance form shares and lays them out. buildMaintenance creates the
 * list, the frame and the six buttons, all with the form as their parent. fillFrame or
 * fillFrameInColumns then moves the boxes (and, when given, 保存 and 取消) into the frame.
 * layOutMaintenance puts in the form's bottom row only the buttons still parented to the form, so
 * the frame must be filled before it runs, or 保存 and 取消 also land in that row. The two checks keep
 * the box pointer and read its text anew on each call, so the box must outlive them.
 */
#include "management/forms/MaintenanceForm.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"

#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace forms {

// Hands the editor the list, the frame and the five record buttons; 退出 is left out, since it
// closes the form by itself.
RecordEditor::Controls MaintenanceParts::controls() const { return {list, frame, add, modify, save, cancel, remove}; }

MaintenanceParts buildMaintenance(QDialog *form, const MaintenanceNames &names)
{
    MaintenanceParts p;
    p.list = new DataGrid(names.data, names.grid, form);
    p.frame = named<QFrame>(names.frame, form);
    p.frame->setFrameShape(QFrame::StyledPanel);
    const auto button = [&](int index, const char *caption) {
        // The name joins the array name and the index, as in "<buttons>(2)" for 保存.
        auto *b = named<QPushButton>(QStringLiteral("%1(%2)").arg(names.buttons).arg(index), QString::fromUtf8(caption), form);
        // Without this, a button holding the focus in a QDialog becomes its default, and Enter in
        // a box would press it.
        b->setAutoDefault(false);
        return b;
    };
    p.add = button(0, "增加(&A)");
    p.modify = button(1, "修改(&M)");
    p.save = button(2, "保存(&S)");
    p.cancel = button(3, "取消(&C)");
    p.remove = button(4, "作废(&D)");
    p.exit = named<QPushButton>(names.exit, QStringLiteral("退出(&X)"), form);
    p.exit->setAutoDefault(false);
    // 退出 and the close box unload the form at once, in any state, asking nothing.
    QObject::connect(p.exit, &QPushButton::clicked, form, &QDialog::close);
    return p;
}

void fillFrame(QFrame *frame, std::initializer_list<std::pair<QString, QWidget *>> rows, QPushButton *save,
               QPushButton *cancel)
{
    auto *layout = new QVBoxLayout(frame);
    auto *boxes = new QFormLayout;
    for (const auto &[label, box] : rows) {
        // Moving each box into the frame before it is laid out is what layOutMaintenance checks
        // later.
        box->setParent(frame);
        boxes->addRow(new QLabel(label, frame), box);
    }
    layout->addLayout(boxes);
    // Only when both are given; with one alone, neither moves, and both stay in the form's bottom
    // row.
    if (save && cancel) {
        save->setParent(frame);
        cancel->setParent(frame);
        layout->addLayout(buttonRow({save, cancel}));
    }
}

void fillFrameInColumns(QFrame *frame, int columns, std::initializer_list<std::pair<QString, QWidget *>> rows,
                        std::initializer_list<QPushButton *> buttons)
{
    auto *layout = new QVBoxLayout(frame);
    auto *grid = new QGridLayout;
    int row = 0, column = 0;
    for (const auto &[label, box] : rows) {
        box->setParent(frame);
        auto *caption = new QLabel(label, frame);
        // A several-line box ends any half-filled row and takes a row of its own. With columns =
        // 3, one after two pairs moves down a row, its label sits in grid column 0 and its box
        // spans grid columns 1 to 5.
        if (qobject_cast<QPlainTextEdit *>(box)) {
            if (column > 0) {
                ++row;
                column = 0;
            }
            caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(caption, row, 0);
            grid->addWidget(box, row, 1, 1, 2 * columns - 1);
            ++row;
            continue;
        }
        // Pair c of a row uses grid columns 2c for the label and 2c+1 for the box.
        grid->addWidget(caption, row, 2 * column);
        grid->addWidget(box, row, 2 * column + 1);
        if (++column == columns) {
            ++row;
            column = 0;
        }
    }
    // Only the box columns stretch, so labels keep their natural width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(2 * c + 1, 1);
    layout->addLayout(grid);
    auto *foot = new QHBoxLayout;
    // The leading stretch pushes the foot buttons to the right.
    foot->addStretch();
    for (QPushButton *b : buttons) {
        b->setParent(frame);
        foot->addWidget(b);
    }
    layout->addLayout(foot);
}

void layOutMaintenance(QDialog *form, const MaintenanceParts &parts, QWidget *top)
{
    auto *layout = new QVBoxLayout(form);
    if (top)
        layout->addWidget(top);
    // Stretch 1 gives the list all the extra height; the frame and the button row keep theirs.
    layout->addWidget(parts.list->grid(), 1);
    layout->addWidget(parts.frame);
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Filtering by parent leaves out the buttons a fill call moved into the frame.
    for (QPushButton *b : {parts.add, parts.modify, parts.save, parts.cancel, parts.remove, parts.exit})
        if (b->parentWidget() == form)
            row->addWidget(b);
    layout->addLayout(row);
}

std::function<bool()> hasLength(const QLineEdit *box, int n)
{
    // Counts the untrimmed text, so spaces count toward n.
    return [box, n] { return box->text().size() == n; };
}

std::function<bool()> isFilled(const QLineEdit *box)
{
    // Whitespace alone counts as empty.
    return [box] { return !box->text().trimmed().isEmpty(); };
}

} // namespace forms
