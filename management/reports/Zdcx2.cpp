/*
 * Shows the 帐单查询 result in three parts: a grid of matching bill headers, read-only boxes plus a
 * line grid for the bill under the cursor, and a grand total. prepare builds the WHERE clause once
 * from the criteria form. It uses that clause to sum what was taken plus the shared amount into
 * the total, and to open the header grid. It then gives the line grid its own connection and shows
 * the current bill. Each change of the header grid's current row calls showCurrentBill, which
 * refills the boxes and reopens the line grid with the bill's four key values. Database errors
 * there are caught and leave things as they were.
 */
#include "management/reports/Zdcx2.h"

#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/reports/Zdcx.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Zdcx2::Zdcx2(Zdcx &criteria)
    : reports::QueryResultForm(QStringLiteral("Zdcx2"), QStringLiteral("帐单查询"), &criteria), criteria_(criteria)
{
    datZd_ = new forms::DataGrid(QStringLiteral("datZd"), QStringLiteral("grdZd"), this);
    datZd_->setColumns({QStringLiteral("序号"), QStringLiteral("记帐时间"), QStringLiteral("合计"), QStringLiteral("实收")},
                       {QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("合  计  "), QStringLiteral("实  收  ")});
    // Columns 2 and 3 are 合计 and 实收 (counted from zero).
    datZd_->setColumnFormat(2, forms::ColumnFormat::Standard);
    datZd_->setColumnFormat(3, forms::ColumnFormat::Standard);
    datMx_ = new forms::DataGrid(QStringLiteral("datMx"), QStringLiteral("grdMx"), this);
    datMx_->setColumns({QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("单价"), QStringLiteral("数量"),
                        QStringLiteral("小计"), QStringLiteral("销售类别")},
                       {QStringLiteral("编码"), QStringLiteral("   品  名"), QStringLiteral("单 价 "), QStringLiteral("数 量"),
                        QStringLiteral("小 计  "), QStringLiteral("销售类别")});
    datMx_->setColumnFormat(2, forms::ColumnFormat::Standard);
    datMx_->setColumnFormat(3, forms::ColumnFormat::Fixed3);
    datMx_->setColumnFormat(4, forms::ColumnFormat::Standard);

    // Every box below is made read-only, including the total.
    auto box = [this](const char *name) { return forms::readOnlyBox(QString::fromLatin1(name), this); };
    txtDate_ = box("txtDate");
    txtPosId_ = box("txtPosId");
    txtZk_ = box("txtZk");
    txtJsfs_ = box("txtJsfs");
    txtCzy_ = box("txtCzy");
    txtFdje_ = box("txtFdje");
    txtTotel_ = box("txtTotel");
    auto *exit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *boxes = new QGridLayout;
    const std::pair<const char *, QLineEdit *> labelled[] = {{"销售日期", txtDate_}, {"网络站点", txtPosId_},
                                                             {"折    扣", txtZk_},   {"结算方式", txtJsfs_},
                                                             {"操 作 员", txtCzy_},  {"分担金额", txtFdje_}};
    // The loop gives two rows of three label–box pairs. Entry i goes to row i/3, with its label in
    // column (i%3)*2 and its box in the next column. For example, 结算方式 (i = 3) lands in row 1,
    // columns 0 and 1.
    for (int i = 0; i < 6; ++i) {
        boxes->addWidget(new QLabel(QString::fromUtf8(labelled[i].first), this), i / 3, (i % 3) * 2);
        boxes->addWidget(labelled[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto *grids = new QHBoxLayout;
    // The stretch factors 2 and 3 give the header grid two fifths of the width.
    grids->addWidget(datZd_->grid(), 2);
    auto *right = new QVBoxLayout;
    right->addLayout(boxes);
    right->addWidget(datMx_->grid(), 1);
    grids->addLayout(right, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("总    计"), this));
    bottom->addWidget(txtTotel_);
    bottom->addStretch();
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);
    resize(960, 560);

    // Each new current row in the header grid refreshes the boxes and the line grid.
    connect(datZd_, &forms::DataGrid::currentRowChanged, this, &Zdcx2::showCurrentBill);
}

void Zdcx2::prepare()
{
    // One condition serves both the sum and the header grid, so the total covers exactly the bills
    // listed.
    const reports::Condition where = reports::billCondition(criteria_.billCriteria());
    {
        // The inner block ends the sum's connection and recordset before the header grid opens.
        db::Database mis = openMis();
        db::Recordset sums = mis.openRecordset(
            QStringLiteral("select sum(实收) as 总计,sum(分担金额) as 分担 from 帐单头库 ") + where.text(), where.params(),
            db::RecordsetType::Snapshot);
        const db::Value taken = sums.value(0); // 总计
        const db::Value shared = sums.value(1); // 分担
        // If either sum is null (for instance when no bill matched), the total is a default
        // Currency rather than a sum. Otherwise, for example, 总计 1200.50 and 分担 30.00 show as
        // 1230.50.
        const db::Currency total = taken.isNull() || shared.isNull() ? db::Currency() : taken.toCurrency() + shared.toCurrency();
        txtTotel_->setText(total.toFixed(2));
    }
    // The shop's code comes along, so that the lines of a bill are those of its own shop.
    datZd_->open(QStringLiteral("select 分店编码,记帐日期,记帐时间,POS_ID,序号,合计,实收,折扣,分担金额,结算方式,操作员 "
                                "from 帐单头库 ")
                     + where.text() + QStringLiteral(" order by 记帐日期,序号"),
                 where.params());
    // The line grid must have its database before showCurrentBill opens it.
    datMx_->setDatabase(openMis());
    // Called here too, so the boxes and lines match the header grid as soon as it opens.
    showCurrentBill();
}

void Zdcx2::showCurrentBill()
{
    // With no current bill (for example, an empty result) the boxes are cleared and the line grid
    // is emptied.
    if (!datZd_->hasCurrentRow()) {
        for (QLineEdit *b : {txtDate_, txtPosId_, txtZk_, txtJsfs_, txtCzy_})
            b->clear();
        try {
            // A condition of 记帐日期='0' is used to empty the line grid; if it fails, the old lines
            // stay.
            datMx_->open(QStringLiteral("select 编码 from 帐单库 where 记帐日期='0'"));
        } catch (const db::Error &) {
            // The line list keeps what it showed.
        }
        return;
    }
    // Each step that fails leaves its box or the line list as it was.
    const db::Recordset &bill = datZd_->recordset();
    // Amounts are shown as currency with two decimals and other fields as text. Each field has its
    // own catch, so one unreadable field does not stop the rest.
    const auto fill = [&bill](QLineEdit *b, const char *field, bool amount) {
        try {
            const db::Value v = bill.value(QString::fromUtf8(field));
            b->setText(amount ? v.toCurrency().toFixed(2) : v.toString());
        } catch (const db::Error &) {
        }
    };
    fill(txtDate_, "记帐日期", false);
    fill(txtPosId_, "POS_ID", false);
    fill(txtZk_, "折扣", true);
    fill(txtJsfs_, "结算方式", false);
    fill(txtCzy_, "操作员", false);
    fill(txtFdje_, "分担金额", true);
    // A bill's lines are found by shop, date, till and sequence number together. The left join
    // keeps lines whose code is missing from 商品信息, leaving their 品名2 null.
    try {
        datMx_->open(QStringLiteral("select 帐单库.编码,品名2,单价,数量,小计,销售类别 from 帐单库 left join 商品信息 "
                                    "on 帐单库.编码 = 商品信息.编码 where 分店编码 = ? and 记帐日期 = ? and POS_ID = ? and 序号 = ?"),
                     {bill.value(QStringLiteral("分店编码")), bill.value(QStringLiteral("记帐日期")),
                      bill.value(QStringLiteral("POS_ID")), bill.value(QStringLiteral("序号"))});
    } catch (const db::Error &) {
    }
}

// Focus goes to the header grid after the base show handling, so the arrow keys move between bills
// at once.
void Zdcx2::showEvent(QShowEvent *event)
{
    reports::QueryResultForm::showEvent(event);
    datZd_->grid()->setFocus();
}

// The base form's failure hook: it shows the error number and description, formatted by
// db::errorDetail, in an information box titled 【帐单查询】.
void Zdcx2::tellFailure(int number, const QString &description)
{
    ui::message(this, QStringLiteral("未知错误:\r\n\r\n错误提示：") + db::errorDetail(number, description),
                QStringLiteral("【帐单查询】"), ui::Buttons::Ok, ui::Icon::Information);
}
