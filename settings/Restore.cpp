#include "settings/Restore.h"

#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "settings/Station.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/PayCategories.h"
#include "shared/schema/Exchange.h"
#include "shared/schema/Schema.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

namespace setvane {
namespace {

// How long the server's folder may take to answer before it counts as unreachable.
constexpr int ServerProbeMs = 2000;

const QString ProgramBoxTitle = QStringLiteral("【Lumora管理系统】");

// The new files are made in a folder beside the station's, which goes with everything in it
// however the restore ends.
QString workFolderTemplate() { return stationFile(QStringLiteral("restore-XXXXXX")); }

void requireValid(const QTemporaryDir &work)
{
    if (!work.isValid())
        throw db::Error(db::jet::PermissionDenied, work.errorString());
}

// A business date as the tills store it, "yyyy-mm-dd" ("2003-6-1" is read as well).
QString storedDate(const QString &text)
{
    for (const char *form : {"yyyy-M-d", "yyyy/M/d"}) {
        const QDate date = QDate::fromString(text.trimmed(), QString::fromLatin1(form));
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    throw db::Error(db::jet::TypeMismatch, QStringLiteral("The till's business date '%1' is no date.").arg(text));
}

const QString BillChange = QStringLiteral("帐单找零转储");

// The bills of `where` go, and with them what they put onto cards: a backup of an earlier version
// gets that table as this version keeps it in a file of the kind.
void emptyBills(db::Database &db, schema::FileKind kind, const QString &where = {}, const db::Params &params = {})
{
    schema::ensureTable(db, kind, BillChange);
    db.execute(QStringLiteral("delete from 帐单找零转储") + where, params);
    db.execute(QStringLiteral("delete from 帐单库") + where, params);
    db.execute(QStringLiteral("delete from 帐单头库") + where, params);
}

// Whether the file `file` read on `d` holds `table` with every column named: a file of an earlier
// version lacks the table or its later columns, and then says nothing of what they hold.
bool holdsColumns(const db::Database &d, const QString &table, const QString &file, const QStringList &columns)
{
    std::vector<db::ColumnInfo> present;
    try {
        present = d.columns(table, file);
    } catch (const db::Error &e) {
        if (e.number() != db::jet::TableNotFound)
            throw;
        return false;
    }
    return std::all_of(columns.begin(), columns.end(), [&](const QString &column) {
        return std::any_of(present.begin(), present.end(),
                           [&](const db::ColumnInfo &c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
    });
}

// A row of a source read as data that names what a bill put onto a card, `r` in the statement: its
// amount a number that no bill puts less than nothing of and a currency holds, its card a text its
// column holds, or none. A row that is not is no row to restore. Its values follow `params`.
QString changeRowHolds(const QString &r, db::Params &params)
{
    const db::TableDef *table = schema::findTable(schema::FileKind::StationMis, BillChange);
    const auto card = std::find_if(table->columns.begin(), table->columns.end(),
                                   [](const db::ColumnDef &c) { return c.name == QStringLiteral("卡号"); });
    params.push_back(double(db::Currency::MaxWhole));
    params.push_back(card->width);
    return QStringLiteral(" typeof(%1.金额) in ('integer','real') and %1.金额 >= 0 and %1.金额 < ? and (%1.卡号 is null or "
                          "(typeof(%1.卡号) = 'text' and displaywidth(%1.卡号) <= ?))")
        .arg(r);
}

// A restored bill, `h` in the statement, that may have put change onto a card: settled, and in a
// payment category that hands change over.
QString handsOverChange(db::Params &params)
{
    const QStringList categories = helpers::changeCategories();
    for (const QString &category : categories)
        params.push_back(category);
    const QString marks = QStringList(categories.size(), QStringLiteral("?")).join(QLatin1Char(','));
    return QStringLiteral(" h.结帐 = True and h.统计类别 in (%1)").arg(marks);
}

// What the bills restored from Misb put onto cards, as Misb holds it beside them: a row only for a
// bill restored with it, of its date and number, that hands change over, one row a bill. A Misb of
// an earlier version keeps none, and its bills come back without.
void restoreChangeFromMisb(db::Database &restored, const QString &misb)
{
    if (!holdsColumns(restored, BillChange, misb,
                      {QStringLiteral("记帐日期"), QStringLiteral("序号"), QStringLiteral("卡号"), QStringLiteral("金额")}))
        return;
    db::Params params;
    const QString holds = changeRowHolds(QStringLiteral("c"), params);
    const QString bill = handsOverChange(params);
    restored.execute(QStringLiteral("insert into 帐单找零转储 (记帐日期,序号,卡号,金额) select c.记帐日期,c.序号,c.卡号,c.金额 from "
                                    "帐单找零转储") +
                         inFile(misb) +
                         QStringLiteral(" c where") + holds +
                         QStringLiteral(" and exists (select * from 帐单头库 h where h.记帐日期 = c.记帐日期 and h.序号 = c.序号 and") +
                         bill + QStringLiteral(") group by c.记帐日期,c.序号 having count(*) = 1"),
                     params);
}

// What the bills of `date` restored from the server for till `site` put onto cards, as the server
// keeps it under each bill's key: the card and the amount of the key, and for a bill without a key
// nothing (0 and no card), as the till notes a bill that put none on. A key the server does not
// hold as a number (one of an earlier version, booked whole) says nothing of its bill, nor does a
// server of an earlier version without the amounts: those bills come back without.
void restoreChangeFromServer(db::Database &restored, const QString &server, const QString &date, const QString &site)
{
    if (!holdsColumns(restored, QStringLiteral("找零转储记录"), server,
                      {QStringLiteral("POS_ID"), QStringLiteral("记帐日期"), QStringLiteral("序号"), QStringLiteral("卡号"),
                       QStringLiteral("金额")}))
        return;
    db::Params params{site, date};
    const QString bill = handsOverChange(params);
    const QString holds = changeRowHolds(QStringLiteral("k"), params);
    restored.execute(QStringLiteral("insert into 帐单找零转储 (记帐日期,序号,卡号,金额) select h.记帐日期,h.序号,"
                                    "case when k.金额 > 0 then k.卡号 else '' end,case when k.序号 is null then 0 else k.金额 end "
                                    "from 帐单头库 h left join 找零转储记录") +
                         inFile(server) +
                         QStringLiteral(" k on k.POS_ID = ? and k.记帐日期 = h.记帐日期 and k.序号 = h.序号 where h.记帐日期 = ? and") +
                         bill + QStringLiteral(" and (k.序号 is null or") + holds +
                         QStringLiteral(") group by h.记帐日期,h.序号 having count(*) = 1"),
                     params);
}

// The foreign file layer refused the server's Mis: the reason it names, and which.
bool refusedElsewhere(const db::Error &e, ServerDay &day)
{
    const std::optional<db::ForeignRefusal> why = db::foreignRefusal(e);
    if (!why)
        return false;
    day.refusal = e.message();
    day.why = *why == db::ForeignRefusal::Unfinished ? ServerDay::Why::Unfinished : ServerDay::Why::NotTheFile;
    return true;
}

// Reads the server's Mis on `d` as data only: true when it may be read; otherwise the reason to
// refuse it is in `day`: the tables a restore reads hold more than the server's layout, or the
// foreign file layer refused the file (wherever it meets what it refuses).
bool readServerFile(db::Database &d, const db::ForeignFile &serverMis, const db::Database &layout, ServerDay &day)
{
    try {
        day.refusal = exchange::codeInStationFile(d, serverMis,
                                                  {QStringLiteral("收银日期信息"), QStringLiteral("帐单库"),
                                                   QStringLiteral("帐单头库"), QStringLiteral("找零转储记录")},
                                                  layout);
        day.why = ServerDay::Why::OwnCode;
    } catch (const db::Error &e) {
        if (!refusedElsewhere(e, day))
            throw;
    }
    return day.refusal.isEmpty();
}

// The bill tables of the file at `from` appended to those of `to`, column by column in order.
void copyBills(db::Database &to, const QString &from)
{
    to.execute(QStringLiteral("insert into 帐单库 select * from 帐单库") + inFile(from));
    to.execute(QStringLiteral("insert into 帐单头库 select * from 帐单头库") + inFile(from));
}

// The bills of the station's Mis this restore built, with what they put onto cards, appended to
// those of `to`.
void copyRestoredBills(db::Database &to, const QString &mis)
{
    copyBills(to, mis);
    to.execute(QStringLiteral("insert into 帐单找零转储 (记帐日期,序号,卡号,金额) select 记帐日期,序号,卡号,金额 from 帐单找零转储") +
               inFile(mis));
}

} // namespace

void restoreFromStation()
{
    requireFree({"Mis", "Misb"});
    const QTemporaryDir work(workFolderTemplate());
    requireValid(work);
    const QString mis = work.filePath(QStringLiteral("Mis"));
    db::copyDatabase(stationFile(QStringLiteral("Mis_bak")), mis);
    {
        db::Database restored = db::Database::open(mis);
        db::Transaction refill(restored, db::TransactionLocks::OwnFile);
        emptyBills(restored, schema::FileKind::StationMis);
        copyBills(restored, stationFile(QStringLiteral("Misb")));
        restoreChangeFromMisb(restored, stationFile(QStringLiteral("Misb")));
        refill.commit();
    }
    db::copyDatabase(mis, stationFile(QStringLiteral("Mis")));
}

ServerDay restoreFromServer(const QString &serverPath, const QString &site)
{
    // A dead share answers in time instead of freezing the dialog.
    if (!db::folderReachable(db::resolvePath(serverPath), ServerProbeMs))
        throw db::badPathError(serverPath);
    // Resolved once: both connections below read that one file.
    const db::ForeignFile serverMis = db::ForeignFile::resolve(serverPath + QStringLiteral("\\Mis"));
    const db::Database layout = schema::layoutInMemory(schema::FileKind::ServerMis);
    ServerDay day;
    {
        db::Database server;
        try {
            server = db::Database::openForeign(serverMis, db::OpenMode::ReadOnly);
        } catch (const db::Error &e) {
            if (!refusedElsewhere(e, day))
                throw;
            return day;
        }
        if (!readServerFile(server, serverMis, layout, day))
            return day;
        db::Recordset row = server.openRecordset(QStringLiteral("select 记帐日期 from 收银日期信息 where 编码 = ?"), {site});
        if (row.eof())
            return day;
        day.date = storedDate(row.value(QStringLiteral("记帐日期")).toString());
        day.found = true;
    }

    requireFree({"Mis", "Misb"});
    const QTemporaryDir work(workFolderTemplate());
    requireValid(work);
    const QString mis = work.filePath(QStringLiteral("Mis"));
    const QString misb = work.filePath(QStringLiteral("Misb"));
    db::copyDatabase(stationFile(QStringLiteral("Mis_bak")), mis);
    db::copyDatabase(stationFile(QStringLiteral("Misb_bak")), misb);
    {
        // The day's bills of this till as the server has them: settled, and sent already.
        db::Database restored = db::Database::open(mis);
        // Read as data on this connection too; the new files are not yet in place.
        if (!readServerFile(restored, serverMis, layout, day))
            return day;
        db::Transaction refill(restored, db::TransactionLocks::OwnFile);
        emptyBills(restored, schema::FileKind::StationMis, QStringLiteral(" where 记帐日期 = ?"), {day.date});
        restored.execute(QStringLiteral("insert into 帐单库 (记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                                        "成本小计,销售类别,操作员,积分统计,库存统计,结帐,帐单预结,结转,仓库编码) "
                                        "select 记帐日期,记帐时间,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,成本小计,"
                                        "销售类别,操作员,积分统计,库存统计,True,帐单预结,True,仓库编码 from 帐单库") +
                             inFile(serverMis.path()) + QStringLiteral("where 记帐日期 = ? and POS_ID = ?"),
                         {day.date, site});
        restored.execute(QStringLiteral("insert into 帐单头库 (记帐日期,记帐时间,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,"
                                        "分担金额,营业外收入,结算方式,统计类别,操作员,结帐,帐单预结,结转) "
                                        "select 记帐日期,记帐时间,序号,会员单位,一卡通,优惠级别,合计,折扣,实收,分担金额,"
                                        "营业外收入,结算方式,统计类别,操作员,True,帐单预结,True from 帐单头库") +
                             inFile(serverMis.path()) + QStringLiteral("where 记帐日期 = ? and POS_ID = ?"),
                         {day.date, site});
        restoreChangeFromServer(restored, serverMis.path(), day.date, site);
        refill.commit();
    }
    {
        // Misb is again a copy of the station's bills.
        db::Database copy = db::Database::open(misb);
        db::Transaction rebuild(copy, db::TransactionLocks::OwnFile);
        emptyBills(copy, schema::FileKind::Misb);
        copyRestoredBills(copy, mis);
        rebuild.commit();
    }
    db::copyDatabase(mis, stationFile(QStringLiteral("Mis")));
    db::copyDatabase(misb, stationFile(QStringLiteral("Misb")));
    return day;
}

Restore::Restore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Restore"));
    dialogLook(this, QStringLiteral("数据恢复"));

    const OptionPair way = optionPair(this, QStringLiteral("请选择恢复格式："), QStringLiteral("optRest"),
                                      QStringLiteral("当前位置"), QStringLiteral("服 务 器"));
    optServer_ = way.second;
    fraServer_ = named<QGroupBox>(QStringLiteral("fraServer"), this);
    txtPath_ = named<QLineEdit>(QStringLiteral("txtPath"), fraServer_);
    txtPos_ = named<QLineEdit>(QStringLiteral("txtPos"), fraServer_);
    txtPath_->setMinimumWidth(helpers::LeastPathWidth);
    auto *serverFields = new QFormLayout(fraServer_);
    serverFields->addRow(QStringLiteral("路径"), txtPath_);
    serverFields->addRow(QStringLiteral("机号"), txtPos_);
    fraServer_->setVisible(false);

    auto *cmdRestore = named<QPushButton>(QStringLiteral("cmdRestore"), QStringLiteral("恢复(&R)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(way.frame);
    layout->addWidget(fraServer_);
    layout->addLayout(buttonRow({cmdRestore, cmdExit}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The server's path and the till's number as the station knows them.
    try {
        db::Database station = openStation();
        db::Recordset serial = station.openRecordset(QStringLiteral("Serial"));
        if (!serial.eof()) {
            txtPath_->setText(serial.value(QStringLiteral("数据路径")).toString());
            helpers::WidenToText(txtPath_);
            txtPos_->setText(serial.value(QStringLiteral("网络站点")).toString());
        }
    } catch (const db::Error &e) {
        ui::message(this, QStringLiteral("本机数据库不能打开！\r\n\r\n错误信息") + e.detail(), programTitle(), ui::Buttons::Ok,
                    ui::Icon::Warning);
    }

    (new helpers::EnterChain({txtPath_}, this))->finishOn(cmdRestore);
    connect(optServer_, &QRadioButton::toggled, fraServer_, &QWidget::setVisible);
    connect(cmdRestore, &QPushButton::clicked, this, &Restore::restore);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void Restore::restore()
{
    const bool fromServer = optServer_->isChecked();
    // A missing backup is told before any file is touched.
    for (const QString &name : {QStringLiteral("Mis_bak"), fromServer ? QStringLiteral("Misb_bak") : QStringLiteral("Misb")}) {
        if (!QFileInfo(stationFile(name)).isFile()) {
            ui::message(this, QStringLiteral("找不到备份数据【%1】，当前销售数据无法恢复！").arg(name), programTitle());
            return;
        }
    }
    try {
        if (fromServer) {
            const QString path = txtPath_->text().trimmed();
            const ServerDay day = restoreFromServer(path, txtPos_->text().trimmed());
            if (!day.refusal.isEmpty()) {
                const QString text = [&] {
                    switch (day.why) {
                    case ServerDay::Why::Unfinished:
                        return QStringLiteral("服务器【%1】的数据库须先由Lumora管理系统打开恢复，不能恢复数据！");
                    case ServerDay::Why::NotTheFile:
                        return QStringLiteral("服务器【%1】的数据库文件异常，不能恢复数据！");
                    case ServerDay::Why::OwnCode:
                        break;
                    }
                    return QStringLiteral("服务器【%1】的数据库带有自己的代码，不能恢复数据！");
                }();
                ui::message(this, (text + QStringLiteral("\r\n\r\n错误信息：[%2]")).arg(path, day.refusal), ProgramBoxTitle,
                            ui::Buttons::Ok, ui::Icon::Warning);
                return;
            }
            if (!day.found) {
                ui::message(this, QStringLiteral("无收银日期信息！\r\n\r\n无法进行数据恢复！"), QStringLiteral("数据恢复"),
                            ui::Buttons::Ok, ui::Icon::Information);
                return;
            }
        } else {
            restoreFromStation();
        }
    } catch (const db::Error &e) {
        const QString text = e.isInUse() ? QStringLiteral("数据库正在被其它程序所使用，请稍候进行此项操作！")
                                         : QStringLiteral("未知错误！\r\n错误信息：") + e.detail();
        ui::message(this, text, ProgramBoxTitle, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    ui::message(this, QStringLiteral("【Lumora管理系统】数据恢复成功！"), ProgramBoxTitle, ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace setvane
