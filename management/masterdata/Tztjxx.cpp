/*
 * Lists every goods of 商品信息 by code, with a panel below that edits only the points and stock
 * statistics flags, the delivery fee rate and the weighing flag of the current row. The grid, the
 * panel and the buttons are handed to a RecordEditor, which binds each box to a column. The five
 * identifying columns are bound but not stored, so they only show which goods is being changed. 修改
 * or a double-click opens the panel, 保存 runs the fee-rate check first, and Esc either cancels the
 * edit or closes the form. The list is opened only after every binding is in place, and start()
 * comes last.
 */
#include "management/masterdata/Tztjxx.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/forms/RecordEditor.h"
#include "management/masterdata/GoodsFlags.h"
#include "management/masterdata/GoodsLookup.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

namespace tztjxx {
const QString Title = QStringLiteral("调整统计信息");
} // namespace tztjxx

// A box that shows a column of the goods and cannot be changed here.
QLineEdit *shownOnly(const QString &name)
{
    // Read-only and also disabled, so the box cannot take focus and Tab passes over it to the
    // editable boxes.
    auto *box = named<QLineEdit>(name);
    box->setReadOnly(true);
    box->setEnabled(false);
    return box;
}

} // namespace

Tztjxx::Tztjxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tztjxx"));
    setWindowTitle(tztjxx::Title);

    datSpxx_ = new forms::DataGrid(QStringLiteral("datSpxx"), QStringLiteral("grdSpxx"), this);
    datSpxx_->setColumns({QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("品名"), QStringLiteral("规格"),
                          QStringLiteral("单位"), QStringLiteral("积分统计"), QStringLiteral("库存统计"),
                          QStringLiteral("送货服务费率"), QStringLiteral("称重商品")},
                         {QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("品种名称"), QStringLiteral("规格"),
                          QStringLiteral("单位"), QStringLiteral("积分统计"), QStringLiteral("库存统计"),
                          QStringLiteral("送货服务费率(%)"), QStringLiteral("称重商品")});
    // Columns count from 0 in the order given to setColumns: 5 and 6 are the two statistics flags,
    // 7 the rate and 8 the weighing flag. These indexes must move if that list changes.
    datSpxx_->setColumnFormat(5, forms::ColumnFormat::YesNo);
    datSpxx_->setColumnFormat(6, forms::ColumnFormat::YesNo);
    datSpxx_->setColumnFormat(7, forms::ColumnFormat::Standard);
    datSpxx_->setColumnFormat(8, forms::ColumnFormat::YesNo);

    auto *fraSpxx = named<QFrame>(QStringLiteral("fraSpxx"), this);
    fraSpxx->setFrameShape(QFrame::StyledPanel);
    QLineEdit *txtBm = shownOnly(QStringLiteral("txtBm"));
    QLineEdit *txtTm = shownOnly(QStringLiteral("txtTm"));
    QLineEdit *txtPzmc = shownOnly(QStringLiteral("txtPzmc"));
    QLineEdit *txtGg = shownOnly(QStringLiteral("txtGg"));
    QLineEdit *txtDw = shownOnly(QStringLiteral("txtDw"));
    QComboBox *cboYqk = statisticsFlagList(QStringLiteral("cboYqk"));
    QComboBox *cboKc = statisticsFlagList(QStringLiteral("cboKc"));
    auto *txtFwfl = named<QLineEdit>(QStringLiteral("txtFwfl"));
    txtFwfl->setAlignment(Qt::AlignCenter);
    auto *cboCz = named<QComboBox>(QStringLiteral("cboCz"));
    cboCz->addItems({QStringLiteral("Y - 称重商品"), QStringLiteral("N - 非称重商品")});

    // The four edit buttons are members 0 to 3 of the cmdSpxx array, and the & in each caption
    // marks its Alt key.
    const auto button = [this](int index, const char *caption) {
        return forms::arrayButton(QStringLiteral("cmdSpxx"), index, QString::fromUtf8(caption), this);
    };
    QPushButton *cmdModify = button(0, "修改(&M)");
    QPushButton *cmdSave = button(1, "保存(&S)");
    QPushButton *cmdCancel = button(2, "取消(&C)");
    QPushButton *cmdQuery = button(3, "商品查询(&L)");
    auto *cmdEXit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    // Not auto-default, so Enter pressed while editing a box does not fall through to 退出 and close
    // the form.
    cmdEXit->setAutoDefault(false);
    connect(cmdEXit, &QPushButton::clicked, this, &QDialog::close);

    // The boxes are set in two columns, with 保存 and 取消 placed inside the panel rather than in the
    // row below.
    forms::fillFrameInColumns(fraSpxx, 2,
                              {{QStringLiteral("编    码"), txtBm},
                               {QStringLiteral("条 形 码"), txtTm},
                               {QStringLiteral("品种名称"), txtPzmc},
                               {QStringLiteral("规    格"), txtGg},
                               {QStringLiteral("单    位"), txtDw},
                               {QStringLiteral("积分统计"), cboYqk},
                               {QStringLiteral("库存统计"), cboKc},
                               {QStringLiteral("送货服务费率              (%)"), txtFwfl},
                               {QStringLiteral("称重商品"), cboCz}},
                              {cmdSave, cmdCancel});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datSpxx_->grid(), 1);
    layout->addWidget(fraSpxx);
    layout->addLayout(forms::buttonRow({cmdModify, cmdQuery, cmdEXit}));
    forms::maintenanceLook(this, fraSpxx, true);
    resize(860, 560);

    editor_ = new forms::RecordEditor({datSpxx_, fraSpxx, nullptr, cmdModify, cmdSave, cmdCancel, nullptr}, this);
    forms::RecordEditor &e = *editor_;
    e.setCheckIcon(ui::Icon::Information);
    e.addRowButton(cmdQuery);
    // The goods' own columns show in the panel; only the four flags and the rate are written.
    e.text(txtBm, QStringLiteral("编码")).notStored();
    e.text(txtTm, QStringLiteral("条码")).notStored();
    e.text(txtPzmc, QStringLiteral("品名")).notStored();
    e.text(txtGg, QStringLiteral("规格")).notStored();
    e.text(txtDw, QStringLiteral("单位")).notStored();
    e.yesNo(cboYqk, QStringLiteral("积分统计"));
    e.yesNo(cboKc, QStringLiteral("库存统计"));
    // Shows two decimals and lets only numeric keys through. What is saved is the value
    // typedFeeRate reads from the box, not the text as displayed.
    e.number(txtFwfl, QStringLiteral("送货服务费率")).decimals(2).filter(helpers::KeyFilter::Numeric).storedAs([txtFwfl] {
        return typedFeeRate(txtFwfl);
    });
    e.yesNo(cboCz, QStringLiteral("称重商品"));
    // 保存 is refused with FeeRateRefused, and the rate box is pointed out, when feeRateAccepted
    // rejects what was typed.
    e.addCheck([txtFwfl] { return feeRateAccepted(txtFwfl); }, FeeRateRefused, txtFwfl);

    connect(datSpxx_->grid(), &QTableView::doubleClicked, editor_, &forms::RecordEditor::modify);
    connect(cmdQuery, &QPushButton::clicked, this, &Tztjxx::findAsked);

    // The select names the same nine columns, in the same order, as setColumns, so the formats set
    // at indexes 5 to 8 fall on the flags and the rate.
    datSpxx_->open(QStringLiteral("select 编码,条码,品名,规格,单位,积分统计,库存统计,送货服务费率,称重商品 from 商品信息 "
                                  "order by 编码"));
    e.start();
}

void Tztjxx::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc is handled here; Esc with a modifier goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (editor_->editing())
            editor_->cancel();
        else
            close();
        // Returning here keeps QDialog's own Esc handling from also running after the edit is
        // cancelled.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Asks for a goods code or barcode and hands the answer, the list and the title to AskForGoods.
void Tztjxx::findAsked() { AskForGoods(this, datSpxx_, QStringLiteral("请输入商品编（条）码："), tztjxx::Title); }
