/*
 * Builds the payment-method dialog with the shared maintenance parts but its own layout: the edit
 * frame on top, the list below and every button in one row under the list. The RecordEditor keeps
 * the frame on show, disabled while browsing and filled with the current row, and clears it after
 * a save or a cancel. It stores the code, the name and the kind chosen in the six-item 统计类别 list
 * in 结算方式.
 */
#include "management/masterdata/Jsfs.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Jsfs::Jsfs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Jsfs"));
    setWindowTitle(QStringLiteral("结算方式管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datJsfs"), QStringLiteral("grdJsfs"), QStringLiteral("fraJsfs"), QStringLiteral("cmdJsfs"),
               QStringLiteral("cmdEXit")});
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("结算方式"), QStringLiteral("统计类别")},
                           {QStringLiteral("编码"), QStringLiteral("结 算 方 式"), QStringLiteral("统计类别[币种]")});
    auto *txtBm = named<QLineEdit>(QStringLiteral("txtBm"));
    auto *txtJsfs = named<QLineEdit>(QStringLiteral("txtJsfs"));
    auto *cboTjlb = named<QComboBox>(QStringLiteral("cboTjlb"));
    cboTjlb->addItems({QStringLiteral("1.人民币"), QStringLiteral("2.储值卡"), QStringLiteral("3.充值卡"),
                       QStringLiteral("4.信用卡"), QStringLiteral("5.支  票"), QStringLiteral("6.会员签单")});
    // Every change of the code turns it to capitals with the caret at its end.
    connect(txtBm, &QLineEdit::textChanged, txtBm, [txtBm](const QString &text) {
        // setText emits textChanged again; the second time the text is already in capitals, so the
        // comparison ends the loop.
        if (text != text.toUpper()) {
            txtBm->setText(text.toUpper());
            txtBm->setCursorPosition(int(txtBm->text().size()));
        }
    });
    // The kind list has no label of its own.
    forms::fillFrame(parts.frame, {{QStringLiteral("编  码"), txtBm}, {QStringLiteral("结算方式"), txtJsfs}, {QString(), cboTjlb}});

    // The frame at the top, every button on the form below the list.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(parts.frame);
    layout->addWidget(parts.list->grid(), 1);
    layout->addLayout(forms::buttonRow({parts.add, parts.modify, parts.save, parts.cancel, parts.remove, parts.exit}));
    setFont(QFont(QStringLiteral("宋体"), 12));
    resize(560, 440);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    editor->setFrameWhileBrowsing(forms::RecordEditor::FrameWhileBrowsing::Disabled);
    editor->setShowsRowWhileBrowsing(true);
    editor->setClearsAfterSave(true);
    editor->setClearsAfterCancel(true);
    editor->text(txtBm, QStringLiteral("编码")).cutTo(2).filter(helpers::KeyFilter::Digits);
    editor->text(txtJsfs, QStringLiteral("结算方式")).cutTo(10);
    // Stored by the item's position in the list, not by its text.
    editor->position(cboTjlb, QStringLiteral("统计类别"));
    // Exactly two digits, so "7" is refused.
    editor->addCheck(forms::hasLength(txtBm, 2), QStringLiteral("请输入[2]位结算方式编码！"), txtBm);
    editor->addCheck(forms::isFilled(txtJsfs), QStringLiteral("结算方式不能为空！"), txtJsfs);
    editor->addDuplicateCheck(QStringLiteral("结算方式编码重复！"));
    // Unexpected database errors show only the error number here.
    editor->setErrorText([](const db::Error &e) { return QStringLiteral("未知错误！错误号：%1").arg(e.number()); });
    editor->setLogTexts(QStringLiteral("结算方式信息：["), QStringLiteral("作废结算方式信息：["), QStringLiteral("结算方式"));

    parts.list->open(QStringLiteral("select * from 结算方式 order by 编码"));
    editor->start();
}
