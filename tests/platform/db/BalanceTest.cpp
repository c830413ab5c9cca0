// A booking onto a stored amount: what it makes of each value a row may hold, and that a value it
// cannot read as an amount is refused with nothing written.
#include "tests/platform/db/Fixture.h"

#include "platform/db/Balance.h"
#include "platform/db/Error.h"

#include <sqlite3.h>

namespace {

// Stores the SQL literal `value` as the amount, as another program (the sqlite3 shell) may: the
// layer's own writes take amounts only.
void storeRaw(const QString &file, const char *value)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
    const QByteArray sql = "update 商品信息 set 单价1=" + QByteArray(value);
    EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

TEST(Balance, ABookingAddsToANumberAndRefusesWhatIsNoNumber)
{
    QTemporaryDir dir;
    db::Database mis = db::Database::create(dir.filePath(QStringLiteral("Mis")));
    db::createTable(mis, dbtest::goodsTable());
    const struct {
        const char *what;
        const char *stored; // an SQL literal
        const char *after; // nullptr: refused
        int error;
    } cases[] = {
        {"an amount", "12.5", "13.5", 0},
        {"a whole amount", "12", "13", 0},
        {"empty", "null", "1", 0},
        {"an amount as text", "'12.50'", "13.5", 0},
        {"a number as text with an exponent", "'1.25e1'", "13.5", 0},
        {"NaN as text", "'NaN'", nullptr, db::jet::TypeMismatch},
        {"a word", "'abc'", nullptr, db::jet::TypeMismatch},
        {"a number followed by letters", "'12abc'", nullptr, db::jet::TypeMismatch},
        {"empty text", "''", nullptr, db::jet::TypeMismatch},
        {"bytes", "x'0102'", nullptr, db::jet::TypeMismatch},
        {"beyond the range of an amount", "1e300", nullptr, db::jet::Overflow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mis.execute(QStringLiteral("delete from 商品信息"));
        mis.execute(QStringLiteral("insert into 商品信息 (编码) values ('1')"));
        storeRaw(mis.path(), c.stored);
        const auto book = [&] {
            return db::addToAmount(mis, QStringLiteral("商品信息"), QStringLiteral("单价1"), QStringLiteral("编码=?"), {"1"},
                                   db::Currency(1));
        };
        const auto stored = [&] { return mis.scalar(QStringLiteral("select quote(单价1) from 商品信息")).toString(); };
        const QString before = stored();
        if (c.after) {
            EXPECT_EQ(book(), db::Currency::parse(QString::fromLatin1(c.after)));
            EXPECT_EQ(mis.scalar(QStringLiteral("select 单价1 from 商品信息")).toCurrency(), *db::Currency::parse(QString::fromLatin1(c.after)));
            continue;
        }
        try {
            book();
            ADD_FAILURE() << "booked";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.number(), c.error);
            // The words the user reads in the booking's message box.
            if (c.error == db::jet::TypeMismatch) {
                EXPECT_EQ(e.message(), QStringLiteral("数据类型不匹配：商品信息中“单价1”存的金额不是数字，未作更改。"));
            }
        }
        EXPECT_EQ(stored(), before) << "nothing written";
    }
}

} // namespace
