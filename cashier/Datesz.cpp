/*
 * Asks the cashier to confirm the till's business date and refuses a date that would clash with
 * bills already kept. The dialog proposes the date the till's last day closing left, or today, and
 * on OK runs billNumberClash. That check looks at the station's closed day and bills first, then
 * at Misb and the server, each only where it can be read. A clash is shown and focus goes back to
 * the year; otherwise TillSettings.BusinessDate takes the date and the dialog accepts.
 */
#include "cashier/Datesz.h"

#include "cashier/model/DayClosing.h"
#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/DateBoxes.h"
#include "shared/Dates.h"

#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace till {
namespace {

struct Bills {
    int highestNumber = 0; // of the date asked
    QString latestDate;    // of any bill
};

Bills billsIn(db::Database &mis, const QString &date, const QString &site = {})
{
    const QString ofSite = site.isEmpty() ? QString() : QStringLiteral(" and POS_ID = ?");
    db::Params params = {date};
    if (!site.isEmpty())
        params.push_back(site);
    Bills b;
    b.highestNumber =
        int(mis.scalar(QStringLiteral("select max(序号) from 帐单头库 where 记帐日期 = ?") + ofSite, params).toInt());
    // Dropping the date leaves only the site, or nothing, which is exactly what the second query
    // binds.
    params.erase(params.begin());
    b.latestDate = mis.scalar(QStringLiteral("select max(记帐日期) from 帐单头库") +
                                  (site.isEmpty() ? QString() : QStringLiteral(" where POS_ID = ?")),
                              params)
                       .toString();
    return b;
}

// The till's own business date as its last day closing left it; today before a first closing, or
// when the station cannot tell.
QDate proposedDate()
{
    // Any database failure, or a stored date not in yyyy-MM-dd form, falls back to today rather
    // than keeping the dialog from opening.
    try {
        db::Database station = openStation();
        if (const std::optional<TillDates> own = ownTillDates(station)) {
            const QDate date = QDate::fromString(own->business, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                return date;
        }
    } catch (const db::Error &) {
    }
    return helpers::Today();
}

} // namespace

QString billNumberClash(const QString &date)
{
    db::Database station = openStation();
    // A day the till has closed is over: a bill of it, or of a day before, would be sold on a closed
    // day.
    if (const std::optional<TillDates> own = ownTillDates(station); own && !own->closed.isEmpty() && date < own->closed)
        return QStringLiteral("本收银机已于【%1】下班，不能把日期调回到【%2】！").arg(own->closed, date);
    const Bills own = billsIn(station, date);
    station.close();
    // Misb and the server only add what they can tell: one that cannot be read blocks no sale.
    std::vector<std::pair<QString, Bills>> others;
    try {
        const QString misb = programFolder() + QStringLiteral("/Misb");
        if (QFileInfo::exists(misb)) {
            db::Database copy = db::Database::open(misb);
            others.emplace_back(QStringLiteral("本机备份帐单"), billsIn(copy, date));
        }
    } catch (const db::Error &) {
    }
    try {
        const QString found = FindDataPath();
        // The server is asked only when the data path is a server other than the program folder,
        // so a till that is its own server is not compared with itself; the server's bills are
        // limited to this till's site code.
        if (isServer(found) && found != programFolder()) {
            db::Database server = openMisIn(found);
            others.emplace_back(QStringLiteral("服务器"), billsIn(server, date, TillSite.Code));
        }
    } catch (const db::Error &) {
    }

    QString latest = own.latestDate;
    for (const auto &[where, bills] : others)
        latest = std::max(latest, bills.latestDate);
    // Dates compare as text, which orders them by day only because they are yyyy-MM-dd; any bill
    // dated after the chosen day refuses that day.
    if (!latest.isEmpty() && date < latest)
        return QStringLiteral("本收银机已有【%1】的帐单，不能把日期调回到【%2】！").arg(latest, date);
    // A source holding a higher number for the date than the station would see the station's next
    // numbers repeat. The first such source, Misb before the server, is named: 37 there and 12
    // here shows as 0037 and 0012.
    for (const auto &[where, bills] : others)
        if (bills.highestNumber > own.highestNumber)
            return QStringLiteral("%1已有本收银机【%2】的帐单到【%3】号，本机只到【%4】号：帐单号会重复，请另选日期！")
                .arg(where, date)
                .arg(bills.highestNumber, 4, 10, QLatin1Char('0'))
                .arg(own.highestNumber, 4, 10, QLatin1Char('0'));
    return {};
}

Datesz::Datesz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Datesz"));
    setWindowTitle(QStringLiteral("请确认系统当前日期："));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    DialogBody body(this);
    QFrame *A = body.fields();
    dates_ = std::make_unique<helpers::DateBoxes>(A, proposedDate());
    auto *row = new QHBoxLayout(A);
    row->setContentsMargins(16, 16, 16, 16);
    dates_->addTo(row);
    body.finish({dates_->year(), dates_->month(), dates_->day()}, palette().color(QPalette::Window));
    connect(body.ok(), &QPushButton::clicked, this, &Datesz::ok);
}

Datesz::~Datesz() = default;

void Datesz::ok()
{
    // An empty result leaves the dialog open and changes nothing.
    const std::optional<QDate> date = dates_->read(this);
    if (!date)
        return;
    const QString text = date->toString(QStringLiteral("yyyy-MM-dd"));
    const QString clash = billNumberClash(text);
    if (!clash.isEmpty()) {
        ui::message(this, clash, QStringLiteral("【设置日期】"), ui::Buttons::Ok, ui::Icon::Warning);
        dates_->year()->setFocus();
        return;
    }
    // Set only once every check has passed, so a refused date never reaches TillSettings.
    TillSettings.BusinessDate = text;
    accept();
}

} // namespace till
