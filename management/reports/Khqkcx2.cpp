/*
 * Lists the bills of 统计类别 '6' under one customer account in a grid. It shows the lines of the
 * current bill in a frame that pops up over that grid, and settles the current bill through
 * storeops::settleChargedBill. prepare fills the bills grid and gives the lines grid a connection
 * of its own. The lines grid is opened again for each bill and closed when the frame hides. The
 * first three buttons show only when bills exist; the fourth always closes the dialog.
 */
#include "management/reports/Khqkcx2.h"

#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/MemberAccounts.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

// The title puts the customer's name in brackets before 欠款明细.
Khqkcx2::Khqkcx2(const QString &account, const QString &customerName, QWidget *parent)
    : reports::QueryResultForm(QStringLiteral("Khqkcx2"), QStringLiteral("[%1]欠款明细").arg(customerName), parent),
      account_(account)
{
    datQkmx_ = new forms::DataGrid(QStringLiteral("datQkmx"), QStringLiteral("grdQkxx"), this);
    // The first list names the recordset fields and the second the column headings, so POS_ID
    // shows as 站点 and 记帐时间 as 时间.
    datQkmx_->setColumns({QStringLiteral("记帐日期"), QStringLiteral("记帐时间"), QStringLiteral("POS_ID"), QStringLiteral("序号"),
                          QStringLiteral("合计"), QStringLiteral("折扣"), QStringLiteral("实收"), QStringLiteral("操作员"),
                          QStringLiteral("统计类别")},
                         {QStringLiteral("记帐日期"), QStringLiteral("时间"), QStringLiteral("站点"), QStringLiteral("序号"),
                          QStringLiteral("合计"), QStringLiteral("折扣"), QStringLiteral("实收"), QStringLiteral("操作员"),
                          QStringLiteral("统计类别")});
    // 合计, 折扣 and 实收 are shown in the money format.
    for (int column : {4, 5, 6})
        datQkmx_->setColumnFormat(column, forms::ColumnFormat::Standard);
    const QString captions[4] = {QStringLiteral("明细(&L)"), QStringLiteral("结算(&S)"), QStringLiteral("打印(&P)"),
                                 QStringLiteral("退出(&X)")};
    // The buttons form one array, cmdCx(0) to cmdCx(3), in the order of the captions.
    for (int i = 0; i < 4; ++i)
        buttons_[i] = forms::arrayButton(QStringLiteral("cmdCx"), i, captions[i], this);

    fraMx_ = named<QFrame>(QStringLiteral("fraMx"), this);
    fraMx_->setFrameShape(QFrame::Panel);
    fraMx_->setAutoFillBackground(true);
    // Made inside the frame, so it hides and shows along with the frame.
    datMx_ = new forms::DataGrid(QStringLiteral("datMx"), QStringLiteral("grdMx"), fraMx_);
    const QStringList lineColumns = {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                                     QStringLiteral("单价"), QStringLiteral("优惠价"), QStringLiteral("数量"), QStringLiteral("优惠小计"),
                                     QStringLiteral("销售类别")};
    datMx_->setColumns(lineColumns, lineColumns);
    auto *closeLines = named<QPushButton>(QStringLiteral("cmdClose"), QStringLiteral("关闭明细(&C)"), fraMx_);
    // Keeps the close button from becoming the dialog's default button when it takes focus.
    closeLines->setAutoDefault(false);
    auto *frameLayout = new QVBoxLayout(fraMx_);
    frameLayout->addWidget(datMx_->grid(), 1);
    frameLayout->addLayout(forms::buttonRow({closeLines}));
    fraMx_->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datQkmx_->grid(), 1);
    layout->addLayout(forms::buttonRow({buttons_[0], buttons_[1], buttons_[2], buttons_[3]}));
    resize(760, 460);
    // The frame is not in the layout: it sits at a fixed place over the bills grid, offset 120 and
    // 240 twips, with a size of 700 by 340 pixels.
    fraMx_->setGeometry(helpers::TwipsToPixels(120, this), helpers::TwipsToPixels(240, this), 700, 340);

    connect(buttons_[0], &QPushButton::clicked, this, &Khqkcx2::showLines);
    connect(buttons_[1], &QPushButton::clicked, this, &Khqkcx2::settle);
    connect(buttons_[3], &QPushButton::clicked, this, &QDialog::reject);
    connect(closeLines, &QPushButton::clicked, this, &Khqkcx2::closeLines);
}

void Khqkcx2::prepare()
{
    // The shop's code comes along to name the bill whole.
    datQkmx_->open(QStringLiteral("select 分店编码,记帐日期,记帐时间,POS_ID,序号,合计,折扣,实收,操作员,统计类别 from 帐单头库 "
                                  "where 会员单位 = ? and 统计类别 = '6' order by 记帐日期"),
                   {account_});
    // The lines grid needs this connection before showLines can open it.
    datMx_->setDatabase(openMis());
    const bool bills = !datQkmx_->isEmpty();
    // Only 明细, 结算 and 打印 hang on bills; 退出 stays visible.
    for (int i = 0; i < 3; ++i)
        buttons_[i]->setVisible(bills);
}

void Khqkcx2::showLines()
{
    if (!datQkmx_->hasCurrentRow())
        return;
    const db::Recordset &bill = datQkmx_->recordset();
    try {
        // The four key fields of the current bill choose its lines; with the left join a line
        // whose 编码 has no row in 商品信息 still shows, with empty name, size and unit.
        datMx_->open(QStringLiteral("select 帐单库.编码,品名,规格,单位,单价,优惠价,数量,优惠小计,销售类别 from 帐单库 "
                                    "left join 商品信息 on 帐单库.编码 = 商品信息.编码 "
                                    "where 分店编码 = ? and 记帐日期 = ? and POS_ID = ? and 序号 = ?"),
                     {bill.value(QStringLiteral("分店编码")), bill.value(QStringLiteral("记帐日期")),
                      bill.value(QStringLiteral("POS_ID")), bill.value(QStringLiteral("序号"))});
    } catch (const db::Error &e) {
        // On an error the frame stays hidden.
        forms::showError(this, e);
        return;
    }
    forms::popUpInside(fraMx_);
    datMx_->grid()->setFocus();
}

void Khqkcx2::closeLines()
{
    fraMx_->hide();
    // The lines grid is closed with the frame; the next showLines opens it again.
    datMx_->close();
    datQkmx_->grid()->setFocus();
}

void Khqkcx2::settle()
{
    if (!datQkmx_->hasCurrentRow())
        return;
    const db::Recordset &bill = datQkmx_->recordset();
    // A bill whose 统计类别 reads "1" is skipped without a message.
    if (bill.value(QStringLiteral("统计类别")).toString() == QLatin1String("1"))
        return;
    const storeops::BillKey key{bill.value(QStringLiteral("分店编码")).toString(), bill.value(QStringLiteral("记帐日期")).toString(),
                                bill.value(QStringLiteral("POS_ID")).toString(), bill.value(QStringLiteral("序号")).toString()};
    try {
        // Settled on the bills grid's own connection.
        const storeops::BillSettlement settled = storeops::settleChargedBill(datQkmx_->database(), key);
        // A bill that turns out not to be charged only makes the grid read its bills again, with
        // no message.
        if (settled.outcome == storeops::BillSettlement::Outcome::NotCharged) {
            datQkmx_->refresh();
            return;
        }
    } catch (const db::Error &e) {
        forms::showError(this, e);
        return;
    }
    // The bills are read again, so the grid shows their state after the settlement.
    datQkmx_->refresh();
    ui::message(this, QStringLiteral("该帐单结算完毕！"), QStringLiteral("帐单结算"), ui::Buttons::Ok, ui::Icon::Information);
    datQkmx_->grid()->setFocus();
}
