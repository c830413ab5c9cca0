/*
 * Builds the windows that the income and cost reports share. TabbedQuery lays out a criteria page,
 * a read-only results page and the buttons, and each list made by list() holds only its "all"
 * entry until finish() fills it from the main database. A query reads through run(), which shows
 * the busy text, turns to the results page on success and reports a db::Error in a box.
 * PostedTotalsForm adds a shop and a date range checked by checkDates(). PostedDaysCriteria puts
 * the same fields on a CriteriaForm and, once the dates pass, shows the print form its subclass
 * makes.
 */
#include "management/reports/StatisticsForms.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Dates.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UnexpectedError.h"
#include "shared/Amounts.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using forms::named;

namespace reports {

QString dayBeforeBusinessDate()
{
    const std::optional<QDate> date = forms::readDate(AppInfo.BusinessDate);
    // When the business date cannot be read, the text is empty and no day is guessed.
    return date ? forms::dateText(date->addDays(-1)) : QString();
}

// --- The tabbed window -------------------------------------------------------------------------

TabbedQuery::TabbedQuery(const QString &name, const QString &caption, const QString &criteriaPage,
                         const QString &resultPage, const QString &okCaption, QWidget *parent)
    : QDialog(parent), tabPos_(named<QTabWidget>(QStringLiteral("tabPos"))), chain_(new helpers::EnterChain(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    const std::optional<QDate> date = forms::readDate(AppInfo.BusinessDate);
    // Without a readable business date the label stays blank.
    auto *lblDate = named<QLabel>(QStringLiteral("lblDate"), date ? date->toString(QStringLiteral("yyyy年MM月dd日")) : QString());

    auto *frame2 = named<QFrame>(QStringLiteral("Frame2"));
    // The summaries name it and draw its frame. A frame, not a label: a label's size is its text's,
    // and the rows laid into it would be squeezed into an empty label's few pixels.
    auto *box = named<QFrame>(QStringLiteral("criteriaBox"), frame2);
    // addCriteria() appends rows to this grid, inside the box that frameCriteria() later frames
    // and renames.
    criteria_ = new QGridLayout(box);
    (new QVBoxLayout(frame2))->addWidget(box);
    // The results only show: the boxes take no input. Their figures are what the window is for, so
    // they keep the colours of text that can be read, not the pale grey of disabled boxes.
    auto *frame1 = named<QFrame>(QStringLiteral("Frame1"));
    frame1->setEnabled(false);
    QPalette readable = frame1->palette();
    // Only the disabled text roles take the active colours; the disabled background stays as the
    // style draws it.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    frame1->setPalette(readable);
    results_ = new QGridLayout(frame1);
    tabPos_->addTab(frame2, criteriaPage);
    tabPos_->addTab(frame1, resultPage);
    // Both captions whole: a tab bar that may scroll asks for no more than 200 pixels.
    tabPos_->setUsesScrollButtons(false);

    lblTj_ = named<QLabel>(QStringLiteral("lblTj"), QStringLiteral("正在统计数据,请稍等..."));
    // The busy text is hidden until run() shows it for the length of a read.
    lblTj_->hide();
    cmdQuery_ = named<QPushButton>(QStringLiteral("cmdQuery"), okCaption);
    auto *exit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"));
    // Neither button becomes the default when it has the focus, so Enter in a field does not click
    // one of them by itself.
    for (QPushButton *b : {cmdQuery_, exit})
        b->setAutoDefault(false);
    // A lambda, so that the subclass's override of the pure virtual query() is the one that runs.
    connect(cmdQuery_, &QPushButton::clicked, this, [this] { query(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDate);
    layout->addWidget(tabPos_);
    layout->addWidget(lblTj_);
    layout->addLayout(forms::buttonRow({cmdQuery_, exit}));
}

void TabbedQuery::addCriteria(const QString &label, const QList<QWidget *> &fields)
{
    // Each call appends its row below the rows already laid out.
    const int row = criteria_->rowCount();
    criteria_->addWidget(new QLabel(label), row, 0);
    // A single field (a list) takes the whole row beside its label.
    if (fields.size() == 1) {
        // A column span of -1 stretches the field to the grid's right edge.
        criteria_->addWidget(fields.front(), row, 1, 1, -1);
        return;
    }
    // Several fields take one column each, for example the begin box, "至" and the end box in
    // columns 1, 2 and 3.
    for (int i = 0; i < fields.size(); ++i)
        criteria_->addWidget(fields[i], row, i + 1);
}

QLineEdit *TabbedQuery::resultBox(const QString &name, const QString &label)
{
    auto *box = named<QLineEdit>(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    const int row = results_->rowCount();
    results_->addWidget(new QLabel(label), row, 0);
    results_->addWidget(box, row, 1);
    return box;
}

QLineEdit *TabbedQuery::totalBox(const QString &label)
{
    // The name is fixed, so a window has one box called txtTotel.
    QLineEdit *box = resultBox(QStringLiteral("txtTotel"), label);
    QPalette pink = box->palette();
    pink.setColor(QPalette::Base, QColor(255, 192, 203));
    // The results frame is disabled, so its boxes draw with the disabled palette; without this
    // line the pink would not show.
    pink.setColor(QPalette::Disabled, QPalette::Base, QColor(255, 192, 203));
    box->setPalette(pink);
    return box;
}

void TabbedQuery::frameCriteria(const QString &name)
{
    // Finds the box by the name the constructor gave it, then gives it the summaries' name.
    auto *box = findChild<QFrame *>(QStringLiteral("criteriaBox"));
    box->setObjectName(name);
    box->setFrameStyle(QFrame::Box | QFrame::Sunken);
}

QComboBox *TabbedQuery::list(const QString &name, const QString &all, const QString &select)
{
    auto *box = named<QComboBox>(name);
    // The "all" entry comes first, at index 0; lists_ keeps the SELECT for finish().
    box->addItem(all);
    lists_.append({box, all, select});
    return box;
}

QComboBox *TabbedQuery::shopList()
{
    return list(QStringLiteral("cboShop"), QStringLiteral("所有分店"), QStringLiteral("select 编码,分店名称 from 分店信息 order by 编码"));
}

QLineEdit *TabbedQuery::dayBeforeBox(const QString &name) { return forms::dateBox(name, dayBeforeBusinessDate()); }

void TabbedQuery::finish()
{
    // openMis() can throw db::Error, which leaves this method and stops the window from opening.
    db::Database mis = openMis();
    for (const List &l : std::as_const(lists_))
        forms::fillChoices(l.box, mis, l.all, l.select);
    mis.close();
    // Sized after the lists are filled, so their entries count toward the width.
    forms::fixDialogSize(this);
}

void TabbedQuery::run(const std::function<void(db::Database &)> &read, const std::function<void()> &failed)
{
    lblTj_->show();
    // Lets the busy text paint before the blocking read without letting clicks or keys through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        db::Database mis = openMis();
        read(mis);
        mis.close();
    } catch (const db::Error &e) {
        lblTj_->hide();
        if (failed)
            failed();
        ui::message(this, ui::unexpectedErrorText(e.number(), e.message()), ui::boxTitle(windowTitle()), ui::Buttons::Ok,
                    ui::Icon::Information);
        return;
    }
    lblTj_->hide();
    // Index 1 is the results page, added second in the constructor.
    tabPos_->setCurrentIndex(1);
}

// --- The posted totals ------------------------------------------------------------------------------

PostedTotalsForm::PostedTotalsForm(const QString &name, const QString &caption, const QString &criteriaPage,
                                   const QString &resultPage, const QString &dateLabel, const QString &checkTitle,
                                   QWidget *parent)
    : TabbedQuery(name, caption, criteriaPage, resultPage, QStringLiteral("查询(&Q)"), parent), checkTitle_(checkTitle),
      cboShop_(shopList()), txtBegin_(dayBeforeBox(QStringLiteral("txtBegin"))), txtEnd_(dayBeforeBox(QStringLiteral("txtEnd")))
{
    // Rows in this order: the shop first, then the date range.
    addCriteria(QStringLiteral("分    店"), {cboShop_});
    addCriteria(dateLabel, {txtBegin_, new QLabel(QStringLiteral("至")), txtEnd_});
    frameCriteria(QStringLiteral("Label2"));
    // Enter moves from the shop to the begin date, then the end date, then to the OK button.
    enterChain().add(cboShop_).add(txtBegin_).add(txtEnd_).finishOn(okButton());
}

Condition PostedTotalsForm::days() const
{
    // The dates are read as typed, so they are only valid after checkDates() has passed.
    BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = CriteriaForm::choice(cboShop_);
    return billCondition(c);
}

bool PostedTotalsForm::checkDates()
{
    // The boxes are tested as typed: a box of blanks is a bad date, not an empty one.
    const DateChecks checks{QStringLiteral("统计"), QStringLiteral("格式")};
    forms::DateRangeMessages messages = checks.messages();
    // With blankIsEmpty off, a box of spaces fails as a malformed date instead of counting as no
    // date.
    messages.blankIsEmpty = false;
    return forms::checkDateRange(this, ui::boxTitle(checkTitle_), txtBegin_, txtEnd_, messages);
}

// FormatAmount(amount, 16, 2) writes two decimals padded to 16 characters; 1234.5 gives "1234.50"
// after nine spaces.
void PostedTotalsForm::showAmount(QLineEdit *box, db::Currency amount) { box->setText(helpers::FormatAmount(amount, 16, 2)); }

// --- The criteria of the printed details ----------------------------------------------------------

PostedDaysCriteria::PostedDaysCriteria(const QString &name, const QString &caption, const forms::DateRangeMessages &checks,
                                       QWidget *parent)
    : CriteriaForm(name, caption, parent), checks_(checks)
{
    cboShop_ = shopList();
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    // Both dates start on the same day, the day before the business date.
    for (QLineEdit *box : {txtBegin_, txtEnd_})
        box->setText(dayBeforeBusinessDate());
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(&X)"));
    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QStringLiteral("统计时间"), txtBegin_, txtEnd_);
    enterChain().add(cboShop_).add(txtBegin_).add(txtEnd_).finishOn(okButton());
    // The layout is finished before loadLists() fills the shop list from the database.
    finishLayout();
    loadLists();
}

Condition PostedDaysCriteria::days() const
{
    BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = choice(cboShop_);
    return billCondition(c);
}

void PostedDaysCriteria::query()
{
    // The first failing check ends the query and no form opens.
    if (!checkDateRange(txtBegin_, txtEnd_, checks_))
        return;
    // The print form is owned here and destroyed when query() returns.
    const std::unique_ptr<QueryResultForm> form = printForm();
    showResult(*form);
}

} // namespace reports
