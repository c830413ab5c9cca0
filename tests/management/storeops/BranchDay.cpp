/*
 * Builds a branch and its head office for the tests that move shop-days between them. SetUp signs
 * into an unseeded shop, creates a head-office Mis with branch code 0009 in a "head" folder, and
 * fills both files through addDay with different base amounts so that copies of the same day can
 * be told apart. rowsOf and dayTables read tables back as rows of text for whole-table
 * comparisons. openForm creates a back-office window by name and shows it.
 */
#include "tests/management/storeops/BranchDay.h"

#include "management/Forms.h"
#include "platform/db/Recordset.h"
#include "shared/schema/Schema.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

void BranchDayTest::SetUp()
{
    testing_support::signIn(shop_);
    // The "head" folder has to exist before createFile writes head/Mis into it.
    QDir(shopFolder()).mkpath(QStringLiteral("head"));
    schema::InstallSettings head;
    head.branchCode = QStringLiteral("0009");
    schema::createFile(schema::FileKind::ServerMis, headMis(), head);
    // The shop's own file gets both branches on both dates; branch 0001 uses base 10 and branch
    // 0002 uses base 70, so its amounts never match the head office's.
    for (const char *branch : {"0001", "0002"})
        for (const char *date : {Day, "2003-05-18"})
            addDay(shop_.misPath(), branch, date, QByteArray(branch) == "0001" ? 10 : 70);
    // The head office uses bases 1, 2 and 3, so its copy of branch 0001's day (bills 2 and 3)
    // differs from the shop's (bills 11 and 12).
    addDay(headMis(), "0001", Day, 1);
    addDay(headMis(), "0001", "2003-05-18", 2);
    addDay(headMis(), "0002", Day, 3);
    // A separate connection adds the branch names to the head office's 分店信息, which createFile
    // leaves empty of these two branches.
    db::Database d = db::Database::open(headMis());
    d.execute(QStringLiteral("insert into 分店信息 (编码,分店名称) values ('0001','一分店')"));
    d.execute(QStringLiteral("insert into 分店信息 (编码,分店名称) values ('0002','二分店')"));
}

// QFileInfo::path() drops the last component, so this is the folder that holds the back-office
// folder.
QString BranchDayTest::shopFolder() const { return QFileInfo(shop_.backOfficeFolder()).path(); }

void BranchDayTest::addDay(const QString &mis, const char *branch, const char *date, int base)
{
    db::Database d = db::Database::open(mis);
    // Each day gets bills 0001 and 0002 with amounts base+n; for example, base 10 gives 11 and 12
    // in both 合计 and 实收.
    for (int n = 1; n <= 2; ++n) {
        const QString number = QStringLiteral("000%1").arg(n);
        // The insert has no column list, so its values must follow the table's column order
        // exactly.
        d.execute(QStringLiteral("insert into 帐单头库 values (?,?,'09:15','01',?,'',False,'1',?,0,?,0,0,'01','1','1002',False)"),
                  {branch, date, number, base + n, base + n});
        d.execute(QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,数量,小计,销售类别,销售类别2,操作员,"
                                 "库存统计,库存记帐) values (?,?,'09:15','01',?,'010001',1.125,?,'零','',?,True,False)"),
                  {branch, date, number, base + n, QStringLiteral("1002")});
        // The cost rows are keyed by the last two digits of the bill number ("01", "02"), and each
        // carries the base amount.
        d.execute(QStringLiteral("insert into 成本统计总表 values (?,?,?,?,0)"), {branch, date, number.right(2), base});
    }
    // 合计1 is 2*base+3, which is the sum of the two bills; base 10 gives 11+12 = 23.
    d.execute(QStringLiteral("insert into 统计类别总表 (分店编码,记帐日期,合计1,星期) values (?,?,?,'一')"), {branch, date, 2 * base + 3});
}

QList<QStringList> BranchDayTest::rowsOf(const QString &mis, const QString &sql)
{
    db::Database d = db::Database::open(mis);
    QList<QStringList> rows;
    // Every field is turned into text with toString, so the comparisons do not depend on the
    // column types.
    for (db::Recordset rs = d.openRecordset(sql); !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i).toString();
        rows << row;
    }
    return rows;
}

QList<QStringList> BranchDayTest::dayTables(const QString &mis)
{
    QList<QStringList> all;
    // Each entry carries its own order by. section(' ', 0, 0) takes the table name, and that name
    // is selected as a literal first column: "帐单头库 order by 1,2,5" becomes "select '帐单头库',* from
    // 帐单头库 order by 1,2,5".
    for (const char *t : {"帐单头库 order by 1,2,5", "帐单库 order by 1,2,5", "统计类别总表 order by 1,2", "成本统计总表 order by 1,2,3"})
        all += rowsOf(mis, QStringLiteral("select '%1',* from ").arg(QString::fromUtf8(t).section(QLatin1Char(' '), 0, 0))
                               + QString::fromUtf8(t));
    return all;
}

std::unique_ptr<QDialog> BranchDayTest::openForm(const char *name)
{
    std::unique_ptr<QDialog> form(forms::findForm(lumoraForms(), QString::fromUtf8(name))->create(nullptr));
    form->show();
    return form;
}
