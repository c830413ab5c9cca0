#include "management/reports/Cbmxcx2.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/reports/Cbmxcx.h"
#include "management/reports/ReportHandOver.h"
#include "management/reports/core/SalesStatistics.h"
#include "platform/db/Recordset.h"

Cbmxcx2::Cbmxcx2(Cbmxcx &criteria)
    : reports::PrintForm(QStringLiteral("Cbmxcx2"), QStringLiteral("成本明细查询"), QStringLiteral("cmdPrint"), &criteria),
      criteria_(criteria)
{
}

void Cbmxcx2::handOver(reports::ReportHandOver &handOver)
{
    const reports::Condition days = criteria_.days();
    db::Database mis = openMis();
    db::Recordset rows = mis.openRecordset(reports::costDetailSelect(CurrentOperator.MayPresettle) + days.text()
                                               + QStringLiteral(" order by 记帐日期,分店编码,品种类别"),
                                           days.params(), db::RecordsetType::Snapshot);
    // No connection string and no SELECT: the form fills the template's records itself.
    handOver.openTemplate(QStringLiteral("营业成本明细表.vO"));
    if (rows.eof())
        return; // the template as it is, without headings
    handOver.setHeadings(reports::Headings::current());

    // Two entries a line: the lines needed, appended to those the template holds.
    const int lines = (rows.recordCount() + 1) / 2;
    for (int have = handOver.recordCount(); have < lines; ++have)
        handOver.appendRecord();
    handOver.moveFirst();
    const auto entry = [&](const char *suffix) {
        const QString n = QString::fromLatin1(suffix);
        handOver.setFieldValue(QStringLiteral("RQ") + n, rows.value(QStringLiteral("记帐日期")).toString());
        handOver.setFieldValue(QStringLiteral("LB") + n, rows.value(QStringLiteral("类别")).toString());
        handOver.setFieldValue(QStringLiteral("CB") + n, rows.value(QStringLiteral("成本")).toCurrency().toString());
        rows.moveNext();
    };
    while (!rows.eof()) {
        entry("1");
        if (rows.eof())
            break; // the last line's second entry stays as the template has it
        entry("2");
        handOver.moveNext();
    }
}
