#include "tests/management/reports/AnalysisBills.h"

namespace testing_support {

void addAnalysisBills(Bills &b)
{
    b.addShop(QStringLiteral("0002"), QStringLiteral("东门店"));
    b.addTill(QStringLiteral("02"), QStringLiteral("收银机02"));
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
}

} // namespace testing_support
