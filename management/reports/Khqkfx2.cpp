/*
 * Lists the customer accounts whose 挂帐金额 lies within the criteria form's bounds, with the
 * condition built by condition() and the bounds bound as parameters.
 */
#include "management/reports/Khqkfx2.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/reports/Khqkfx.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Khqkfx2::Khqkfx2(Khqkfx &criteria)
    : reports::QueryResultForm(QStringLiteral("Khqkfx2"), QStringLiteral("客户高额欠款分析"), &criteria), criteria_(criteria)
{
    datQk_ = new forms::DataGrid(QStringLiteral("datQk"), QStringLiteral("DBGrid1"), this);
    datQk_->setColumns({QStringLiteral("外码"), QStringLiteral("帐号"), QStringLiteral("客户名称"), QStringLiteral("挂帐金额")},
                       {QStringLiteral("外码"), QStringLiteral("帐号"), QStringLiteral("客户名称"), QStringLiteral("挂帐金额")});
    datQk_->setColumnFormat(3, forms::ColumnFormat::Standard);
    auto *exit = forms::named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datQk_->grid(), 1);
    layout->addLayout(forms::buttonRow({exit}));
    resize(560, 420);
}

// Examples: lower 0 and upper 0 give "where 挂帐金额 > 0"; lower 100 and upper 500 give "where 挂帐金额 >=
// ? and 挂帐金额 < ?" with 100 and 500 bound. A negative bound counts as none.
reports::Condition Khqkfx2::condition(double lower, double upper)
{
    reports::Condition where;
    // The first part always begins with "where", so the upper part can always start with " and".
    if (lower > 0)
        where.add(QStringLiteral("where 挂帐金额 >= ?"), lower);
    else
        where.add(QStringLiteral("where 挂帐金额 > 0"));
    if (upper > 0)
        where.add(QStringLiteral(" and 挂帐金额 < ?"), upper);
    return where;
}

void Khqkfx2::prepare()
{
    const reports::Condition where = condition(criteria_.lowerBound(), criteria_.upperBound());
    // The select ends in a space so that where.text() can follow it straight away.
    datQk_->open(QStringLiteral("select 外码,帐号,客户名称,挂帐金额 from 客户帐卡 ") + where.text()
                     + QStringLiteral(" order by 外码,帐号"),
                 where.params());
}
