// The Enter chain of a form: Enter in a box moves the focus to the next box of a fixed order, and a
// text box selects its whole text when it gets the focus, so a clerk types over the old value. A box
// of several lines gives up the Enter as well: it moves on and never types a line break.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace helpers {

// Makes the line edit select its whole text whenever it gets the focus (by Tab, Enter, code or a click).
void SelectAllOnFocus(QLineEdit *box);
void SelectAllOnFocus(QPlainTextEdit *box);

class EnterChain : public QObject {
    Q_OBJECT
public:
    explicit EnterChain(QObject *parent = nullptr);
    EnterChain(std::initializer_list<QWidget *> boxes, QObject *parent = nullptr);

    // Adds a box at the end of the chain (a text box also selects its text on focus). When onEnter
    // is given it runs on Enter in that box and the focus moves on only when it returns true: a
    // box checks or looks up its input there, and the last box typically saves or clicks a button.
    EnterChain &add(QWidget *box, std::function<bool()> onEnter = {});

    // Ends the chain on a button: Enter moves onto it from the last box, and Enter on it clicks it.
    EnterChain &finishOn(QAbstractButton *button);

    // The box after this one that can take the focus (enabled and shown), or nullptr.
    QWidget *next(QWidget *box) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Link {
        QPointer<QWidget> box;
        std::function<bool()> onEnter;
    };
    QList<Link> links_;
};

} // namespace helpers
