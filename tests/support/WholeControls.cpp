#include "tests/support/WholeControls.h"

#include "shared/KeyFilters.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <optional>

namespace testing_support {
namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString sizeText(QSize size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

// The parts of a composite control (a grid's headers and scroll bars, a list's box, a tab bar's
// scroll buttons, the fields of a scrolled area) are placed by the control itself.
bool composite(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTabBar *>(w) || qobject_cast<const QMenuBar *>(w);
}

bool insideComposite(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (composite(p))
            return true;
    return false;
}

// What a line edit needs to show the text (as it shows it: a password box its mask) without
// scrolling: the text, the margins Qt keeps inside the frame on either side and the caret, within
// the style's frame.
QSize lineEditNeeds(const QLineEdit *box, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QString shown = box->echoMode() == QLineEdit::Normal
                            ? text
                            : QString(text.size(), QChar(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, box)));
    const QFontMetrics metrics = box->fontMetrics();
    const QMargins margins = box->textMargins();
    const QSize contents(metrics.horizontalAdvance(shown) + 2 * 2 + margins.left() + margins.right() + 1,
                         metrics.height() + 2 * 1 + margins.top() + margins.bottom());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box);
}

bool isDateBox(const QLineEdit *box)
{
    const QList<helpers::KeyFilter *> filters = box->findChildren<helpers::KeyFilter *>(Qt::FindDirectChildrenOnly);
    return std::any_of(filters.begin(), filters.end(), [](const helpers::KeyFilter *f) { return f->kind() == helpers::KeyFilter::Date; });
}

// What an empty box takes: what the test's table says, its length, a date, or two digits.
QString emptyBoxTakes(const QLineEdit *box, const BoxTexts &takes)
{
    if (const auto given = takes.find(box->objectName()); given != takes.end())
        return *given;
    if (box->maxLength() < QLineEdit().maxLength())
        return QString(box->maxLength(), QLatin1Char('0'));
    if (isDateBox(box))
        return QStringLiteral("2000-00-00");
    return QStringLiteral("00");
}

// What a push button needs for its caption: the text (its mnemonic not drawn) and icon inside the
// button's margin and frame. The style's least width of a dialog button is not part of it.
QSize pushButtonNeeds(const QPushButton *button)
{
    const QFontMetrics metrics = button->fontMetrics();
    QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull())
        text.rwidth() += button->iconSize().width() + 4;
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return {text.width() + margin + 2 * frame, metrics.height() + 2 * frame};
}

// What a list needs to show its longest entry whole, measured as the list measures itself for
// its first showing (a list filled after that keeps the size it had).
QSize listNeeds(const QComboBox *list)
{
    const QFontMetrics metrics = list->fontMetrics();
    int text = list->count() == 0 ? 7 * metrics.horizontalAdvance(QLatin1Char('x')) : 0;
    for (int i = 0; i < list->count(); ++i) {
        int width = metrics.boundingRect(list->itemText(i)).width();
        if (!list->itemIcon(i).isNull())
            width += list->iconSize().width() + 4;
        text = std::max(text, width);
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const QSize contents(text, std::max(int(std::ceil(QFontMetricsF(list->font()).height())), 14) + 2);
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, list);
}

// A tick box or option button: its caption beside the indicator, as high as the taller of them.
QSize checkableNeeds(const QAbstractButton *button)
{
    const bool option = qobject_cast<const QRadioButton *>(button) != nullptr;
    const int indicator = button->style()->pixelMetric(option ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight,
                                                       nullptr, button);
    return {button->sizeHint().width(), std::max(indicator, button->fontMetrics().height())};
}

// The size the control's text needs, or nothing when it shows no text of its own.
std::optional<QSize> textNeeds(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty())
            return std::nullopt;
        if (label->wordWrap())
            return QSize(0, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (const auto *box = qobject_cast<const QLineEdit *>(w))
        return lineEditNeeds(box, box->text());
    // Every entry of a list shows whole once chosen.
    if (const auto *list = qobject_cast<const QComboBox *>(w))
        return listNeeds(list);
    if (const auto *button = qobject_cast<const QPushButton *>(w))
        return button->text().isEmpty() ? std::nullopt : std::optional(pushButtonNeeds(button));
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return checkableNeeds(static_cast<const QAbstractButton *>(w));
    if (qobject_cast<const QToolButton *>(w))
        return w->sizeHint();
    if (const auto *frame = qobject_cast<const QGroupBox *>(w))
        return frame->title().isEmpty() ? std::nullopt : std::optional(frame->minimumSizeHint());
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return w->minimumSizeHint();
    // A tab bar as wide as its tabs' captions: narrower, it cuts them or scrolls them away.
    if (qobject_cast<const QTabBar *>(w))
        return w->sizeHint();
    return std::nullopt;
}

QString textOf(const QWidget *w)
{
    for (const char *property : {"text", "currentText", "title"}) {
        const QVariant value = w->property(property);
        if (value.isValid())
            return value.toString();
    }
    return {};
}

// A control that shows something of its own: a frame or a plain panel only holds others, and a
// control may lie over it.
bool showsContent(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return !static_cast<const QLabel *>(w)->text().isEmpty() || !static_cast<const QLabel *>(w)->pixmap().isNull();
    if (qobject_cast<const QGroupBox *>(w))
        return false;
    return w->metaObject() != &QWidget::staticMetaObject && w->metaObject() != &QFrame::staticMetaObject;
}

// Two labels of one text, one a little off the other: a caption drawn over its shadow.
bool shadow(const QWidget *a, const QWidget *b)
{
    const auto *first = qobject_cast<const QLabel *>(a);
    const auto *second = qobject_cast<const QLabel *>(b);
    return first && second && first->text() == second->text();
}

// The headings of a grid's columns, each shown whole in its section.
QStringList cutHeadings(const QAbstractItemView *grid)
{
    const QHeaderView *header = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(grid))
        header = table->horizontalHeader();
    else if (const auto *tree = qobject_cast<const QTreeView *>(grid))
        header = tree->header();
    if (!header || !header->isVisibleTo(grid) || !grid->model())
        return {};
    // The header measures a section as it draws it; the measure is its own, so it is asked.
    struct Measure : QHeaderView {
        using QHeaderView::sectionSizeFromContents;
    };
    const auto needs = &Measure::sectionSizeFromContents;
    QStringList cut;
    for (int section = 0; section < header->count(); ++section) {
        const QString heading = grid->model()->headerData(section, Qt::Horizontal).toString();
        if (header->isSectionHidden(section) || heading.isEmpty())
            continue;
        const int width = (header->*needs)(section).width();
        if (header->sectionSize(section) < width)
            cut << QStringLiteral("%1 heading \"%2\": %3 wide, needs %4")
                       .arg(nameOf(grid), heading)
                       .arg(header->sectionSize(section))
                       .arg(width);
    }
    return cut;
}

// Each pair of controls side by side in one parent that cover part of each other.
QStringList overlaps(const QWidget *window)
{
    QStringList found;
    QList<const QWidget *> parents = window->findChildren<const QWidget *>();
    parents << window;
    for (const QWidget *parent : parents) {
        if (parent != window && (!parent->isVisibleTo(window) || composite(parent) || insideComposite(parent, window)))
            continue;
        QList<const QWidget *> shown;
        for (const QObject *child : parent->children())
            if (const auto *w = qobject_cast<const QWidget *>(child); w && !w->isWindow() && w->isVisibleTo(window)
                                                                      && showsContent(w))
                shown << w;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()) && !shadow(shown[i], shown[j]))
                    found << QStringLiteral("%1 and %2 overlap in %3").arg(nameOf(shown[i]), nameOf(shown[j]), nameOf(parent));
    }
    return found;
}

// The controls cut as the window shows now.
QStringList cutAsShown(QWidget *window, const BoxTexts &takes)
{
    // Layouts that wait for the event loop run first, as they do before the user sees the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || insideComposite(w, window))
            continue;
        const QString name = nameOf(w);
        QString shown = QStringLiteral("%1 \"%2\"").arg(name, textOf(w));
        std::optional<QSize> needs = textNeeds(w);
        if (const auto *box = qobject_cast<const QLineEdit *>(w); box && box->text().isEmpty()) {
            const QString text = emptyBoxTakes(box, takes);
            shown = QStringLiteral("%1 (empty, takes \"%2\")").arg(name, text);
            needs = lineEditNeeds(box, text);
        }
        if (const auto *grid = qobject_cast<const QAbstractItemView *>(w))
            cut << cutHeadings(grid);
        if (!w->parentWidget()->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 lies outside %2 (%3 at %4,%5 in %6)")
                       .arg(shown, nameOf(w->parentWidget()), sizeText(w->size()))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(sizeText(w->parentWidget()->size()));
        if (needs && (w->width() < needs->width() || w->height() < needs->height()))
            cut << QStringLiteral("%1: %2, needs %3").arg(shown, sizeText(w->size()), sizeText(*needs));
    }
    return cut + overlaps(window);
}

} // namespace

QStringList cutControls(QWidget *window, const BoxTexts &takes)
{
    QStringList cut = cutAsShown(window, takes);
    QStringList seen = cut;
    // A page not current is hidden and its controls are passed over: each page is shown in turn.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int current = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == current || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
                continue;
            tabs->setCurrentIndex(page);
            for (const QString &line : cutAsShown(window, takes))
                if (!seen.contains(line)) {
                    seen << line;
                    cut << QStringLiteral("%1 (on page \"%2\" of %3)").arg(line, tabs->tabText(page), nameOf(tabs));
                }
        }
        tabs->setCurrentIndex(current);
    }
    return cut;
}

} // namespace testing_support
