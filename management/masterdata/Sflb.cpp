/*
 * Keeps the kinds of stock movement one direction at a time. A direction selector sits above the
 * shared maintenance pattern of list, edit frame and buttons, and a record editor is bound to the
 * code and name boxes. Whenever the selector changes, the list is read again and the editor
 * restarted. The editor's write hook files a new kind under the direction on show, and the
 * selector is disabled whenever the editor leaves browsing.
 */
#include "management/masterdata/Sflb.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using forms::named;

Sflb::Sflb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sflb"));
    setWindowTitle(QStringLiteral("收发类别管理"));

    auto *selector = new QWidget(this);
    cboSf_ = named<QComboBox>(QStringLiteral("cboSf"), selector);
    // Each item starts with its one-letter flag, which direction() takes: "F-发(出库)" gives "F".
    cboSf_->addItems({QStringLiteral("S-收(入库)"), QStringLiteral("F-发(出库)"), QStringLiteral("B-库间调拨")});
    auto *selectorRow = new QHBoxLayout(selector);
    selectorRow->setContentsMargins(0, 0, 0, 0);
    selectorRow->addWidget(new QLabel(QStringLiteral("收发标志"), selector));
    selectorRow->addWidget(cboSf_);
    selectorRow->addStretch();

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datSflb"), QStringLiteral("grdSflb"), QStringLiteral("fraSflb"), QStringLiteral("cmdSflb"),
               QStringLiteral("cmdEXit")});
    datSflb_ = parts.list;
    datSflb_->setColumns({QStringLiteral("编码"), QStringLiteral("类别名称"), QStringLiteral("收发标志")},
                         {QStringLiteral("编码"), QStringLiteral("类 别 名 称"), QStringLiteral("收发标志")});
    auto *txtBm = named<QLineEdit>(QStringLiteral("txtBm"));
    auto *txtBmmc = named<QLineEdit>(QStringLiteral("txtBmmc"));
    txtBm->setAlignment(Qt::AlignCenter);
    forms::fillFrame(parts.frame, {{QStringLiteral("编    码"), txtBm}, {QStringLiteral("类别名称"), txtBmmc}}, parts.save,
                     parts.cancel);
    forms::layOutMaintenance(this, parts, selector);
    forms::maintenanceLook(this, parts.frame, true);
    resize(480, 440);

    editor_ = new forms::RecordEditor(parts.controls(), this);
    // At most two digits can be typed, and the check below refuses fewer, so a saved code is
    // exactly two digits such as "07".
    editor_->text(txtBm, QStringLiteral("编码")).maxLength(2).filter(helpers::KeyFilter::Digits);
    editor_->text(txtBmmc, QStringLiteral("类别名称")).cutTo(8);
    editor_->addCheck(forms::hasLength(txtBm, 2), QStringLiteral("请输入两位类别编码！"), txtBm);
    editor_->addCheck(forms::isFilled(txtBmmc), QStringLiteral("类别名称不能为空！"), txtBmmc);
    editor_->addDuplicateCheck(QStringLiteral("类别编码重复！"));
    // A new kind is filed under the direction on show.
    editor_->setOnWrite([this](db::Recordset &rs, forms::RecordEditor::Mode mode) {
        // A modified kind keeps the flag it was stored with; only a new one is given the
        // direction.
        if (mode == forms::RecordEditor::Mode::Add)
            rs.setValue(QStringLiteral("收发标志"), direction());
    });
    editor_->setLogTexts(QStringLiteral("收发类别：["), QStringLiteral("作废收发类别信息：["), QStringLiteral("类别名称"));
    editor_->setVoidQuestion(QStringLiteral("确认要作废当前类别信息吗?"));
    // The direction stays put while a kind is added or changed, so a save never files the typed
    // values under another direction or over a row other than the one opened.
    connect(editor_, &forms::RecordEditor::modeChanged, this,
            [this](forms::RecordEditor::Mode mode) { cboSf_->setEnabled(mode == forms::RecordEditor::Mode::Browse); });
    connect(datSflb_->grid(), &QTableView::doubleClicked, editor_, &forms::RecordEditor::modify);
    // A change of direction reads the list again and restarts the editor.
    connect(cboSf_, &QComboBox::currentIndexChanged, this, &Sflb::readList);

    readList();
}

QString Sflb::direction() const { return cboSf_->currentText().left(1); }

void Sflb::readList()
{
    // Only the rows whose flag equals the selector's letter are listed, in code order.
    datSflb_->open(QStringLiteral("select * from 收发类别 where 收发标志 = ? order by 编码"), {direction()});
    editor_->start();
}
