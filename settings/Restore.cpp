#include "settings/Restore.h"

#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "settings/Station.h"
#include "shared/EnterChain.h"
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

void emptyBills(db::Database &db, const QString &where = {}, const db::Params &params = {})
{
    db.execute(QStringLiteral("delete from 帐单库") + where, params);
    db.execute(QStringLiteral("delete from 帐单头库") + where, params);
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
        day.refusal = exchange::codeInStationFile(
            d, serverMis, {QStringLiteral("收银日期信息"), QStringLiteral("帐单库"), QStringLiteral("帐单头库")}, layout);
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
        emptyBills(restored);
        copyBills(restored, stationFile(QStringLiteral("Misb")));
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
        emptyBills(restored, QStringLiteral(" where 记帐日期 = ?"), {day.date});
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
        refill.commit();
    }
    {
        // Misb is again a copy of the station's bills.
        db::Database copy = db::Database::open(misb);
        db::Transaction rebuild(copy, db::TransactionLocks::OwnFile);
        emptyBills(copy);
        copyBills(copy, mis);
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
    txtPath_->setMinimumWidth(320);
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
