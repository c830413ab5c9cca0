/*
 * Edits the explanation texts of the 页眉页脚 table. A grid lists each item and its explanation, and a
 * RecordEditor drives the frame below the grid: it binds the explanation box and saves or cancels
 * from the frame's buttons. Choosing a row starts the same modify as the modify button.
 */
#include "management/storeops/Pmfjxx.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/forms/RecordEditor.h"
#include "platform/db/Recordset.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Pmfjxx::Pmfjxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Pmfjxx"));
    setWindowTitle(QStringLiteral("票面信息管理"));

    auto *list = new forms::DataGrid(QStringLiteral("datPmxx"), QStringLiteral("grdPmxx"), this);
    list->setColumns({QStringLiteral("项目"), QStringLiteral("说明")}, {QStringLiteral("项目名称"), QStringLiteral("信息说明")});

    auto *fraPmxx = named<QFrame>(QStringLiteral("fraPmxx"), this);
    fraPmxx->setFrameShape(QFrame::StyledPanel);
    auto *txt_xmmc = named<QLineEdit>(QStringLiteral("txt_xmmc"), fraPmxx);
    // The item name is for display only; it is read-only and takes no focus, so only the
    // explanation can change.
    txt_xmmc->setReadOnly(true);
    txt_xmmc->setFocusPolicy(Qt::NoFocus);
    auto *txt_csnr = named<QLineEdit>(QStringLiteral("txt_csnr"), fraPmxx);
    auto *cmdSave = forms::arrayButton(QStringLiteral("cmdPmxx"), 2, QStringLiteral("保存(&S)"), fraPmxx);
    auto *cmdCancel = forms::arrayButton(QStringLiteral("cmdPmxx"), 3, QStringLiteral("取消(&C)"), fraPmxx);
    auto *fraLayout = new QHBoxLayout(fraPmxx);
    fraLayout->addWidget(new QLabel(QStringLiteral("项目名称"), fraPmxx));
    fraLayout->addWidget(txt_xmmc, 1);
    fraLayout->addWidget(new QLabel(QStringLiteral("信息说明"), fraPmxx));
    fraLayout->addWidget(txt_csnr, 3);
    fraLayout->addWidget(cmdSave);
    fraLayout->addWidget(cmdCancel);

    auto *cmdModify = forms::arrayButton(QStringLiteral("cmdPmxx"), 1, QStringLiteral("修改(&M)"), this);
    auto *cmdEXit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    cmdEXit->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list->grid(), 1);
    layout->addWidget(fraPmxx);
    layout->addLayout(forms::buttonRow({cmdModify, cmdEXit}));
    resize(600, 420);

    // The rows come with the database: texts are changed, never added or removed. A text is printed
    // as stored, quotes and all, in at most 36 columns.
    auto *editor = new forms::RecordEditor({list, fraPmxx, nullptr, cmdModify, cmdSave, cmdCancel, nullptr}, this);
    editor->text(txt_csnr, QStringLiteral("说明")).cutTo(36);
    // The item name box is not bound to the editor, so it is filled here from the current record's
    // 项目 field whenever Modify mode begins.
    connect(editor, &forms::RecordEditor::modeChanged, this, [list, txt_xmmc](forms::RecordEditor::Mode mode) {
        if (mode == forms::RecordEditor::Mode::Modify)
            txt_xmmc->setText(list->recordset().value(QStringLiteral("项目")).toString());
    });
    // A chosen row in the grid enters Modify mode directly.
    forms::onRowChosen(list->grid(), [editor] { editor->modify(); });
    connect(cmdEXit, &QPushButton::clicked, this, &QDialog::close);

    // The table is opened before start so that the editor begins with the rows already loaded.
    list->open(QStringLiteral("页眉页脚"));
    editor->start();
}
