// What the income and cost windows share. The live income and the two summaries are one window on
// a tab control: the conditions on its first page, the amounts in read-only boxes on its second,
// which the query turns to. The two printed details are a criteria form of a shop and a range of
// posted days, whose dates start on the day before the business date (the last day the daily
// posting can have booked), and a print form.
#pragma once

#include "management/reports/QueryForms.h"

#include "platform/db/Currency.h"
#include "platform/db/Error.h"

#include <functional>

class QGridLayout;
class QTabWidget;

namespace reports {

class TabbedQuery : public QDialog {
    Q_OBJECT
protected:
    // The pages " <criteria> " and " <results> " of `tabPos`; the OK button `cmdQuery` with its
    // caption and `cmdEXit` "退出(&X)" below them; `lblDate` shows the business date as
    // "yyyy年mm月dd日" and `lblTj` the busy text while a query runs.
    TabbedQuery(const QString &name, const QString &caption, const QString &criteriaPage, const QString &resultPage,
                const QString &okCaption, QWidget *parent);

    // A row of the criteria page: its label and its fields.
    void addCriteria(const QString &label, const QList<QWidget *> &fields);
    // A result box: right-aligned and read-only, with its label, on the results page.
    QLineEdit *resultBox(const QString &name, const QString &label);
    // The total box "合  计" (pink) after the others.
    QLineEdit *totalBox(const QString &label = QStringLiteral("合  计"));
    // Draws the frame around the criteria, named as the summaries name their framing label ("Label2").
    void frameCriteria(const QString &name);
    // A list of `all` and "<code> <name>" of each row of the SELECT, filled by finish().
    QComboBox *list(const QString &name, const QString &all, const QString &select);
    QComboBox *shopList();
    // A date box through the date filter, starting on the day before the business date.
    QLineEdit *dayBeforeBox(const QString &name);
    // Fills the lists from the main database, opened for it and closed again, and fixes the
    // window's size. Errors: db::Error (the window cannot open).
    void finish();

    helpers::EnterChain &enterChain() { return *chain_; }
    QPushButton *okButton() const { return cmdQuery_; }
    // The query's reading: the busy text shown (and painted) while `read` runs on the main database,
    // opened for it; then the results page. A database failure is told in a box titled with the
    // window's title, after `failed` has run; the page stays.
    void run(const std::function<void(db::Database &)> &read, const std::function<void()> &failed = {});

    virtual void query() = 0;

private:
    QTabWidget *tabPos_;
    QGridLayout *criteria_;
    QGridLayout *results_;
    QLabel *lblTj_;
    QPushButton *cmdQuery_;
    helpers::EnterChain *chain_;
    struct List {
        QComboBox *box;
        QString all;
        QString select;
    };
    QList<List> lists_;
};

// 营业收入汇总查询 and 成本汇总查询: a shop and a range of posted days, then the posted sums.
class PostedTotalsForm : public TabbedQuery {
    Q_OBJECT
protected:
    PostedTotalsForm(const QString &name, const QString &caption, const QString &criteriaPage, const QString &resultPage,
                     const QString &dateLabel, const QString &checkTitle, QWidget *parent);

    // The days of the range and the shop, once the dates passed their checks.
    Condition days() const;
    // The four checks of the dates; on success both read "yyyy-mm-dd".
    bool checkDates();
    // Writes the amount into the box as the summaries show it: 2 decimals right-aligned in 16.
    static void showAmount(QLineEdit *box, db::Currency amount);

private:
    QString checkTitle_;
    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
};

// The criteria form of the two printed details (收入明细查询, 成本明细查询).
class PostedDaysCriteria : public CriteriaForm {
    Q_OBJECT
public:
    // The days of the range and the shop, as the print form reads them.
    Condition days() const;

protected:
    PostedDaysCriteria(const QString &name, const QString &caption, const forms::DateRangeMessages &checks, QWidget *parent);
    virtual std::unique_ptr<QueryResultForm> printForm() = 0;

private:
    void query() final;

    forms::DateRangeMessages checks_;
    QComboBox *cboShop_;
    QLineEdit *txtBegin_;
    QLineEdit *txtEnd_;
};

// The date before the business date, "yyyy-mm-dd".
QString dayBeforeBusinessDate();

} // namespace reports
