/*
 * Builds a fresh one-till demo shop in a temporary folder for each test and points the global
 * AppInfo, SiteInfo and CurrentOperator records at it. Helpers then open a new connection to the
 * shop's Mis database on every call, to count rows and to read or add operation-log rows, so they
 * see whatever a form has written. Other helpers drive widgets by typing and clicking. SetUp must
 * run before any helper, because they build their paths from shop_.data.
 */
#include "tests/management/coreforms/ShopFixture.h"

#include "management/core/Globals.h"
#include "platform/db/Recordset.h"

#include <QAbstractButton>
#include <QPushButton>

void ShopFixture::SetUp()
{
    // An invalid temporary folder stops SetUp here, before any shop is laid out or any global is
    // touched.
    ASSERT_TRUE(dir_.isValid());
    schema::ShopOptions options;
    options.folder = dir_.filePath(QStringLiteral("shop"));
    options.tills = 1;
    options.demo = true;
    options.businessDate = QString::fromLatin1(Today);
    shop_ = schema::layOutShop(options);
    // Resetting to defaults first keeps a field set by one test from carrying into the next.
    AppInfo = {};
    AppInfo.DataPath = shop_.data;
    AppInfo.ProgramFolder = shop_.backOffice;
    AppInfo.BusinessDate = QString::fromLatin1(Today);
    AppInfo.Version = QStringLiteral("Ver 2003.5");
    AppInfo.BranchCode = QStringLiteral("0001");
    // The goods code length is fixed at 5, so code fields in the forms are checked against that
    // length.
    AppInfo.GoodsCodeLength = 5;
    SiteInfo = {QStringLiteral("00"), QStringLiteral("后台")};
    CurrentOperator = {};
    CurrentOperator.Code = QStringLiteral("1001");
}

QString ShopFixture::misPath() const { return shop_.data + QStringLiteral("/Mis"); }

db::Database ShopFixture::mis() const { return db::Database::open(misPath()); }

int ShopFixture::rowCount(const QString &table) const
{
    db::Database db = mis();
    // The table name is joined into the SQL as given, with no quoting, so it must be a plain table
    // name.
    return int(db.scalar(QStringLiteral("select count(*) from ") + table).toInt());
}

std::vector<LogRow> ShopFixture::logRows() const
{
    db::Database db = mis();
    // Ordered by date and then time, so back() is the newest entry; the tests read the last
    // action's log text from there.
    db::Recordset rs = db.openRecordset(QStringLiteral("select * from 操作日志 order by 操作日期,操作时间"));
    std::vector<LogRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs[QStringLiteral("操作日期")].toString(), rs[QStringLiteral("操作时间")].toString(),
                        rs[QStringLiteral("POS_ID")].toString(), rs[QStringLiteral("操作员")].toString(),
                        rs[QStringLiteral("摘要")].toString()});
    return rows;
}

void ShopFixture::addLogRow(const LogRow &row) const
{
    db::Database db = mis();
    // The five values are bound in column order, date first and summary last.
    db.execute(QStringLiteral("insert into 操作日志 (操作日期,操作时间,POS_ID,操作员,摘要) values (?,?,?,?,?)"),
               {row.date, row.time, row.posId, row.operatorCode, row.text});
}

void ShopFixture::typeText(QWidget *box, const QString &text)
{
    // ASCII characters go through keyClick; any other character, such as a Chinese one, is sent as
    // a Key_unknown press and release that carries the character as its text, so the line edit
    // still inserts it.
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(box, char(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

void ShopFixture::click(QWidget *form, const QString &button)
{
    auto *b = control<QAbstractButton>(form, button);
    ASSERT_NE(b, nullptr);
    // Hidden or disabled buttons fail here instead of being clicked; the ASSERT returns only from
    // this helper, so the calling test carries on.
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button.toStdString() << " cannot be clicked";
    QTest::mouseClick(b, Qt::LeftButton);
}
