/*
 * Keeps the 助记码信息 table of the His database in the data folder as a grid, sorted by 字库 and edited
 * in place. 增加 moves to the grid's new-row line and opens it for typing. 作废 deletes the current
 * row, and 助记查询 looks for a row whose 字库 equals the typed text. The search and delete buttons are
 * hidden while the table has no rows; showButtons runs after opening, after each delete, and
 * whenever the model reports inserted rows.
 */
#include "management/masterdata/Zjmgl.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Zjmgl::Zjmgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zjmgl"));
    setWindowTitle(QStringLiteral("助记码管理"));

    datZjm_ = new forms::DataGrid(QStringLiteral("datZjm"), QStringLiteral("grdZjm"), this);
    datZjm_->setColumns({QStringLiteral("字库"), QStringLiteral("ID")}, {QStringLiteral("字库"), QStringLiteral("ID")});
    // Cells are typed straight into the grid; this form has no separate edit panel.
    datZjm_->allowEditing();
    const QString array = QStringLiteral("cmdZjm");
    // The index in the array differs from the order on screen: the layout puts 增加 and 作废 before
    // 退出.
    cmdFind_ = forms::arrayButton(array, 0, QStringLiteral("助记查询(&L)"), this);
    QPushButton *cmdExit = forms::arrayButton(array, 1, QStringLiteral("退出(&X)"), this);
    QPushButton *cmdAdd = forms::arrayButton(array, 2, QStringLiteral("增加(&A)"), this);
    cmdVoid_ = forms::arrayButton(array, 3, QStringLiteral("作废(&D)"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datZjm_->grid(), 1);
    layout->addLayout(forms::buttonRow({cmdFind_, cmdAdd, cmdVoid_, cmdExit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(420, 520);

    connect(cmdFind_, &QPushButton::clicked, this, &Zjmgl::findAsked);
    connect(cmdAdd, &QPushButton::clicked, this, &Zjmgl::addRow);
    connect(cmdVoid_, &QPushButton::clicked, this, &Zjmgl::voidRow);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // A row typed into the new-row line of an empty table brings the two buttons back.
    connect(datZjm_->grid()->model(), &QAbstractItemModel::rowsInserted, this, &Zjmgl::showButtons);

    // The database is set before open, so the select runs against His and not the main database.
    datZjm_->setDatabase(db::Database::open(db::resolvePath(AppInfo.DataPath + QStringLiteral("/His"))));
    datZjm_->open(QStringLiteral("select * from 助记码信息 order by 字库"));
    showButtons();
}

void Zjmgl::showButtons()
{
    const bool rows = !datZjm_->isEmpty();
    cmdFind_->setVisible(rows);
    cmdVoid_->setVisible(rows);
}

void Zjmgl::findAsked()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入需要查询的字符："), QStringLiteral("助记查询"));
    // A cancelled box gives no value and counts as empty. Text made only of spaces is trimmed to
    // nothing, so no search is run, but focus still goes back to the grid.
    const QString wanted = answer.value_or(QString()).trimmed();
    if (!wanted.isEmpty()) {
        db::Recordset &rs = datZjm_->recordset();
        try {
            // The list stays on its row when the character is not there.
            if (!rs.findFirst(QStringLiteral("字库 = ?"), {wanted}))
                ui::message(this, QStringLiteral("无此字符信息！"), QStringLiteral("助记查询"), ui::Buttons::Ok,
                            ui::Icon::Information);
        } catch (const db::Error &e) {
            forms::showError(this, e);
        }
    }
    // Runs in every case, so arrow keys move through the list again after the prompt closes.
    datZjm_->grid()->setFocus();
}

void Zjmgl::addRow()
{
    // The new-row line below the last row, ready for the character.
    QTableView *grid = datZjm_->grid();
    // On an empty table there is no row to move to, so the grid is only positioned.
    if (datZjm_->hasCurrentRow())
        datZjm_->recordset().moveLast();
    // The new-row line is taken to be the model's last row: with 3 rows and the new line,
    // rowCount() is 4 and row 3 is opened.
    const QModelIndex newRow = grid->model()->index(grid->model()->rowCount() - 1, 0);
    grid->setFocus();
    grid->setCurrentIndex(newRow);
    grid->edit(newRow);
}

void Zjmgl::voidRow()
{
    // With no current row, nothing is deleted and the buttons stay as they are.
    if (!datZjm_->hasCurrentRow())
        return;
    try {
        datZjm_->removeCurrentRow();
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
    // Also runs after a failed delete, so the buttons match the rows that remain.
    showButtons();
}
