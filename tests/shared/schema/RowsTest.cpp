// The rows that come with new files, and the passwords among them.
#include "SchemaFixture.h"

#include "shared/schema/OperatorRights.h"

#include "platform/db/Error.h"
#include "platform/secret/Password.h"

using schema::FileKind;

namespace {

// settings() fills every install field with a distinct value, so each test below can find it again
// in the rows the install writes: the date in XTDATE, the branch code in FDBM, the shop name and
// site code in Serial, the data path in the station's and config's rows.
class InstalledRows : public SchemaFixture {
protected:
    schema::InstallSettings settings()
    {
        schema::InstallSettings s;
        s.businessDate = "2024-05-06";
        s.shopName = "幸福超市";
        s.branchCode = "0002";
        s.operatorPassword = "k9!xq";
        s.siteCode = "03";
        s.dataPath = "/srv/shop/data";
        return s;
    }
};

} // namespace

TEST_F(InstalledRows, ServerMisComesWithParametersTextsCategoriesChartsAndOneOperator)
{
    db::Database server = create(FileKind::ServerMis, "Mis", settings());

    // The stored codes are compared as one list in the order the select returns them, so a
    // parameter that is added, dropped or moved fails the test; the list holds 35 codes.
    const QStringList codes = {"XTDATE",   "SPXXBMCD", "SPXXBMGZ", "FDBM",     "TMCID",    "TMCQY",   "TMCBMGZ",
                               "TMCBMCD",  "ROUND",    "DPXSZDSL", "HYDWYH",   "JSZLZCZK", "JSKQQX",  "WDYZDYJ",
                               "BFDRXSXX", "QYYQK",    "YQKTOMIX", "RGSRYQKH", "ZDDYDJ",   "FWFJBFWF", "FWFZDFWF",
                               "SSZDJE",   "ZWTJWC",   "BLACKBOX", "QTXSMX",   "YYSRCB",   "CZKCZ",   "CZKXFMX",
                               "RKDBCSJ",  "CKDBCSJ",  "DBDBCSJ",  "COM",      "COMCSCS",  "COMTXXY", "COMTEL"};
    QStringList stored;
    for (const QStringList &row : rowsOf(server, "select 参数编码,参数说明 from 系统参数信息")) {
        stored << row[0];
        // Every parameter row must also carry a non-empty description; the code is streamed so a
        // failure names the parameter.
        EXPECT_FALSE(row[1].isEmpty()) << row[0].toStdString();
    }
    EXPECT_EQ(stored, codes);
    EXPECT_EQ(server.scalar("select 参数内容 from 系统参数信息 where 参数编码='XTDATE'").toString(), "2024-05-06");
    EXPECT_EQ(server.scalar("select 参数内容 from 系统参数信息 where 参数编码='FDBM'").toString(), "0002");
    // settings() has no field for SPXXBMCD, so the "6" here is written by the install itself.
    EXPECT_EQ(server.scalar("select 参数内容 from 系统参数信息 where 参数编码='SPXXBMCD'").toString(), "6");

    EXPECT_EQ(rowsOf(server, "select 统计类别,类别名称 from 统计类别 order by 统计类别"),
              (QList<QStringList>{{"1", "人民币"}, {"2", "储值卡"}, {"3", "充值卡"}, {"4", "信用卡"}, {"5", "支票"},
                                  {"6", "会员签单"}}));
    // Only rows whose 说明 is the empty string are counted, not every row of 页眉页脚.
    EXPECT_EQ(rowsOf(server, "select 项目 from 页眉页脚 where 说明 = '' order by 项目").size(), 10);
    // Each chart table is pre-filled with one row per period, numbered from 1 with zero income:
    // the daily table has rows 1 to 24, the yearly one 1 to 12.
    for (const auto &[table, rows] : {std::pair{"日销售统计表", 24}, std::pair{"年销售统计表", 12}}) {
        const auto read = rowsOf(server, QString("select 统计时间,销售收入 from %1").arg(table));
        // ASSERT rather than EXPECT, so a short table stops the loop before read[i] is indexed
        // past its end.
        ASSERT_EQ(read.size(), rows) << table;
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(read[i], (QStringList{QString::number(i + 1), "0"}));
    }
    EXPECT_EQ(rowsOf(server, "select 用户名称,仓库编码 from Serial"), (QList<QStringList>{{"幸福超市", "00"}}));
    // The shop floor "00" is a warehouse without a row.
    EXPECT_EQ(server.scalar("select count(*) from 仓库信息").toInt(), 0);
    // The mnemonic dictionary gives the goods forms their letters.
    EXPECT_EQ(server.scalar("select ID from 助记码信息 where 字库 = '苹'").toString(), "P");
    EXPECT_EQ(server.scalar("select ID from 助记码信息 where 字库 = '座'").toString(), "Z");
    // The dictionary's whole row count is fixed, so a lost or duplicated entry shows here even
    // when the two sample letters still match.
    EXPECT_EQ(server.scalar("select count(*) from 助记码信息").toInt(), 3755);
}

TEST_F(InstalledRows, TheFirstOperatorHoldsEveryRight)
{
    db::Database server = create(FileKind::ServerMis, "Mis", settings());
    db::Recordset op = server.openRecordset("select * from 操作员表");
    ASSERT_EQ(op.recordCount(), 1);
    EXPECT_EQ(op["操作员"].toString(), "1001");
    EXPECT_EQ(op["收银级别"].toString(), "1");
    // Every Yes/No column of the single operator row is counted and must be true, so a new right
    // column that installs as false fails, and so does a change in the number of such columns.
    int rights = 0;
    for (int i = 0; i < op.fieldCount(); ++i)
        if (op.fieldInfo(i).type == db::ColumnType::YesNo) {
            ++rights;
            EXPECT_TRUE(op.value(i).toBool()) << op.fieldName(i).toStdString();
        }
    EXPECT_EQ(rights, 82 + 7 + 1); // menu rights, the till's Yes/No rights, 销售管理
}

TEST_F(InstalledRows, PasswordsAreStoredAsHashesOnly)
{
    db::Database server = create(FileKind::ServerMis, "Mis", settings());
    const QString hash = server.scalar("select 密码 from 操作员表 where 操作员='1001'").toString();
    EXPECT_TRUE(secret::verifyPassword(hash, "k9!xq"));
    // The check is case-sensitive: a password that differs from the stored one only in the case of
    // one letter is rejected, and so is the empty password.
    EXPECT_FALSE(secret::verifyPassword(hash, "k9!xQ"));
    EXPECT_FALSE(secret::verifyPassword(hash, ""));

    // An empty password, as the system ships, is a hash too and still the valid password.
    db::Database plain = create(FileKind::ServerMis, "Mis2");
    const QString empty = plain.scalar("select 密码 from 操作员表").toString();
    // The install with default settings stores the empty password as an argon2 hash, not as an
    // empty field.
    EXPECT_TRUE(empty.startsWith("$argon2"));
    EXPECT_TRUE(secret::verifyPassword(empty, ""));

    // Every cell of every table is scanned for the operator password of settings(); the brackets
    // let the select take table names as they stand.
    for (const QString &table : server.tableNames())
        for (const QStringList &row : rowsOf(server, "select * from [" + table + "]"))
            for (const QString &value : row)
                EXPECT_FALSE(value.contains("k9!xq")) << table.toStdString();
}

TEST_F(InstalledRows, StationAndConfigPointAtTheDataFolder)
{
    db::Database station = create(FileKind::StationMis, "Mis", settings());
    EXPECT_EQ(rowsOf(station, "select 用户名称,网络站点,数据路径,仓库编码 from Serial"),
              (QList<QStringList>{{"幸福超市", "03", "/srv/shop/data", "00"}}));
    // The barcode device defaults to the keyboard port, with 回车换行 stored as the text "False".
    EXPECT_EQ(rowsOf(station, "select 端口,回车换行 from 条码设备"), (QList<QStringList>{{"KEYB", "False"}}));
    EXPECT_EQ(rowsOf(station, "select 启用 from 电子计价称"), (QList<QStringList>{{"N"}}));
    EXPECT_EQ(rowsOf(station, "select 端口,打印纸,打印份数 from 打印机设置"), (QList<QStringList>{{"prn", "75", "1"}}));
    // The master tables come with the first exchange, not with the file.
    EXPECT_EQ(station.scalar("select count(*) from 系统参数信息").toInt(), 0);

    // The config file gets the same site code and data path as the station's Serial row.
    db::Database config = create(FileKind::Config, "Config", settings());
    EXPECT_EQ(rowsOf(config, "select 网络站点,数据路径 from 网络站点"), (QList<QStringList>{{"03", "/srv/shop/data"}}));
    EXPECT_EQ(rowsOf(config, "select 端口 from 条码设备"), (QList<QStringList>{{"KEYB"}}));
}

TEST_F(InstalledRows, AnExistingFileIsNeverOverwritten)
{
    db::Database first = create(FileKind::Misb, "Misb");
    first.execute("insert into 帐单头库 (记帐日期,序号) values ('2024-05-06','0001')");
    // The connection is closed before createFile is called again on the same path.
    first.close();
    try {
        // createFile must throw a db::Error numbered DatabaseExists; if it returns, FAIL marks the
        // file as replaced.
        schema::createFile(FileKind::Misb, pathOf("Misb"));
        FAIL() << "an existing file was replaced";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.number(), db::jet::DatabaseExists);
    }
    db::Database again = db::Database::open(pathOf("Misb"));
    // The row inserted before the failed create must still be there, which shows the file was left
    // as it was.
    EXPECT_EQ(again.scalar("select count(*) from 帐单头库").toInt(), 1);
}

TEST_F(InstalledRows, NewRowsStartAtZeroFalseAndTheEmptyMarks)
{
    db::Database server = create(FileKind::ServerMis, "Mis");
    // Only the key is given in these inserts, so every other column checked takes its default:
    // numbers 0, Yes/No "False", text "".
    server.execute("insert into 一卡通信息 (卡号) values ('8800000000002')");
    EXPECT_EQ(rowsOf(server, "select 储值余额,积分余额,储值 from 一卡通信息"),
              (QList<QStringList>{{"0", "0", "False"}}));
    server.execute("insert into 库存管理 (编码) values ('010001')");
    EXPECT_EQ(rowsOf(server, "select 库存量,建议购货,库存状态 from 库存管理"), (QList<QStringList>{{"0", "0", ""}}));
    // Only the columns ending in 1 are set; the columns ending in 2 must default to 0, not to
    // null.
    server.execute("insert into 统计类别总表 (分店编码,记帐日期,人民币1,合计1) values ('0001','2024-05-06',10,10)");
    EXPECT_EQ(rowsOf(server, "select 人民币2,合计2 from 统计类别总表"), (QList<QStringList>{{"0", "0"}}));
}
