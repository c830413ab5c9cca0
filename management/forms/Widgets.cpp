/*
 * Builds the back office's ready-made controls and the small event filters behind them. Each
 * filter object is parented to the widget or form it serves, so it is deleted with that widget and
 * needs no cleanup of its own. The code box stacks two filters on one line edit, the key filter
 * and LastCharacterOnly, and relies on Qt activating the filter installed last first. The row
 * chooser and the after-release waiter likewise watch events instead of subclassing the widgets
 * they serve.
 */
#include "management/forms/Widgets.h"

#include "management/forms/GridColumns.h"
#include "management/forms/Look.h"
#include "platform/text/Number.h"
#include "shared/KeyFilters.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace forms {

QLineEdit *readOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setReadOnly(true);
    // NoFocus keeps Tab and mouse clicks from giving the box the focus, so it never interrupts
    // moving from box to box.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

namespace {

// Empties the box before a key that the code filter lets through lands in it. It sees the keys
// before the filter does (installed after it), so a key the filter swallows leaves the box alone.
class LastCharacterOnly : public QObject {
public:
    explicit LastCharacterOnly(QLineEdit *box) : QObject(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts such as Ctrl+C pass untouched, so copying the character never empties the box.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // Backspace empties the box and is consumed here, so the box's own Backspace handling
        // never runs.
        if (key->key() == Qt::Key_Backspace) {
            box->clear();
            return true;
        }
        const QString typed = key->text();
        // Control characters and DEL are left to the other filter and the box, since they never
        // become a character of the code.
        if (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7F)
            return false;
        // A nonzero result is a key the code filter lets through. Clearing first lets the filter
        // then put that key into an empty box; without this, maxLength 1 would refuse a second
        // character instead of replacing the first.
        if (helpers::CodeKeyFilter(helpers::KeyCode(typed.left(1))) != 0)
            box->clear();
        return false;
    }
};

} // namespace

double numberIn(const QLineEdit *box) { return text::leadingNumber(box->text()); }

void singleCharacterBox(QLineEdit *box)
{
    // The order matters: the key filter goes on first, so LastCharacterOnly, installed after it,
    // sees each key before it does.
    helpers::KeyFilter::install(box, helpers::KeyFilter::Code);
    box->installEventFilter(new LastCharacterOnly(box));
    box->setMaxLength(1);
}

QPushButton *arrayButton(const QString &array, int index, const QString &caption, QWidget *parent)
{
    // With array "cmdBox" and index 0 the name is "cmdBox(0)".
    auto *button = named<QPushButton>(QStringLiteral("%1(%2)").arg(array).arg(index), caption, parent);
    // Without autoDefault, a focused button in a dialog does not become the button Enter presses.
    button->setAutoDefault(false);
    return button;
}

QTableView *readOnlyGrid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *grid = named<QTableView>(name, parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last column stretches to fill whatever width the other columns leave.
    grid->horizontalHeader()->setStretchLastSection(true);
    fitColumns(grid);
    return grid;
}

namespace {

class RowChooser : public QObject {
public:
    RowChooser(QTableView *grid, std::function<void()> choose) : QObject(grid), choose_(std::move(choose))
    {
        grid->installEventFilter(this);
        connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
            // A double-click on empty space below the rows gives an invalid index and chooses
            // nothing.
            if (index.isValid())
                choose_();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Return and keypad Enter are consumed here, so neither the grid nor a default button of
        // its window sees them. Unlike a double-click, Enter calls choose even when no row is
        // current, so choose must cope with an empty grid.
        choose_();
        return true;
    }

private:
    std::function<void()> choose_;
};

} // namespace

void onRowChosen(QTableView *grid, std::function<void()> choose) { new RowChooser(grid, std::move(choose)); }

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons) {
        keepsPlaceWhenHidden(b);
        row->addWidget(b);
    }
    return row;
}

namespace {

// Waits for the release of the mouse button whose press moved the focus, then runs its task after
// the release has reached its control.
class AfterRelease : public QObject {
public:
    AfterRelease(QWidget *form, std::function<void()> then) : QObject(form), then_(std::move(then))
    {
        // Filtering the whole application catches the release wherever it lands, even on a control
        // other than the pressed one.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // done_ stops a second release from acting before deleteLater takes effect.
        if (event->type() == QEvent::MouseButtonRelease && !done_) {
            done_ = true;
            qApp->removeEventFilter(this);
            // The zero-time timer runs the task only after the current release has reached its
            // control. The form is the timer's context, so if the form is gone by then the task is
            // dropped.
            QTimer::singleShot(0, parent(), [then = std::move(then_)] { then(); });
            deleteLater();
        }
        // The event is never consumed, so the release still reaches the control it was meant for.
        return false;
    }

private:
    std::function<void()> then_;
    bool done_ = false;
};

} // namespace

void afterLeaving(QWidget *form, Qt::FocusReason reason, std::function<void()> then)
{
    if (reason == Qt::MouseFocusReason)
        new AfterRelease(form, std::move(then));
    else
        then();
}

QLabel *programTitle(QWidget *parent)
{
    auto *title = named<QLabel>(QStringLiteral("lblTitle"), QStringLiteral("Lumora管理系统"), parent);
    QFont big = title->font();
    // The heading is six points larger than the label's default font: a 9-point default becomes 15
    // points, in bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    return title;
}

QPushButton *okButton(const QString &caption, QDialog *dialog)
{
    auto *ok = named<QPushButton>(QStringLiteral("cmdOK"), caption, dialog);
    // As the default button, it is pressed by Enter; its click accepts the dialog, which closes it
    // with a positive result.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

} // namespace forms
