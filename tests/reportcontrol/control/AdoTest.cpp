/*
 * Exercises the report control's data layer against a SQLite work file opened through Jet-style
 * connection strings. It covers how numbers and field values become text, and how a source and
 * option pick a table, a query or a saved query. It also covers how connection strings are parsed
 * and their passwords masked, and how failures reach the user and the log. AdoFixture writes the
 * file before each test. Each test opens its own CADODataBase on it and builds its recordsets on
 * that database. Several tests also require that opening leaves the process's current directory
 * unchanged.
 */
#include "reportcontrol/ado/AdoConnectionString.h"
#include "reportcontrol/ado/AdoError.h"
#include "reportcontrol/ado/AdoText.h"
#include "reportcontrol/ado/CADODataBase.h"
#include "reportcontrol/ado/CADORecordset.h"
#include "reportcontrol/ado/OpenFillQuery.h"
#include "reportcontrol/control/RecordsetSource.h"

#include "tests/support/TempShop.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vorlyn;
using namespace com;

namespace {

// A report work file written the way another program would leave it: every declared type the
// data layer reads, one row per case.
class AdoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is named Query in the temporary shop's program folder, which the
        // ConnectionStrings cases also reach by that bare name.
        path = shop.programPath(QStringLiteral("Query"));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
        // Row 1 holds ordinary values and row 2 a value beyond 32 bits. Row 3 holds zeros, NULLs
        // and a time-only date. Row 4 holds a tiny negative double, a negative decimal and a text
        // that is no date. The view is what openStoredProc finds under its name.
        const char *sql = R"(
            CREATE TABLE 类型 (编号 INTEGER PRIMARY KEY, 字节 BYTE, 短 SHORT, 长 LONG, 单 SINGLE, 双 DOUBLE,
                               金额 CURRENCY, 小数 DECIMAL(10,2), 整数小数 NUMERIC(12), 日期 DATETIME,
                               文本 TEXT(20), 备注 LONGTEXT, 是否 YESNO, 图 BINARY);
            INSERT INTO 类型 (编号, 字节, 短, 长, 单, 双, 金额, 小数, 整数小数, 日期, 文本, 备注, 是否, 图) VALUES
                (1, 200, -3, 123456, 2, 0.1, 3, 12.5, 42, '2005-03-01', '可口可乐  ', 'x', 1, X'0102'),
                (2, 0, 0, 5000000000, 0.1, 12, -1.5, 3, 0, '2005-03-01 08:30:15', NULL, '', 0, NULL),
                (3, NULL, NULL, 0, 0, 0, 0, 0, NULL, '12:30', '', NULL, NULL, NULL),
                (4, NULL, NULL, NULL, NULL, -2.5e-7, NULL, -7.25, NULL, 'not a date', NULL, NULL, NULL, NULL);
            CREATE VIEW 报表过程 AS SELECT 编号, 文本 FROM 类型 WHERE 编号 > 2;
        )";
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_close(h);
    }

    QString connection() const
    {
        // Every slash becomes a backslash even where native separators are slashes, e.g.
        // /tmp/x/Query gives \tmp\x\Query.
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
            .arg(QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
    }

    testing_support::TempShop shop;
    QString path;
};

} // namespace

// At most ten significant digits are kept, and a whole number ends in a dot. For example,
// 12345678901 has eleven digits, so it rounds to 1.234567890e10, drops the trailing zero and
// prints as 1.23456789e+010.
TEST(AdoNumbers, TextsAsTheRunTimeWritesThem)
{
    struct Case { double value; const char *text; } doubles[] = {
        {12, "12."},
        {0.1, "0.1"},
        {0, "0."},
        {-0.5, "-0.5"},
        {2.5, "2.5"},
        {1.0 / 3, "0.3333333333"},
        {1234567890, "1234567890."},
        {12345678901.0, "1.23456789e+010"},
        {9999999999.5, "1.e+010"},  // ten digits round it up into the exponent form
        {0.01, "1.e-002"},          // below 0.1 the exponent form starts
        {-1.5e-7, "-1.5e-007"},
        {123.456, "123.456"},
        {1e300, "1.e+300"},
        {-0.0, "-0."},
        {1234567890.5, "1234567890."}, // a tie at the tenth digit goes to the even digit
        {1234567891.5, "1234567892."},
    };
    for (const Case &c : doubles)
        EXPECT_EQ(DoubleToText(c.value), QString::fromLatin1(c.text)) << c.value;
    // The float is formatted by its exact value. 0.1f is 0.100000001490116..., which ten
    // significant digits make 0.1000000015.
    EXPECT_EQ(FloatToText(0.1f), QStringLiteral("0.1000000015"));
    EXPECT_EQ(FloatToText(2.f), QStringLiteral("2."));
    EXPECT_EQ(IntToText(-5), QStringLiteral("-5"));
    EXPECT_EQ(LongToText(2147483647), QStringLiteral("2147483647"));
}

TEST_F(AdoFixture, FieldValuesAsTextByDeclaredType)
{
    CADODataBase db;
    ASSERT_TRUE(db.Open(connection())) << db.GetLastErrorText().toStdString();
    // An empty date format means the year-month-day default. A time-only value falls on the OLE
    // date's day zero, 1899-12-30. CURRENCY always shows four decimals while DECIMAL drops
    // trailing zeros, so 3 reads 3.0000 in the 金额 column but 3 in 小数.
    struct Case { int row; const char *field; quint16 vt; const char *text; bool ok; const char *dateFormat; } cases[] = {
        {1, "字节", VT_UI1, "200", true, ""},
        {1, "短", VT_I2, "-3", true, ""},
        {2, "短", VT_I2, "0", true, ""},
        {1, "长", VT_I4, "123456", true, ""},
        {2, "长", VT_DECIMAL, "5000000000", true, ""}, // beyond 32 bits: never the empty 8-byte integer
        {1, "单", VT_R4, "2.", true, ""},
        {2, "单", VT_R4, "0.1000000015", true, ""},
        {1, "双", VT_R8, "0.1", true, ""},
        {2, "双", VT_R8, "12.", true, ""},
        {3, "双", VT_R8, "0", true, ""},
        {4, "双", VT_R8, "-2.5e-007", true, ""},
        {1, "金额", VT_CY, "3.0000", true, ""},
        {2, "金额", VT_CY, "-1.5000", true, ""},
        {3, "金额", VT_CY, "0", true, ""},
        {1, "小数", VT_DECIMAL, "12.5", true, ""},
        {2, "小数", VT_DECIMAL, "3", true, ""},
        {3, "小数", VT_DECIMAL, "0", true, ""},
        {4, "小数", VT_DECIMAL, "-7.25", true, ""},
        {1, "整数小数", VT_DECIMAL, "42", true, ""},
        {1, "日期", VT_DATE, "2005-03-01 00:00:00", true, ""},
        {2, "日期", VT_DATE, "01/03/2005 08:30", true, "%d/%m/%Y %H:%M"},
        {3, "日期", VT_DATE, "1899-12-30 12:30:00", true, ""},
        {4, "日期", VT_BSTR, "not a date", true, ""}, // a text that is no date stays a text
        {1, "文本", VT_BSTR, "可口可乐", true, ""},     // trailing blanks go
        {2, "文本", VT_NULL, "", true, ""},
        {1, "备注", VT_BSTR, "x", true, ""},
        {1, "是否", VT_BOOL, "", false, ""},
        {1, "图", VT_ARRAY | VT_UI1, "", false, ""},
    };
    for (const Case &c : cases) {
        // A fresh recordset opens just the row each case needs.
        CADORecordset rs(db);
        ASSERT_TRUE(rs.Open(QStringLiteral("select * from 类型 where 编号 = %1").arg(c.row))) << rs.GetLastErrorText().toStdString();
        const QString field = QString::fromUtf8(c.field);
        EXPECT_EQ(rs.GetFieldVariant(field).vt, c.vt) << c.field << " row " << c.row;
        // Seeded with a text no case expects, so a call that leaves the text alone shows up. The
        // YESNO and BINARY cases expect it cleared to empty although the call returns false,
        // unlike the unknown field in the next test, whose text is kept.
        QString text = QStringLiteral("before");
        EXPECT_EQ(rs.GetFieldValue(field, text, QString::fromUtf8(c.dateFormat)), c.ok) << c.field << " row " << c.row;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.field << " row " << c.row;
        // The loader's read by index gives the same text.
        EXPECT_EQ(rs.FieldText(rs.FieldIndex(field), QString::fromUtf8(c.dateFormat)), QString::fromUtf8(c.text))
            << c.field << " row " << c.row;
    }
}

// Computed columns have no declared type, so the value decides the text. count(*) and 长 + 1 read
// as plain digits, and 3000000000 + 0 does too despite exceeding 32 bits. 1.5 * 2 is a double and
// reads 3., and 金额 * 1 keeps the currency form 3.0000.
TEST_F(AdoFixture, ExpressionsTakeTheirTypeFromTheirValues)
{
    CADODataBase db;
    ASSERT_TRUE(db.Open(connection()));
    CADORecordset rs(db);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT count(*) AS n, 长 + 1 AS 加, 3000000000 + 0 AS 大, 1.5 * 2 AS 积, 金额 * 1 AS 钱 "
                                       "FROM 类型 WHERE 编号 = 1")))
        << rs.GetLastErrorText().toStdString();
    struct Case { const char *field; const char *text; } cases[] = {
        {"N", "1"}, // field names in any case
        {"加", "123457"},
        {"大", "3000000000"},
        {"积", "3."},
        {"钱", "3.0000"},
    };
    for (const Case &c : cases) {
        QString text;
        EXPECT_TRUE(rs.GetFieldValue(QString::fromUtf8(c.field), text)) << c.field;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.field;
    }

    // An unknown field leaves the text and keeps the error.
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(rs.GetFieldValue(QStringLiteral("无此字段"), text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    // The error text begins with the failed query, followed by the data layer's block of code,
    // meaning and source.
    EXPECT_TRUE(rs.GetLastErrorText().startsWith(QStringLiteral("Query = SELECT count(*)")));
    EXPECT_TRUE(rs.GetLastErrorText().contains(QStringLiteral("\nCADORecordset Error\n\tCode = 800a0cc1\n\tCode meaning = Unknown error 0x800A0CC1\n\tSource = ADODB.Fields\n")))
        << rs.GetLastErrorText().toStdString();
}

TEST_F(AdoFixture, WalkingTheRecords)
{
    CADODataBase db;
    ASSERT_TRUE(db.Open(connection()));
    CADORecordset rs(db);
    // Leading blanks before select are accepted.
    ASSERT_TRUE(rs.Open(QStringLiteral("  select 编号 from 类型 order by 编号 desc")));
    QStringList seen;
    while (!rs.IsEof()) {
        QString id;
        rs.GetFieldValue(QStringLiteral("编号"), id);
        seen << id;
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_THROW(rs.MoveNext(), AdoError); // past the end the failure reaches the caller
    rs.Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_THROW(rs.IsEof(), AdoError);
}

// A source whose first seven characters after leading blanks are "select " runs as SQL whatever
// the option. Otherwise openTable and openQuery take a table name or query text, and
// openStoredProc takes only a saved query's name.
TEST_F(AdoFixture, SourcesAndOptions)
{
    CADODataBase db;
    ASSERT_TRUE(db.Open(connection()));
    struct Case { const char *source; int option; bool opens; const char *code; } cases[] = {
        {" select 编号 from 类型", openStoredProc, true, ""},  // a SELECT whatever the option
        {"select\n编号 from 类型", openQuery, true, ""},       // no SELECT by its first seven characters, a query all the same
        {"select\n编号 from 类型", openStoredProc, false, "80040e37"}, // no saved query of that name
        {"类型", openQuery, true, ""},
        {"类型", openTable, true, ""},
        {"无此表", openTable, false, "80040e37"},
        {"无此表", openQuery, false, "80040e37"},
        {"select 编号 from", openQuery, false, "80040e14"},
        {"报表过程", openStoredProc, true, ""},  // the file's procedures are its saved queries
        {"类型", openStoredProc, false, "80040e37"}, // a table is none
        {"无此过程", openStoredProc, false, "80040e37"},
        {"类型", 7, false, ""},
        {"delete from 类型", openQuery, false, ""}, // the connection only reads
    };
    for (const Case &c : cases) {
        CADORecordset rs(db);
        EXPECT_EQ(rs.Open(QString::fromUtf8(c.source), c.option), c.opens) << c.source;
        // Only cases with a code check the error text; option 7 and the delete must fail without a
        // pinned code.
        if (*c.code) {
            EXPECT_TRUE(rs.GetLastErrorText().contains(QStringLiteral("Code = ") + QLatin1String(c.code)))
                << c.source << ": " << rs.GetLastErrorText().toStdString();
        }
    }
    CADORecordset rs(db);
    ASSERT_TRUE(rs.Open(QStringLiteral("select count(*) as n from 类型")));
    QString n;
    rs.GetFieldValue(QStringLiteral("n"), n);
    EXPECT_EQ(n, QStringLiteral("4"));
    // The recordset is reopened without Close, and the new result replaces the old. The view's
    // first row has id 3.
    ASSERT_TRUE(rs.Open(QStringLiteral("报表过程"), openStoredProc));
    rs.GetFieldValue(QStringLiteral("编号"), n);
    EXPECT_EQ(n, QStringLiteral("3"));
}

// Keys match in any case, and values may be quoted and padded. A bare file name, even with a
// trailing dot, is found in the program folder. A non-Jet or missing provider fails with 800a0e7a,
// a missing file or missing Data Source with 80004005. Either error text starts with the exact
// string passed in.
TEST_F(AdoFixture, ConnectionStrings)
{
    // Converted by hand rather than through QDir::toNativeSeparators, so the quoted-path case
    // reads the same on every platform.
    const QString native = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    struct Case { QString text; bool opens; const char *code; } cases[] = {
        {connection(), true, ""},
        {QStringLiteral("provider='MICROSOFT.JET.OLEDB.4.0'; DATA SOURCE=\"%1\" ;persist security info=false").arg(native), true, ""},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Query"), true, ""}, // the program folder's
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Query."), true, ""},
        {QStringLiteral("Provider=SQLOLEDB;Data Source=%1").arg(native), false, "800a0e7a"},
        {QStringLiteral("Data Source=%1").arg(native), false, "800a0e7a"},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1\\Missing").arg(native), false, "80004005"},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"), false, "80004005"},
    };
    // Opening, including by a name relative to the program folder, must leave the current
    // directory as it was.
    const QString current = QDir::currentPath();
    for (const Case &c : cases) {
        CADODataBase db;
        EXPECT_EQ(db.Open(c.text), c.opens) << c.text.toStdString() << ": " << db.GetLastErrorText().toStdString();
        EXPECT_EQ(db.IsOpen(), c.opens);
        if (*c.code) {
            EXPECT_TRUE(db.GetLastErrorText().startsWith(QStringLiteral("Connection String = ") + c.text + QStringLiteral("\nCADODataBase Error\n\tCode = ") + QLatin1String(c.code)))
                << db.GetLastErrorText().toStdString();
        }
    }
    EXPECT_EQ(QDir::currentPath(), current);

    CADODataBase db;
    EXPECT_FALSE(db.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=x")));
    // The whole text is pinned: the connection string line, then code, meaning, source and
    // description, each ending in a newline.
    EXPECT_EQ(db.GetLastErrorText(), QStringLiteral("Connection String = Provider=SQLOLEDB;Data Source=x\nCADODataBase Error\n\tCode = 800a0e7a\n"
                                                    "\tCode meaning = Unknown error 0x800A0E7A\n\tSource = ADODB.Connection\n"
                                                    "\tDescription = Provider cannot be found. It may not be properly installed.\n"));
    // Open without an argument reopens the stored string.
    EXPECT_TRUE(db.Open(connection()));
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Open());
}

// Password, PWD and Jet OLEDB:Database Password values become six asterisks whatever their length,
// including a quoted value holding a semicolon and a doubled quote. An empty value stays empty,
// and blanks around the value are kept.
TEST(AdoConnectionStrings, PasswordsAreNeverShown)
{
    struct Case { const char *text; const char *masked; } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/Query;Jet OLEDB:Database Password=sekret",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/Query;Jet OLEDB:Database Password=******"},
        {"Password='x;y''z';User ID=boss", "Password=******;User ID=boss"},
        {"PWD = \"a b\" ; Data Source=q", "PWD = ****** ; Data Source=q"},
        {"Password=;Data Source=q", "Password=;Data Source=q"},
        {"Data Source=q", "Data Source=q"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskedConnectionString(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
    // The key matches in any case, the quotes are stripped and a doubled quote turns back into
    // one. 'x;y''z' gives x;y'z, since the semicolon inside quotes does not end the value.
    EXPECT_EQ(connectionStringValue(QStringLiteral("password='x;y''z';User ID=boss"), QStringLiteral("PASSWORD")), QStringLiteral("x;y'z"));

    CADODataBase db;
    EXPECT_FALSE(db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/Query;Jet OLEDB:Database Password=sekret")));
    // A failed open records the masked string, so the password is absent from its error text.
    EXPECT_FALSE(db.GetLastErrorText().contains(QStringLiteral("sekret")));
    EXPECT_TRUE(db.GetLastErrorText().contains(QStringLiteral("Database Password=******")));
}

// OpenFillQuery opens the connection and then the source, telling at most one message through the
// callback. An empty connection or source fails silently. A failed connection tells its masked
// error, and a source that cannot be opened tells a fixed text. Blanks around the source are
// trimmed, and a leading colon names a saved query.
TEST_F(AdoFixture, OpenFillQueryTellsWhatFailed)
{
    struct Case { QString connection; const char *source; bool opens; QString told; } cases[] = {
        {connection(), "select * from 类型", true, QString()},
        {connection(), "  类型  ", true, QString()},
        {QString(), "类型", false, QString()},
        {connection(), "", false, QString()},
        {QStringLiteral("Provider=SQLOLEDB;Password=pw1;Data Source=x"), "类型", false,
         QStringLiteral("Connection String = Provider=SQLOLEDB;Password=******;Data Source=x\nCADODataBase Error")},
        {connection(), "无此表", false, QStringLiteral("打开表错误!")},
        {connection(), ": 报表过程 ", true, QString()},
        {connection(), ":无此过程", false, QStringLiteral("打开表错误!")},
    };
    const QString current = QDir::currentPath();
    for (const Case &c : cases) {
        CADODataBase db;
        std::unique_ptr<CADORecordset> rs;
        QStringList told;
        EXPECT_EQ(OpenFillQuery(c.connection, QString::fromUtf8(c.source), db, rs, [&](const QString &m) { told << m; }), c.opens)
            << c.source;
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << c.source;
        } else {
            ASSERT_EQ(told.size(), 1) << c.source;
            EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
        }
        // Only on success does the test dereference rs, expecting a current first record.
        if (c.opens) {
            EXPECT_FALSE(rs->IsEof());
        }
    }
    EXPECT_EQ(QDir::currentPath(), current);
}

namespace {

QStringList logged;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; }

} // namespace

// Records that cannot be read to their end: the user reads the failure's number and text as every
// unforeseen failure shows them; the query and the data layer's detail go to the log.
TEST_F(AdoFixture, AFailedWalkTellsNumberAndTextAndLogsTheDetail)
{
    CADODataBase db;
    ASSERT_TRUE(db.Open(connection()));
    CADORecordset rs(db);
    const QString query = QStringLiteral("select 编号 from 类型 where 编号 = 1");
    ASSERT_TRUE(rs.Open(query));
    // Runs a step and returns what it threw, or null when nothing was thrown. The loop's ASSERT
    // rejects null before rethrow_exception sees it.
    const auto failureOf = [](auto step) -> std::exception_ptr {
        try {
            step();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };
    // Moves past the only row, so the first case's MoveNext fails at the end. The cases are built
    // in order, so the second case's Close comes only after that failure.
    rs.MoveNext();
    const struct Case {
        std::exception_ptr failure;
        QString told;
        QString detail; // in the log beside the query
    } cases[] = {
        {failureOf([&] { rs.MoveNext(); }),
         QStringLiteral("[3021][Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                        "requires a current record.]"),
         QStringLiteral("CADORecordset Error\n\tCode = 800a0bcd")},
        {failureOf([&] { rs.Close(); rs.IsEof(); }),
         QStringLiteral("[3420][Operation is not allowed when the object is closed.]"), QStringLiteral("Source = ADODB.Recordset")},
        {failureOf([] { throw std::runtime_error("out of memory"); }), QStringLiteral("[0][out of memory]"),
         QStringLiteral("out of memory")},
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(k.failure);
        logged.clear();
        // keepLog is installed only around readFailureText and restored before any ASSERT, so a
        // failed assertion cannot leave the log redirected.
        const QtMessageHandler previous = qInstallMessageHandler(keepLog);
        QString told;
        try {
            std::rethrow_exception(k.failure);
        } catch (const std::exception &e) {
            told = readFailureText(query, e);
        }
        qInstallMessageHandler(previous);
        EXPECT_EQ(told, QStringLiteral("未知错误！\r\n\r\n错误信息：") + k.told);
        ASSERT_EQ(logged.size(), 1);
        // The one log entry starts with the query line. It then carries the detail: the data
        // layer's error block for AdoError, the exception's own text otherwise.
        EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Query = ") + query + u'\n')) << logged[0].toStdString();
        EXPECT_TRUE(logged[0].contains(k.detail)) << logged[0].toStdString();
    }
}
