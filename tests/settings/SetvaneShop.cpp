/*
 * Helpers for the settings tests. choose and activate drive dialog controls as a keyboard user
 * would. The other helpers open the till's station files by bare name under station(), to read
 * rows and bills back or to write them. Each data helper opens its own database and drops it on
 * return, so no handle outlives the call. A failed assertion in choose or activate returns from
 * that helper only, so its caller carries on unless it checks for a fatal failure.
 */
#include "tests/settings/SetvaneShop.h"

#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QTest>

void SetvaneShop::choose(QWidget *form, const char *list, const QString &item)
{
    auto *box = form->findChild<QComboBox *>(QString::fromUtf8(list));
    ASSERT_NE(box, nullptr) << list;
    ASSERT_TRUE(box->isEnabled()) << list;
    // findText matches the whole text, case-sensitively, so an item that is absent fails here
    // instead of sending the loop below on a search.
    const int target = box->findText(item);
    ASSERT_GE(target, 0) << item.toStdString();
    box->setFocus();
    while (box->currentIndex() != target) {
        const int before = box->currentIndex();
        // Each press moves one step toward the target: from index 0 to index 2 that is Down, then
        // Down again.
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        // A press that leaves the index where it was would repeat forever, so that case fails at
        // once.
        ASSERT_NE(box->currentIndex(), before) << list;
    }
}

void SetvaneShop::activate(QWidget *window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

QString SetvaneShop::stationFile(const QString &name) const { return station() + QLatin1Char('/') + name; }

QMap<QString, QString> SetvaneShop::stationRow(const QString &table) const
{
    // Always reads from Mis, whatever table is named.
    db::Database mis = db::Database::open(stationFile(QStringLiteral("Mis")));
    db::Recordset rs = mis.openRecordset(table);
    QMap<QString, QString> row;
    // An empty table gives an empty map rather than a failure.
    if (rs.eof())
        return row;
    for (int i = 0; i < rs.fieldCount(); ++i)
        row[rs.fieldName(i)] = rs.value(i).toString();
    return row;
}

void SetvaneShop::onMisb(const QString &sql, const db::Params &params) const
{
    db::Database misb = db::Database::open(stationFile(QStringLiteral("Misb")));
    misb.execute(sql, params);
}

QStringList SetvaneShop::billsIn(const QString &file) const
{
    db::Database db = db::Database::open(stationFile(file));
    QStringList bills;
    db::Recordset headers = db.openRecordset(
        QStringLiteral("select 记帐日期,序号,结帐,结转 from 帐单头库 order by 记帐日期,序号"));
    for (; !headers.eof(); headers.moveNext())
        bills << QStringLiteral("%1 %2 %3 %4")
                     .arg(headers.value(0).toString(), headers.value(1).toString(), headers.value(2).toString(),
                          headers.value(3).toString());
    db::Recordset lines = db.openRecordset(QStringLiteral("select 记帐日期,序号,编码 from 帐单库 order by 记帐日期,序号,编码"));
    for (; !lines.eof(); lines.moveNext())
        bills << QStringLiteral("%1 %2 %3").arg(lines.value(0).toString(), lines.value(1).toString(), lines.value(2).toString());
    return bills;
}

void SetvaneShop::addStationBill(const QString &file, const QString &date, const QString &serial, const QString &goods,
                                 bool sent) const
{
    db::Database db = db::Database::open(stationFile(file));
    db.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,合计,实收,结算方式,统计类别,操作员,结帐,结转) "
                              "values (?,'10:00',?,5,5,'01','1','1001',True,?)"),
               {date, serial, sent});
    db.execute(QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,单价,优惠价,数量,小计,优惠小计,销售类别,结帐,结转) "
                              "values (?,'10:00',?,?,5,5,1,5,5,'零',True,?)"),
               {date, serial, goods, sent});
}
