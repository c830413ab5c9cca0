#include "management/core/Blackbox2.h"

#include "management/core/FormSupport.h"
#include "management/core/Globals.h"
#include "management/core/WriteLog.h"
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

Blackbox2::Blackbox2(const LogCriteria &criteria, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Blackbox2"));
    setWindowTitle(QStringLiteral("操作日志管理"));

    txtMess_ = new QPlainTextEdit(this);
    txtMess_->setObjectName(QStringLiteral("txtMess"));
    txtMess_->setReadOnly(true);
    txtMess_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMess_->setMaximumHeight(80);

    datMess_ = new db::RecordsetModel(this);
    datMess_->setObjectName(QStringLiteral("datMess"));
    datMess_->setColumns({QStringLiteral("操作日期"), QStringLiteral("操作时间"), QStringLiteral("POS_ID"),
                          QStringLiteral("操作员"), QStringLiteral("摘要")},
                         {QStringLiteral("操作日期"), QStringLiteral("操作时间"), QStringLiteral("POS_ID"),
                          QStringLiteral("操作员"), QStringLiteral("   摘    要")});
    grdMess_ = new QTableView(this);
    grdMess_->setObjectName(QStringLiteral("grdMess"));
    grdMess_->setModel(datMess_);
    grdMess_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMess_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMess_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMess_->horizontalHeader()->setStretchLastSection(true);

    cmdDel_ = new QPushButton(QStringLiteral("清除日志(&D)"), this);
    cmdDel_->setObjectName(QStringLiteral("cmdDel"));
    cmdEXit_ = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdEXit_->setObjectName(QStringLiteral("cmdEXit"));
    cmdDel_->setAutoDefault(false);
    cmdEXit_->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDel_);
    buttons->addWidget(cmdEXit_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtMess_);
    layout->addWidget(grdMess_);
    layout->addLayout(buttons);
    resize(680, 480);

    connect(cmdDel_, &QPushButton::clicked, this, &Blackbox2::purge);
    connect(cmdEXit_, &QPushButton::clicked, this, &QDialog::close);
    connect(grdMess_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                datMess_->setCurrentRow(current.row());
                showCurrentText();
            });

    // The criteria travel as parameters: whatever the operator typed is compared, never run.
    // Blank boxes leave their criterion out; a filled box is compared as typed.
    QString sql = QStringLiteral("select * from 操作日志 where 操作日期 >= ? and 操作日期 <= ?");
    db::Params params{criteria.date1, criteria.date2};
    if (!criteria.user.trimmed().isEmpty()) {
        sql += QStringLiteral(" and 操作员 = ?");
        params.emplace_back(criteria.user);
    }
    if (!criteria.posId.trimmed().isEmpty()) {
        sql += QStringLiteral(" and POS_ID = ?");
        params.emplace_back(criteria.posId);
    }
    sql += QStringLiteral(" order by 操作日期,操作时间");

    db_ = core::openMainDatabase();
    rs_ = db_.openRecordset(sql, params);
    datMess_->setRecordset(&rs_);
    if (datMess_->rowCount() > 0)
        grdMess_->selectRow(0);
}

Blackbox2::~Blackbox2()
{
    datMess_->setRecordset(nullptr);
    rs_.close();
    db_.close();
}

void Blackbox2::showCurrentText()
{
    if (rs_.bof() || rs_.eof())
        return;
    txtMess_->setPlainText(rs_.value(QStringLiteral("摘要")).toString());
}

void Blackbox2::purge()
{
    const std::optional<QDate> today = core::readDate(AppInfo.BusinessDate);
    if (!today)
        return;
    try {
        const QString oldest = core::dateText(today->addDays(-KeptDays));
        db_.execute(QStringLiteral("delete from 操作日志 where 操作日期 < ?"), {oldest});
        WriteLog(QStringLiteral("清除操作日志！"));
        rs_.requery();
        datMess_->refresh();
        if (datMess_->rowCount() > 0)
            grdMess_->selectRow(0);
    } catch (const db::Error &e) {
        ui::message(this, QStringLiteral("未知错误！\r\n\r\n错误信息：") + core::errorDetail(e),
                    ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
    }
}
