/*
 * Criteria dialog of the operation log: two date boxes preset to the business date, an operator
 * box and a POS_ID box, with Enter stepping through them to the OK button. query checks both
 * dates, rewrites them in the dashed form and opens Blackbox2 modally on the criteria; a database
 * failure is shown and the dialog stays open.
 */
#include "management/core/Blackbox.h"

#include "management/core/Blackbox2.h"
#include "management/forms/Checks.h"
#include "management/forms/Dates.h"
#include "management/forms/Widgets.h"
#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every criteria box selects its whole text on focus, so typing replaces the old value.
QLineEdit *box(const QString &name, QWidget *parent)
{
    auto *b = forms::named<QLineEdit>(name, parent);
    helpers::SelectAllOnFocus(b);
    return b;
}

} // namespace

using forms::named;

Blackbox::Blackbox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Blackbox"));
    setWindowTitle(QStringLiteral("操作日志管理"));

    A_ = named<QFrame>(QStringLiteral("A"), this);
    A_->setFrameShape(QFrame::Box);
    B_ = named<QFrame>(QStringLiteral("B"), this);
    B_->setFrameShape(QFrame::Box);

    txtDate1_ = box(QStringLiteral("txtDate1"), A_);
    txtDate2_ = box(QStringLiteral("txtDate2"), A_);
    txtUser_ = box(QStringLiteral("txtUser"), A_);
    txtPos_ID_ = box(QStringLiteral("txtPos_ID"), A_);
    helpers::KeyFilter::install(txtDate1_, helpers::KeyFilter::Date);
    helpers::KeyFilter::install(txtDate2_, helpers::KeyFilter::Date);

    cmdOk_ = named<QPushButton>(QStringLiteral("cmdBox(0)"), QStringLiteral("确定(&O)"), this);
    cmdExit_ = named<QPushButton>(QStringLiteral("cmdBox(1)"), QStringLiteral("退出(&X)"), this);
    // Neither button becomes the default, so Enter is left to the EnterChain built below.
    cmdOk_->setAutoDefault(false);
    cmdExit_->setAutoDefault(false);

    auto *fields = new QGridLayout(A_);
    fields->addWidget(new QLabel(QStringLiteral("操作日期"), A_), 0, 0);
    fields->addWidget(txtDate1_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("至"), A_), 0, 2);
    fields->addWidget(txtDate2_, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("操 作 员"), A_), 1, 0);
    fields->addWidget(txtUser_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("POS_ID"), A_), 2, 0);
    fields->addWidget(txtPos_ID_, 2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(A_);
    layout->addLayout(forms::buttonRow({cmdOk_, cmdExit_}));

    (new helpers::EnterChain({txtDate1_, txtDate2_, txtUser_, txtPos_ID_}, this))->finishOn(cmdOk_);
    connect(cmdOk_, &QPushButton::clicked, this, &Blackbox::query);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);

    // Both ends start at the business date, so an unchanged query covers that one day.
    txtDate1_->setText(AppInfo.BusinessDate);
    txtDate2_->setText(AppInfo.BusinessDate);
    adjustSize();
    setFixedSize(size());
    helpers::EtchFrame(A_, B_);
}

LogCriteria Blackbox::criteria() const
{
    return {txtDate1_->text(), txtDate2_->text(), txtUser_->text(), txtPos_ID_->text()};
}

bool Blackbox::checkDate(QLineEdit *box, const QString &emptyMessage, const QString &wrongMessage)
{
    // An empty box and an unreadable date get different messages; only the second adds the
    // expected format.
    QString message;
    if (box->text().isEmpty())
        message = emptyMessage;
    else if (!forms::readDate(box->text()))
        message = wrongMessage + QStringLiteral("\r\n\r\n日期格式[yyyy-mm-dd]");
    if (message.isEmpty())
        return true;
    ui::message(this, message, QStringLiteral("日志查询"), ui::Buttons::Ok, ui::Icon::Information);
    box->setFocus();
    return false;
}

void Blackbox::query()
{
    // The start date is checked first and the end date only if it passed, so at most one message
    // appears and focus lands on the first bad box.
    if (!checkDate(txtDate1_, QStringLiteral("请输入日志查询开始日期！"), QStringLiteral("日志查询开始日期输入错误！"))
        || !checkDate(txtDate2_, QStringLiteral("请输入日志查询结束日期！"), QStringLiteral("日志查询结束日期输入错误！")))
        return;
    // Both dates have already passed checkDate, so the dereference has a value; a date typed with
    // slashes or one-digit parts comes back zero-padded and dashed, the form the range query then
    // receives.
    txtDate1_->setText(forms::dateText(*forms::readDate(txtDate1_->text())));
    txtDate2_->setText(forms::dateText(*forms::readDate(txtDate2_->text())));
    try {
        // Blackbox2's constructor runs the query and may throw; the list lives only for the modal
        // run and is destroyed when it closes.
        Blackbox2 list(criteria(), this);
        ui::runModal(&list);
    } catch (const db::Error &e) {
        // The criteria window stays open with its criteria for another try; the operator learns
        // why no list came.
        forms::showError(this, e, QStringLiteral("日志查询"));
    }
}
