#include "management/forms/FormSupport.h"

#include "management/forms/GridColumns.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UnexpectedError.h"
#include "shared/Decorations.h"
#include "shared/KeyFilters.h"

#include <QPalette>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QApplication>
#include <QStyleOptionFrame>

#include <algorithm>

namespace forms {

std::optional<QDate> readDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void showError(QWidget *form, const db::Error &error, const QString &title)
{
    const QString shown = title.isEmpty() && form ? form->windowTitle() : title;
    ui::message(form, ui::unexpectedErrorText(error.number(), error.message()), ui::boxTitle(shown), ui::Buttons::Ok,
                ui::Icon::Information);
}

QLineEdit *readOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void maintenanceLook(QDialog *form, QWidget *frame, bool teal)
{
    form->setFont(QFont(QStringLiteral("宋体"), 12));
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette grey = form->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    // Greyed-out texts in the style's own light grey vanish into this background: the labels of a
    // disabled edit panel must still say which box is which, as the system's grey text does.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    form->setPalette(grey);
    form->setAutoFillBackground(true);
    if (teal && frame) {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, QColor(0, 128, 128));
        p.setColor(QPalette::WindowText, p.color(QPalette::Light));
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }
}

namespace {

// Keeps a fixed dialog as large as its layout asks for, never below the least size it was given:
// a list filled, a text set or a font changed after the dialog was built asks for more room, and
// the dialog grows to give it.
class FixedToLayout : public QObject {
public:
    static constexpr const char *Name = "fixedToLayout";

    explicit FixedToLayout(QDialog *dialog) : QObject(dialog), dialog_(dialog), least_(dialog->minimumSize())
    {
        setObjectName(QLatin1String(Name));
        dialog->installEventFilter(this);
        fit();
    }

    void fit()
    {
        const QSize size = dialog_->sizeHint().expandedTo(least_);
        if (size != dialog_->minimumSize() || size != dialog_->maximumSize())
            dialog_->setFixedSize(size);
    }

protected:
    // The dialog's layout has handled the request when the filter sees it (a layout takes its
    // widget's events first), so the size asked for is the new one.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            fit();
        return false;
    }

private:
    QDialog *dialog_;
    QSize least_;
};

} // namespace

void fixDialogSize(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setSizeGripEnabled(false);
    if (auto *fixed = dialog->findChild<QObject *>(QLatin1String(FixedToLayout::Name), Qt::FindDirectChildrenOnly))
        static_cast<FixedToLayout *>(fixed)->fit(); // called again: the size it asks for now
    else if (dialog->layout())
        new FixedToLayout(dialog);
    else
        dialog->setFixedSize(dialog->size());
}

void placeOverMainWindow(QDialog *form, QWidget *parent, int leftTwips)
{
    // Where the form's frame goes, in screen coordinates.
    QRect area;
    if (auto *main = qobject_cast<QMainWindow *>(parent); main && main->centralWidget()) {
        const QWidget *inner = main->centralWidget();
        area = QRect(inner->mapToGlobal(QPoint(0, 0)), inner->size());
    } else {
        area = QRect(QPoint(0, helpers::TwipsToPixels(600, form)), QSize(1000, 680).grownBy(helpers::ExpectedFrame(form)));
        if (const QScreen *screen = form->screen())
            area = area.intersected(screen->availableGeometry());
    }
    area.setLeft(area.left() + helpers::TwipsToPixels(leftTwips, form));
    // The frame is the window manager's: before the form shows, only its expected size is known.
    form->resize(area.size().shrunkBy(helpers::ExpectedFrame(form)));
    form->move(area.topLeft());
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
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Backspace) {
            box->clear();
            return true;
        }
        const QString typed = key->text();
        if (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7F)
            return false;
        if (helpers::CodeKeyFilter(helpers::KeyCode(typed.left(1))) != 0)
            box->clear();
        return false;
    }
};

} // namespace

double numberIn(const QLineEdit *box) { return text::leadingNumber(box->text()); }

void singleCharacterBox(QLineEdit *box)
{
    helpers::KeyFilter::install(box, helpers::KeyFilter::Code);
    box->installEventFilter(new LastCharacterOnly(box));
    box->setMaxLength(1);
}

QPushButton *arrayButton(const QString &array, int index, const QString &caption, QWidget *parent)
{
    auto *button = named<QPushButton>(QStringLiteral("%1(%2)").arg(array).arg(index), caption, parent);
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
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && !done_) {
            done_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, parent(), [then = std::move(then_)] { then(); });
            deleteLater();
        }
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

void keepsPlaceWhenHidden(QWidget *control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

namespace {

// Keeps a box's least (or its fixed) width at what its characters need in the font it has now: a
// form sets its font after building its boxes.
class CharacterWidth : public QObject {
public:
    CharacterWidth(QLineEdit *box, int characters, bool exactly)
        : QObject(box), box_(box), characters_(characters), exactly_(exactly)
    {
        box->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QStyleOptionFrame option;
        option.initFrom(box_);
        option.lineWidth = box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box_) : 0;
        const QMargins margins = box_->textMargins();
        // The text, the margins a line edit keeps inside its frame on either side, and the caret.
        const QFontMetrics metrics = box_->fontMetrics();
        const int text = metrics.horizontalAdvance(QString(characters_, QLatin1Char('0'))) + margins.left()
                       + margins.right() + 2 * 2 + 1;
        const QSize size = box_->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, metrics.height()), box_);
        if (exactly_)
            box_->setFixedWidth(size.width());
        else
            box_->setMinimumWidth(size.width());
    }

    QLineEdit *box_;
    int characters_;
    bool exactly_;
};

} // namespace

void fitsCharacters(QLineEdit *box, int characters) { new CharacterWidth(box, characters, false); }

void holdsCharacters(QLineEdit *box, int characters) { new CharacterWidth(box, characters, true); }

QLabel *programTitle(QWidget *parent)
{
    auto *title = named<QLabel>(QStringLiteral("lblTitle"), QStringLiteral("Lumora管理系统"), parent);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    return title;
}

QPushButton *okButton(const QString &caption, QDialog *dialog)
{
    auto *ok = named<QPushButton>(QStringLiteral("cmdOK"), caption, dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

} // namespace forms
