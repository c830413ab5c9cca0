#include "tests/management/reports/AnalysisShop.h"

namespace testing_support {

void AnalysisShop::seed()
{
    bills_ = std::make_unique<Bills>(shop_.misPath());
    bills_->addShop(QStringLiteral("0002"), QStringLiteral("东门店"));
    bills_->addTill(QStringLiteral("02"), QStringLiteral("收银机02"));
    Bills &b = *bills_;
    // The business date, by hour: 00:00 falls in no hour, 01:00 in the first, 01:01 in the second.
    b.add({.time = "10:00", .lines = {{"010001", 2, 2.5, 1.8}}});
    b.add({.time = "11:30", .payment = "02", .category = "2", .shared = 20, .lines = {{"030001", 4, 14.5, 9.8}}});
    b.add({.time = "00:00", .payment = "03", .category = "3", .lines = {{"020001", 1, 1.5, 0.6}}});
    b.add({.time = "01:00", .till = "02", .operatorCode = "1001", .payment = "04", .category = "4",
           .lines = {{"020003", 2, 2.8, 1.6}}});
    b.add({.shop = "0002", .time = "01:01", .payment = "05", .category = "5", .lines = {{"010005", 1, 29.9, 21}}});
    b.add({.time = "23:59", .payment = "06", .category = "6", .memberUnit = "000001", .lines = {{"050001", 1, 9.8, 6}}});
    // A kind none of the six, with a cash part.
    b.add({.time = "12:00", .category = "7", .shared = 3, .lines = {{"040001", 2, 3.5, 2.3}}});
    b.add({.time = "15:30", .presettled = true, .lines = {{"010002", 1, 7.8, 5.2}}});
    b.add({.date = "2003-05-19", .time = "10:00", .lines = {{"020004", 2, 3.5, 2.1}}});

    // Posted days: 分店编码, 记帐日期, 人民币1/2, 储值卡1/2, 充值卡1/2, 信用卡1/2, 支票1/2, 会员签单1/2,
    // 合计1/2, 成本1/2, 毛利1/2, 星期.
    const QList<db::Params> days = {
        {"0001", "2003-04-30", 100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150, 0, 90, 0, 60, 0, "三"},
        {"0001", "2003-05-18", 200, 10, 0, 0, 0, 0, 30, 0, 0, 0, 20, 0, 250, 10, 150, 6, 100, 4, "日"},
        {"0001", "2003-05-19", 300, 0, 0, 0, 40, 0, 0, 0, 60, 25, 0, 0, 400, 25, 240, 15, 160, 10, "一"},
        {"0002", "2003-05-19", 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80, 0, 50, 0, 30, 0, "一"},
    };
    for (const db::Params &day : days)
        shop_.execute(QStringLiteral("insert into 统计类别总表 values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), day);
    const QList<db::Params> costs = {
        {"0001", "2003-04-30", "01", 90, 0}, {"0001", "2003-05-18", "01", 100, 6}, {"0001", "2003-05-18", "02", 50, 0},
        {"0001", "2003-05-19", "03", 240, 15}, {"0002", "2003-05-19", "99", 50, 0},
    };
    for (const db::Params &cost : costs)
        shop_.execute(QStringLiteral("insert into 成本统计总表 values (?,?,?,?,?)"), cost);
}

} // namespace testing_support
