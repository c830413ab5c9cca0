/*
 * Shows the returned bill lines that the Thcx criteria select, in a grid joined to the goods
 * information, with the sum of their 小计 below. prepare() opens the grid with the criteria's
 * condition and fills the total. showEvent() then reports an empty result once, after the form has
 * appeared.
 */
#include "management/reports/Thcx2.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/reports/Thcx.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using forms::named;

Thcx2::Thcx2(Thcx &criteria)
    : reports::QueryResultForm(QStringLiteral("Thcx2"), QStringLiteral("退货查询"), &criteria), criteria_(criteria)
{
    datTh_ = new forms::DataGrid(QStringLiteral("datTh"), QStringLiteral("grdMx"), this);
    datTh_->setColumns({QStringLiteral("记帐日期"), QStringLiteral("记帐时间"), QStringLiteral("POS_ID"), QStringLiteral("序号"),
                        QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"),
                        QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("小计"), QStringLiteral("操作员")},
                       {QStringLiteral("退货日期"), QStringLiteral("时间"), QStringLiteral("站点"), QStringLiteral("序号"),
                        QStringLiteral("编  码"), QStringLiteral("    品    名"), QStringLiteral("规格"), QStringLiteral("单位"),
                        QStringLiteral("单价"), QStringLiteral("数 量 "), QStringLiteral("小 计  "), QStringLiteral("操作员")});
    // Columns 8, 9 and 10 are 单价, 数量 and 小计: the price to two decimals and the quantity to three.
    datTh_->setColumnFormat(8, forms::ColumnFormat::Fixed2);
    datTh_->setColumnFormat(9, forms::ColumnFormat::Fixed3);
    datTh_->setColumnFormat(10, forms::ColumnFormat::Standard);
    txtTotel_ = named<QLineEdit>(QStringLiteral("txtTotel"), this);
    txtTotel_->setReadOnly(true);
    // The total is centred, unlike the right-aligned boxes of the summaries.
    txtTotel_->setAlignment(Qt::AlignCenter);
    auto *exit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("总  计"), this));
    bottom->addWidget(txtTotel_);
    bottom->addStretch();
    bottom->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datTh_->grid(), 1);
    layout->addLayout(bottom);
    resize(960, 520);
}

void Thcx2::prepare()
{
    // The criteria become a WHERE text with placeholders and matching parameters, bound by open().
    const reports::Condition where = reports::billCondition(criteria_.billCriteria());
    // A left join keeps lines whose code has no goods row; their 品名2, 规格 and 单位 come back empty.
    datTh_->open(QStringLiteral("select 记帐日期,记帐时间,POS_ID,序号,帐单库.编码,品名2,规格,单位,单价,数量,小计,操作员 "
                                "from 帐单库 left join 商品信息 on 帐单库.编码 = 商品信息.编码 ")
                     + where.text() + QStringLiteral(" order by 记帐日期,序号"),
                 where.params());
    // The total adds the 小计 column of every row read and shows it to two decimals.
    txtTotel_->setText(reports::columnTotal(datTh_->recordset(), QStringLiteral("小计")).toFixed(2));
}

void Thcx2::showEvent(QShowEvent *event)
{
    reports::QueryResultForm::showEvent(event);
    // Said once the form is up, over it.
    if (!told_ && datTh_->isEmpty()) {
        told_ = true;
        // A zero-delay timer waits for the event loop, so the box comes after the show has
        // finished and sits over the form.
        QTimer::singleShot(0, this, [this] {
            ui::message(this, QStringLiteral("无满足查询条件的退货信息！"), QStringLiteral("退货查询"), ui::Buttons::Ok,
                        ui::Icon::Information);
        });
    }
}
