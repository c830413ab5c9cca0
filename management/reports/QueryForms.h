// The two forms of every query: the criteria form, opened from the menu, which collects and checks
// the conditions; and the result form its OK button shows modally, which prepares the rows as it
// loads (a print form hands them to the report control, a grid form shows them in its grids). A
// query is a criteria form and a result form derived from these, each a thin file pair.
#pragma once

#include "management/forms/Criteria.h"
#include "management/reports/core/Conditions.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace com {
class ControlHost;
}
namespace db {
class Currency;
class Recordset;
}
namespace helpers {
class EnterChain;
}

namespace reports {

class ReportHandOver;

// The result form of a query. Its load prepares the rows before the form first shows; a load that
// fails tells the user the error and the form is not shown.
class QueryResultForm : public QDialog {
    Q_OBJECT
public:
    QueryResultForm(const QString &name, const QString &caption, QWidget *parent);

    // Runs prepare(); false, after telling the user why, when it failed.
    bool load();

protected:
    // The form's own load: reads the criteria form's entries, fills, opens its rows. Throws a
    // numbered failure (the database's or the report control's).
    virtual void prepare() = 0;
    // How the form tells a failed load; the unexpected-error box titled with the caption by default.
    virtual void tellFailure(int number, const QString &description);
};

// A print form: the report control "Vorlyn1" over most of the form, "打印(&P)" (the preview) and
// "退出(&X)" as buttons 0 and 1 of an array the query names ("cmdPrint" on the sales forms).
class PrintForm : public QueryResultForm {
    Q_OBJECT
public:
    PrintForm(const QString &name, const QString &caption, const QString &buttons, QWidget *parent);

    com::ControlHost *control() const { return control_; }
    // Whether the control has loaded the report's rows (its load ended after the hand-over, or
    // after the last expectLoad()).
    bool reportLoaded() const { return loaded_; }

signals:
    void reportComplete();

protected:
    // A print form whose two buttons bear names of their own ("cmdSpxx(6)" 打印, "cmdSpxx(5)" 退出)
    // among further buttons of the same array.
    PrintForm(const QString &name, const QString &caption, const QString &printButton, const QString &exitButton,
              QWidget *parent);

    // Creates the control, then hands the report over (handOver).
    void prepare() final;
    // The form's fill and hand-over: work tables filled, then ReportHandOver::run or its steps.
    virtual void handOver(ReportHandOver &handOver) = 0;
    // Where the control goes: over the form above its buttons, unless a form places it itself.
    virtual void placeControl(com::ControlHost *control);
    // A form that starts a further load of the same control (another SELECT) waits for that one.
    void expectLoad() { loaded_ = false; }

    QPushButton *printButton() const { return print_; }
    QPushButton *exitButton() const { return exit_; }
    QVBoxLayout *formLayout() const { return layout_; }

private:
    QVBoxLayout *layout_;
    QPushButton *print_;
    QPushButton *exit_;
    com::ControlHost *control_ = nullptr;
    bool loaded_ = false;
};

// The messages of a criteria form's date checks: the subject ("销售统计"), the wording ("" or
// "格式"), the format hint after the empty line ("日期格式：[yyyy-mm-dd]"); the title is the form's
// caption in 【】.
struct DateChecks {
    QString subject;
    QString wording;
    QString hint = QStringLiteral("日期格式：[yyyy-mm-dd]");
    // The subject of the two messages of an empty box, when a query words them otherwise ("统计"
    // beside "入库统计").
    QString emptySubject = {};

    QString emptyBegin() const { return QStringLiteral("请输入%1开始日期！").arg(emptyName()); }
    QString emptyEnd() const { return QStringLiteral("请输入%1结束日期！").arg(emptyName()); }
    QString emptyName() const { return emptySubject.isEmpty() ? subject : emptySubject; }
    QString badBegin() const { return QStringLiteral("%1开始日期%2输入错误！\r\n\r\n%3").arg(subject, wording, hint); }
    QString badEnd() const { return QStringLiteral("%1结束日期%2输入错误！\r\n\r\n%3").arg(subject, wording, hint); }
    forms::DateRangeMessages messages() const { return {emptyBegin(), badBegin(), emptyEnd(), badEnd()}; }
};

// A criteria form: its fields in an etched frame (shapes A and B), drop-down lists with their "all"
// entry and "<code> <name>" items, date boxes that start on the business date and take keys through
// the date filter, text boxes that select their text on focus, an Enter chain ending on the OK
// button, and a busy label shown while the result form loads.
class CriteriaForm : public QDialog {
    Q_OBJECT
public:
    CriteriaForm(const QString &name, const QString &caption, QWidget *parent);

    // The choice of a list as the conditions read it.
    static ListChoice choice(const QComboBox *list);

protected:
    // The lists, filled from the main database by loadLists() (once the form has made them).
    QComboBox *shopList(const QString &name = QStringLiteral("cboShop"));
    QComboBox *tillList(const QString &name = QStringLiteral("cboPos"));
    QComboBox *operatorList(const QString &name = QStringLiteral("cboSyy"));
    QComboBox *categoryList(const QString &name = QStringLiteral("cboLb"));
    QComboBox *paymentList(const QString &name = QStringLiteral("cboJsfs"));
    // A list of fixed entries (the first one chosen).
    QComboBox *fixedList(const QString &name, const QStringList &entries);
    // A list of "all", the fixed entries, then every row of the SELECT, each "<first column>
    // <second column>".
    QComboBox *tableList(const QString &name, const QString &all, const QString &select, const QStringList &fixed = {});
    // Fills the lists from the main database, opened for the fill and closed again. Errors:
    // db::Error (the form cannot open).
    void loadLists();

    // Option buttons "<array>(0)", "<array>(1)", ... with the captions, the first one chosen; Enter
    // on any of them moves to the OK button once the chain is finished.
    QList<QRadioButton *> optionButtons(const QString &array, const QStringList &captions);
    static int chosenOption(const QList<QRadioButton *> &options);
    void chainOptions(const QList<QRadioButton *> &options);

    QLineEdit *dateBox(const QString &name);
    QLineEdit *textBox(const QString &name);
    QLabel *busyLabel(const QString &name, const QString &text);
    // The OK and exit buttons: "<array>(0)" and "<array>(1)", or two names of their own.
    void addButtons(const QString &okName, const QString &okCaption, const QString &exitName, const QString &exitCaption);
    QPushButton *okButton() const { return ok_; }

    // A row of the fields' frame: its label and its widgets; a range row puts "至" between them.
    void addRow(const QString &label, QWidget *field);
    void addRangeRow(const QString &label, QWidget *from, QWidget *to);
    void addRow(const QString &label, const QList<QWidget *> &fields);
    // Lays the frame out and decorates it; call once every row is added.
    void finishLayout();

    helpers::EnterChain &enterChain() { return *chain_; }

    // The checks of the two date boxes in their order, each failure told in a box with the OK
    // button and the information icon, the focus then on the box in error; on success both boxes
    // are rewritten "yyyy-mm-dd".
    bool checkDates(QLineEdit *begin, QLineEdit *end, const DateChecks &checks);
    bool checkDateRange(QLineEdit *begin, QLineEdit *end, const forms::DateRangeMessages &messages);
    // Shows the busy label (letting the window paint it), loads the result form, hides the label and
    // shows the form modally when it loaded.
    void showResult(QueryResultForm &form);
    // OK: the checks, then the result form. Each query's own.
    virtual void query() = 0;

private:
    struct List {
        QComboBox *box;
        QString all;
        QString select;
        QStringList fixed;
    };
    QComboBox *addList(const QString &name, const QString &all, const QString &select, const QStringList &fixed = {});

    QFrame *a_;
    QFrame *b_;
    QGridLayout *rows_;
    QVBoxLayout *layout_;
    QLabel *busy_ = nullptr;
    QPushButton *ok_ = nullptr;
    helpers::EnterChain *chain_;
    QList<List> lists_;
};

// The total of a currency column over a record set's rows, as the result forms show it; the set
// stands on its first row afterwards.
db::Currency columnTotal(db::Recordset &rows, const QString &field);

} // namespace reports
