// The layout and button behaviour that the backup and restore windows share: a notice, the one
// choice " 本地硬盘", a button that starts the copy and disappears while it runs, and the exit button.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace forms {

class CopyWindow : public QDialog {
    Q_OBJECT
protected:
    // `prefix` names the controls: lbl<prefix>, opt<prefix>(2), cmd<prefix>(0) and cmd<prefix>(1).
    CopyWindow(const QString &prefix, const QString &runCaption, QWidget *parent);

    // Shows the notice and fixes the window's size to it.
    void setNotice(const QString &text);
    // Makes the copy under the hourglass; on failure tells the user (with the normal pointer back)
    // and returns false, which leaves the run button hidden.
    virtual bool copy() = 0;
    // Tells the user that the copy was made, once the pointer is normal and the run button back.
    virtual void reportDone() = 0;

private:
    void run();

    QLabel *notice_;
    QRadioButton *localDisk_;
    QPushButton *cmdRun_;
    QPushButton *cmdExit_;
};

} // namespace forms
