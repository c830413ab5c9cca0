/*
 * Implements the two base forms of a query and their helpers. A criteria form builds its fields
 * into frame A's grid row by row and records each database-backed list so loadLists() can rebuild
 * it. Its OK button runs the derived query(), which checks the entries and calls showResult().
 * showResult() calls the result form's load(), which wraps the derived prepare() and turns a
 * numbered failure into a message box. A print form's prepare() creates the report control, places
 * it, listens for its completion event and then passes a ReportHandOver to the derived handOver();
 * columnTotal sums a currency column of a record set.
 */
#include "management/reports/QueryForms.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/error/Failure.h"
#include "management/reports/ReportHandOver.h"
#include "platform/com/ControlHost.h"
#include "platform/db/Recordset.h"
#include "platform/ui/UnexpectedError.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using forms::named;

namespace reports {

// --- Result forms --------------------------------------------------------------------------------

QueryResultForm::QueryResultForm(const QString &name, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
}

// Only failures::NumberedError is caught here; any other exception leaves load(), and showResult()
// does not catch it either.
bool QueryResultForm::load()
{
    try {
        prepare();
        return true;
    } catch (const failures::NumberedError &e) {
        tellFailure(e.number(), e.message());
    }
    return false;
}

void QueryResultForm::tellFailure(int number, const QString &description)
{
    ui::message(this, ui::unexpectedErrorText(number, description), ui::boxTitle(windowTitle()), ui::Buttons::Ok,
                ui::Icon::Information);
}

// Derives both button names from the array name, e.g. "cmdPrint" gives "cmdPrint(0)" for print and
// "cmdPrint(1)" for exit.
PrintForm::PrintForm(const QString &name, const QString &caption, const QString &buttons, QWidget *parent)
    : PrintForm(name, caption, buttons + QStringLiteral("(0)"), buttons + QStringLiteral("(1)"), parent)
{
}

PrintForm::PrintForm(const QString &name, const QString &caption, const QString &printButton, const QString &exitButton,
                     QWidget *parent)
    : QueryResultForm(name, caption, parent)
{
    print_ = named<QPushButton>(printButton, QStringLiteral("打印(&P)"), this);
    exit_ = named<QPushButton>(exitButton, QStringLiteral("退出(&X)"), this);
    // With auto-default off, neither button becomes the dialog's default button when it takes
    // focus.
    for (QPushButton *b : {print_, exit_})
        b->setAutoDefault(false);
    layout_ = new QVBoxLayout(this);
    layout_->addLayout(forms::buttonRow({print_, exit_}));
    // The preview needs the control made by prepare(); before that control_ is null and a click
    // does nothing.
    connect(print_, &QPushButton::clicked, this, [this] {
        if (control_)
            ReportHandOver(*control_).printPreview();
    });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    resize(960, 640);
}

// Index 0 puts the control above the button row added in the constructor, and stretch 1 gives it
// all the spare height.
void PrintForm::placeControl(com::ControlHost *control) { layout_->insertWidget(0, control, 1); }

// The completion handler is connected before the hand-over starts the load, so a load that ends
// quickly still sets loaded_; until then reportLoaded() is false.
void PrintForm::prepare()
{
    control_ = createReportControl(this);
    placeControl(control_);
    control_->on(QStringLiteral("OnAfterVOComplete"), [this](std::span<const com::Variant>) {
        loaded_ = true;
        emit reportComplete();
    });
    ReportHandOver handOver(*control_);
    this->handOver(handOver);
}

// --- Criteria forms ------------------------------------------------------------------------------

CriteriaForm::CriteriaForm(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), chain_(new helpers::EnterChain(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    // Frame A holds the field grid; frame B is only passed with A to EtchFrame in finishLayout().
    a_ = named<QFrame>(QStringLiteral("A"), this);
    b_ = named<QFrame>(QStringLiteral("B"), this);
    rows_ = new QGridLayout(a_);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(16, 16, 16, 12);
    layout_->addWidget(a_);
}

// For a list made by addList, index 0 is its "all" entry; for a fixedList it is the first fixed
// entry.
ListChoice CriteriaForm::choice(const QComboBox *list) { return {list->currentIndex(), list->currentText()}; }

// The "all" and fixed entries are added at once so the box can be used before loadLists(); the
// SELECT is kept so loadLists() can rebuild the box from scratch.
QComboBox *CriteriaForm::addList(const QString &name, const QString &all, const QString &select, const QStringList &fixed)
{
    auto *box = named<QComboBox>(name, a_);
    box->addItem(all);
    box->addItems(fixed);
    lists_.append({box, all, select, fixed});
    return box;
}

QComboBox *CriteriaForm::shopList(const QString &name)
{
    return addList(name, QStringLiteral("所有分店"), QStringLiteral("select 编码,分店名称 from 分店信息 order by 编码"));
}

QComboBox *CriteriaForm::tillList(const QString &name)
{
    // Only the enabled tills.
    return addList(name, QStringLiteral("所有网络站点"),
                   QStringLiteral("select 编码,站点名称 from 网络站点 where 启用 = True and 收银 = True order by 编码"));
}

QComboBox *CriteriaForm::operatorList(const QString &name)
{
    return addList(name, QStringLiteral("所有操作员"), QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员"));
}

QComboBox *CriteriaForm::categoryList(const QString &name)
{
    return addList(name, QStringLiteral("所有品种类别"), QStringLiteral("select 编码,类别名称 from 品种类别 order by 编码"));
}

QComboBox *CriteriaForm::paymentList(const QString &name)
{
    return addList(name, QStringLiteral("所有结算方式"), QStringLiteral("select 编码,结算方式 from 结算方式 order by 编码"));
}

QComboBox *CriteriaForm::tableList(const QString &name, const QString &all, const QString &select, const QStringList &fixed)
{
    return addList(name, all, select, fixed);
}

QComboBox *CriteriaForm::fixedList(const QString &name, const QStringList &entries)
{
    auto *box = named<QComboBox>(name, a_);
    box->addItems(entries);
    return box;
}

// Each box is cleared and rebuilt as "all", the fixed entries, then one "<col0> <col1>" item per
// row, so a second call adds no duplicates, and the choice returns to "all". If a query throws,
// the lists before it stay filled, and the failing list keeps only its "all" and fixed entries.
void CriteriaForm::loadLists()
{
    db::Database mis = openMis();
    for (const List &list : std::as_const(lists_)) {
        list.box->clear();
        list.box->addItem(list.all);
        list.box->addItems(list.fixed);
        for (db::Recordset rs = mis.openRecordset(list.select, {}, db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
            list.box->addItem(rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString());
        list.box->setCurrentIndex(0);
    }
}

// The captions must not be empty, since front() is taken to check the first button.
QList<QRadioButton *> CriteriaForm::optionButtons(const QString &array, const QStringList &captions)
{
    QList<QRadioButton *> options;
    for (int i = 0; i < captions.size(); ++i)
        options << named<QRadioButton>(QStringLiteral("%1(%2)").arg(array).arg(i), captions[i], a_);
    options.front()->setChecked(true);
    return options;
}

// Falls back to 0 when no button is checked, which is the index that optionButtons checks first.
int CriteriaForm::chosenOption(const QList<QRadioButton *> &options)
{
    for (int i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return i;
    return 0;
}

// Each button's Enter handler moves the focus to OK only once addButtons has made it, and it
// answers false to the chain.
void CriteriaForm::chainOptions(const QList<QRadioButton *> &options)
{
    for (QRadioButton *option : options)
        chain_->add(option, [this] {
            if (ok_)
                ok_->setFocus();
            return false;
        });
}

// The box is made with the business date as its start value and is then moved into frame A beside
// the other fields.
QLineEdit *CriteriaForm::dateBox(const QString &name)
{
    QLineEdit *box = forms::dateBox(name, AppInfo.BusinessDate);
    box->setParent(a_);
    return box;
}

QLineEdit *CriteriaForm::textBox(const QString &name)
{
    auto *box = named<QLineEdit>(name, a_);
    helpers::SelectAllOnFocus(box);
    return box;
}

// Only one busy label is kept: a second call replaces the pointer. The label stays hidden until
// showResult().
QLabel *CriteriaForm::busyLabel(const QString &name, const QString &text)
{
    busy_ = named<QLabel>(name, text, this);
    busy_->hide();
    return busy_;
}

// The button row is appended to the outer layout under frame A. When this is called before
// finishLayout(), the busy label lands below the buttons.
void CriteriaForm::addButtons(const QString &okName, const QString &okCaption, const QString &exitName,
                              const QString &exitCaption)
{
    ok_ = named<QPushButton>(okName, okCaption, this);
    auto *exit = named<QPushButton>(exitName, exitCaption, this);
    for (QPushButton *b : {ok_, exit})
        b->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &CriteriaForm::query);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    layout_->addLayout(forms::buttonRow({ok_, exit}));
}

void CriteriaForm::addRow(const QString &label, QWidget *field) { addRow(label, QList<QWidget *>{field}); }

void CriteriaForm::addRangeRow(const QString &label, QWidget *from, QWidget *to)
{
    addRow(label, {from, new QLabel(QStringLiteral("至"), a_), to});
}

// Each call takes the next grid row, with the label in column 0 and the fields from column 1. For
// example, a range row puts from, "至" and to in columns 1, 2 and 3.
void CriteriaForm::addRow(const QString &label, const QList<QWidget *> &fields)
{
    const int row = rows_->rowCount();
    rows_->addWidget(new QLabel(label, a_), row, 0);
    for (int i = 0; i < fields.size(); ++i) {
        fields[i]->setParent(a_);
        rows_->addWidget(fields[i], row, i + 1);
    }
}

// Call this once, after every row and the buttons: the busy label is appended to the bottom of the
// outer layout here, before the dialog's size is fixed.
void CriteriaForm::finishLayout()
{
    if (busy_)
        layout_->addWidget(busy_);
    forms::fixDialogSize(this);
    helpers::EtchFrame(a_, b_);
}

bool CriteriaForm::checkDates(QLineEdit *begin, QLineEdit *end, const DateChecks &checks)
{
    return checkDateRange(begin, end, checks.messages());
}

bool CriteriaForm::checkDateRange(QLineEdit *begin, QLineEdit *end, const forms::DateRangeMessages &messages)
{
    // The range's order is not checked: a reversed range gives an empty report.
    return forms::checkDateRange(this, ui::boxTitle(windowTitle()), begin, end, messages);
}

// User input is excluded, so the label can paint before a long load without the user clicking
// meanwhile.
void CriteriaForm::showResult(QueryResultForm &form)
{
    if (busy_) {
        busy_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const bool loaded = form.load();
    if (busy_)
        busy_->hide();
    // A failed load has already told the user why, so the form is shown only when load() returned
    // true.
    if (loaded)
        ui::runModal(&form);
}

// Walks from the first row, so an empty set gives the default-constructed total. The set moves
// back to its first row only when it has rows; an empty set is left at eof.
db::Currency columnTotal(db::Recordset &rows, const QString &field)
{
    db::Currency total;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        total += rows.value(field).toCurrency();
    if (rows.recordCount() > 0)
        rows.moveFirst();
    return total;
}

} // namespace reports
