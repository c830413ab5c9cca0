/*
 * Keeps an ordered list of links, and one EnterChain filters the key presses of every box in it.
 * Enter, with no modifier beyond the keypad's, runs the box's handler and then moves the focus to
 * the next enabled, shown box. Adding a line edit or plain-text edit also installs a per-box
 * filter that selects all text on focus. finishOn adds a button as the last link, and its handler
 * clicks the button.
 */
#include "shared/EnterChain.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace helpers {
namespace {

template <class Box>
class SelectOnFocus : public QObject {
public:
    explicit SelectOnFocus(Box *box) : QObject(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto *box = static_cast<Box *>(watched);
        // A click places the cursor after the focus arrives, so select once the click is done.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            QMetaObject::invokeMethod(box, &Box::selectAll, Qt::QueuedConnection);
        else
            box->selectAll();
        return false;
    }
};

template <class Box>
void installSelectOnFocus(Box *box)
{
    // A dynamic property marks a box that already has the filter. A box added twice, or to two
    // chains, therefore gets only one select filter.
    static const char *const installed = "shopSelectAllOnFocus";
    if (box->property(installed).toBool())
        return;
    box->setProperty(installed, true);
    box->installEventFilter(new SelectOnFocus<Box>(box));
}

} // namespace

void SelectAllOnFocus(QLineEdit *box) { installSelectOnFocus(box); }

void SelectAllOnFocus(QPlainTextEdit *box) { installSelectOnFocus(box); }

EnterChain::EnterChain(QObject *parent) : QObject(parent) {}

EnterChain::EnterChain(std::initializer_list<QWidget *> boxes, QObject *parent) : QObject(parent)
{
    for (QWidget *box : boxes)
        add(box);
}

EnterChain &EnterChain::add(QWidget *box, std::function<bool()> onEnter)
{
    links_.append({box, std::move(onEnter)});
    box->installEventFilter(this);
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        SelectAllOnFocus(edit);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
        SelectAllOnFocus(lines);
    return *this;
}

EnterChain &EnterChain::finishOn(QAbstractButton *button)
{
    // A QPointer, so a deleted button is skipped rather than clicked.
    const QPointer<QAbstractButton> target(button);
    return add(button, [target] {
        if (target)
            target->click();
        // Returning false keeps the focus on the button after the click.
        return false;
    });
}

QWidget *EnterChain::next(QWidget *box) const
{
    qsizetype i = 0;
    // A box not in the chain leaves i at size, so the result is nullptr. A box added twice is
    // found at its first link.
    while (i < links_.size() && links_[i].box != box)
        ++i;
    for (++i; i < links_.size(); ++i) {
        QWidget *candidate = links_[i].box;
        // Skips deleted, disabled and hidden boxes. For links A, B (disabled) and C, Enter in A
        // goes to C.
        if (candidate && candidate->isEnabled() && candidate->isVisibleTo(candidate->window()))
            return candidate;
    }
    return nullptr;
}

bool EnterChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, which is masked out. Shift+Enter and Ctrl+Enter
    // reach the box unchanged.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *box = static_cast<QWidget *>(watched);
    for (const Link &link : links_) {
        if (link.box != box)
            continue;
        // Copied: the handler may rebuild the chain or close the form.
        const std::function<bool()> onEnter = link.onEnter;
        // These guards let the handler delete the chain or the box. The Enter is still consumed,
        // but the focus does not move.
        const QPointer<EnterChain> self(this);
        const QPointer<QWidget> from(box);
        // A handler that returns false keeps the focus and still consumes the Enter.
        if (onEnter && !onEnter())
            return true;
        if (!self || !from)
            return true;
        if (QWidget *to = next(box))
            to->setFocus(Qt::TabFocusReason);
        // Consumed even at the end of the chain, where next gives nullptr and the focus stays put.
        return true;
    }
    return false;
}

} // namespace helpers
