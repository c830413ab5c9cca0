/*
 * List window of the operation log. The constructor turns the criteria into a parameterised
 * select, opens it in the DataGrid and focuses the grid; each change of the current row copies
 * that row's 摘要 into the read-only box above. purge deletes rows older than KeptDays before the
 * business date, logs the purge and requeries the list.
 */
#include "management/core/Blackbox2.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Dates.h"
#include "management/forms/Widgets.h"
#include "management/records/MainDatabase.h"
#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows older than this many days before the business date go when the log is purged by hand.
constexpr int KeptDays = 10;

} // namespace

using forms::named;

Blackbox2::Blackbox2(const LogCriteria &criteria, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Blackbox2"));
    setWindowTitle(QStringLiteral("操作日志管理"));

    txtMess_ = named<QPlainTextEdit>(QStringLiteral("txtMess"), this);
    txtMess_->setReadOnly(true);
    txtMess_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The summary box is capped at 80 pixels so the grid takes the rest of the height.
    txtMess_->setMaximumHeight(80);

    datMess_ = new forms::DataGrid(QStringLiteral("datMess"), QStringLiteral("grdMess"), this);
    datMess_->setColumns({QStringLiteral("操作日期"), QStringLiteral("操作时间"), QStringLiteral("POS_ID"),
                          QStringLiteral("操作员"), QStringLiteral("摘要")},
                         {QStringLiteral("操作日期"), QStringLiteral("操作时间"), QStringLiteral("POS_ID"),
                          QStringLiteral("操作员"), QStringLiteral("   摘    要")});

    cmdDel_ = named<QPushButton>(QStringLiteral("cmdDel"), QStringLiteral("清除日志(&D)"), this);
    cmdEXit_ = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    cmdDel_->setAutoDefault(false);
    cmdEXit_->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtMess_);
    layout->addWidget(datMess_->grid());
    layout->addLayout(forms::buttonRow({cmdDel_, cmdEXit_}));
    resize(680, 480);

    connect(cmdDel_, &QPushButton::clicked, this, &Blackbox2::purge);
    connect(cmdEXit_, &QPushButton::clicked, this, &QDialog::close);
    connect(datMess_, &forms::DataGrid::currentRowChanged, this, &Blackbox2::showCurrentText);

    // The criteria travel as parameters: whatever the operator typed is compared, never run.
    // Blank boxes leave their criterion out; a filled box is compared as typed.
    QString sql = QStringLiteral("select * from 操作日志 where 操作日期 >= ? and 操作日期 <= ?");
    // The two dates are always bound; the ? placeholders are filled in the order the values are
    // pushed, so each optional clause appends its value right after its text.
    db::Params params{criteria.date1, criteria.date2};
    // The emptiness test trims but the bound value is untrimmed: a box of blanks drops the
    // criterion, while " 1001" is compared with its leading blank.
    if (!criteria.user.trimmed().isEmpty()) {
        sql += QStringLiteral(" and 操作员 = ?");
        params.emplace_back(criteria.user);
    }
    if (!criteria.posId.trimmed().isEmpty()) {
        sql += QStringLiteral(" and POS_ID = ?");
        params.emplace_back(criteria.posId);
    }
    sql += QStringLiteral(" order by 操作日期,操作时间");

    datMess_->open(sql, params);
    // The arrow keys move through the rows at once, without a click into the list first.
    datMess_->grid()->setFocus();
}

void Blackbox2::showCurrentText()
{
    // With no current row, as on an empty list, the text box keeps what it showed.
    if (datMess_->hasCurrentRow())
        txtMess_->setPlainText(datMess_->recordset().value(QStringLiteral("摘要")).toString());
}

void Blackbox2::purge()
{
    const std::optional<QDate> today = forms::readDate(AppInfo.BusinessDate);
    // An unreadable business date makes the purge do nothing, without a message.
    if (!today)
        return;
    try {
        // With KeptDays 10, business date D gives an oldest date of D−10; rows dated D−10 or later
        // stay and older ones go, whatever criteria the list was opened with.
        const QString oldest = forms::dateText(today->addDays(-KeptDays));
        datMess_->database().execute(QStringLiteral("delete from 操作日志 where 操作日期 < ?"), {oldest});
        // The purge's own log row is written after the delete, so the delete cannot remove it.
        WriteLog(QStringLiteral("清除操作日志！"));
        // Requery then refresh makes the grid show only the rows that are left.
        datMess_->recordset().requery();
        datMess_->refresh();
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
}
