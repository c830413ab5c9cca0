/*
 * Lists the rows of the 网络使用状态 table in a grid and lets the operator remove the current one. The
 * remove button shows only while rows remain.
 */
#include "management/storeops/Netuser.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "platform/ui/Ui.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Netuser::Netuser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Netuser"));
    setWindowTitle(QStringLiteral("网络使用状态"));

    // The grid's visible headings and its record fields carry the same four names.
    auto *list = new forms::DataGrid(QStringLiteral("datPos"), QStringLiteral("grdPos"), this);
    list->setColumns({QStringLiteral("编码"), QStringLiteral("站点名称"), QStringLiteral("操作员"), QStringLiteral("操作员姓名")},
                     {QStringLiteral("编码"), QStringLiteral("站点名称"), QStringLiteral("操作员"), QStringLiteral("操作员姓名")});
    auto *cmdPos = named<QPushButton>(QStringLiteral("cmdPos"), QStringLiteral("作废(&D)"), this);
    auto *cmdEXit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    for (QPushButton *b : {cmdPos, cmdEXit})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list->grid(), 1);
    layout->addLayout(forms::buttonRow({cmdPos, cmdEXit}));
    resize(560, 400);

    // A stale row goes without a question and without a log row.
    connect(cmdPos, &QPushButton::clicked, this, [this, list, cmdPos] {
        if (!list->hasCurrentRow())
            return;
        try {
            // A database failure is shown and the list is kept; the button's visibility is set
            // again either way.
            list->removeCurrentRow();
        } catch (const db::Error &e) {
            forms::showError(this, e);
        }
        // Once the last row goes, the button hides, so it never acts on an empty list.
        cmdPos->setVisible(!list->isEmpty());
    });
    connect(cmdEXit, &QPushButton::clicked, this, &QDialog::close);

    list->open(QStringLiteral("网络使用状态"));
    cmdPos->setVisible(!list->isEmpty());
}
