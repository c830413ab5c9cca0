#include "tests/management/reports/AnalysisShop.h"

#include "tests/management/reports/AnalysisBills.h"

namespace testing_support {

void AnalysisShop::seed()
{
    bills_ = std::make_unique<Bills>(shop_.misPath());
    // Inserts the bills of addAnalysisBills through a Bills writer kept in bills_, opened on the
    // main database path, then adds posted daily totals and per-category costs straight into the
    // statistics tables.
    addAnalysisBills(*bills_);

    // Posted days: 分店编码, 记帐日期, 人民币1/2, 储值卡1/2, 充值卡1/2, 信用卡1/2, 支票1/2, 会员签单1/2,
    // 合计1/2, 成本1/2, 毛利1/2, 星期.
    const QList<db::Params> days = {
        {"0001", "2003-04-30", 100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150, 0, 90, 0, 60, 0, "三"},
        {"0001", "2003-05-18", 200, 10, 0, 0, 0, 0, 30, 0, 0, 0, 20, 0, 250, 10, 150, 6, 100, 4, "日"},
        {"0001", "2003-05-19", 300, 0, 0, 0, 40, 0, 0, 0, 60, 25, 0, 0, 400, 25, 240, 15, 160, 10, "一"},
        {"0002", "2003-05-19", 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80, 0, 50, 0, 30, 0, "一"},
    };
    // The insert names no columns, so each day row fills all 21 columns by position and must
    // follow the column order listed above.
    for (const db::Params &day : days)
        shop_.execute(QStringLiteral("insert into 统计类别总表 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), day);
    const QList<db::Params> costs = {
        {"0001", "2003-04-30", "01", 90, 0}, {"0001", "2003-05-18", "01", 100, 6}, {"0001", "2003-05-18", "02", 50, 0},
        {"0001", "2003-05-19", "03", 240, 15}, {"0002", "2003-05-19", "99", 50, 0},
    };
    // Cost rows are also positional: branch, date, category code, then the two cost amounts.
    for (const db::Params &cost : costs)
        shop_.execute(QStringLiteral("insert into 成本统计总表 values (?,?,?,?,?)"), cost);
}

} // namespace testing_support
