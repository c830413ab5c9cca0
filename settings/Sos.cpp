/*
 * Runs the date confirmation dialog that repairs one business day's bills in the station's Mis.
 * The dialog's year, month and day boxes start at today, and Enter moves through them to the OK
 * button. ok reads the date, opens Mis and calls repairBills. The outcome is reported; after a
 * success the dialog closes, and after a failure it stays open for another try.
 */
#include "settings/Sos.h"

#include "platform/ui/Ui.h"
#include "settings/Station.h"
#include "shared/DateBoxes.h"
#include "shared/Dates.h"
#include "shared/EnterChain.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace setvane {

bool repairBills(db::Database &station, const QString &date)
{
    db::Transaction repair(station);
    // When the date has no header, the function returns before any delete and without commit.
    if (station.scalar(QStringLiteral("select count(*) from 帐单头库 where 记帐日期 = ?"), {date}).toInt() == 0)
        return false;
    station.execute(QStringLiteral("delete from 帐单头库 where 记帐日期 = ? and not exists "
                                   "(select 1 from 帐单库 where 帐单库.记帐日期 = ? and 帐单库.序号 = 帐单头库.序号)"),
                    {date, date});
    station.execute(QStringLiteral("delete from 帐单库 where 记帐日期 = ? and not exists "
                                   "(select 1 from 帐单头库 where 帐单头库.记帐日期 = ? and 帐单头库.序号 = 帐单库.序号)"),
                    {date, date});
    repair.commit();
    return true;
}

Sos::Sos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sos"));
    dialogLook(this, QStringLiteral("请确认系统当前日期："));

    dates_ = std::make_unique<helpers::DateBoxes>(this, helpers::Today());
    auto *row = new QHBoxLayout;
    dates_->addTo(row);
    // Picture buttons, as the date confirmation of the till has them.
    auto *cmdOk = named<QPushButton>(QStringLiteral("cmdOk"), this);
    cmdOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOk->setToolTip(QStringLiteral("确定"));
    auto *cmdCancel = named<QPushButton>(QStringLiteral("cmdCancel"), this);
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdCancel->setToolTip(QStringLiteral("取消"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonRow({cmdOk, cmdCancel}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (new helpers::EnterChain({dates_->year(), dates_->month(), dates_->day()}, this))->finishOn(cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &Sos::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    dates_->year()->setFocus();
}

// The destructor is defined here, where DateBoxes is a complete type, as std::unique_ptr needs to
// delete it.
Sos::~Sos() = default;

void Sos::ok()
{
    const std::optional<QDate> date = dates_->read(this);
    // When no date can be read, nothing is opened and the dialog stays as it is.
    if (!date)
        return;
    QString result;
    try {
        db::Database station = openStation();
        // The date is passed as text in the form yyyy-MM-dd, compared with 记帐日期.
        result = repairBills(station, date->toString(QStringLiteral("yyyy-MM-dd")))
                     ? QStringLiteral("数据修复成功！")
                     : QStringLiteral("无当前日期的销售信息，无法进行数据修复！");
    } catch (const db::Error &e) {
        // Nothing was changed: the repair can be run again once the till has let go of its files.
        result = e.isInUse() ? QStringLiteral("数据库正在被其它程序所使用，请稍候进行此项操作！")
                             : QStringLiteral("数据修复失败！\r\n\r\n错误信息") + e.detail();
        ui::message(this, result, QStringLiteral("数据修复"), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::message(this, result, QStringLiteral("数据修复"), ui::Buttons::Ok, ui::Icon::Information);
    // Only a finished repair, or a date with no sales, closes the dialog.
    accept();
}

} // namespace setvane
