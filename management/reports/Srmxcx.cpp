/*
 * The criteria form of 收入明细查询: the shared shop and posted-day fields, whose OK opens an Srmxcx2
 * print form that reads them back.
 */
#include "management/reports/Srmxcx.h"

#include "management/reports/Srmxcx2.h"

Srmxcx::Srmxcx(QWidget *parent)
    : reports::PostedDaysCriteria(QStringLiteral("Srmxcx"), QStringLiteral("收入明细查询"),
                                  reports::DateChecks{QStringLiteral("统计"), QStringLiteral("格式")}.messages(), parent)
{
}

std::unique_ptr<reports::QueryResultForm> Srmxcx::printForm() { return std::make_unique<Srmxcx2>(*this); }
