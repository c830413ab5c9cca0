/*
 * Lays out the window shared by the copy windows: a word-wrapped notice, the local-disk choice, a
 * run button and an exit button. A click on run calls the subclass's copy() and, on success,
 * reportDone().
 */
#include "management/forms/CopyWindow.h"

#include "management/forms/Look.h"
#include "management/forms/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace forms {

CopyWindow::CopyWindow(const QString &prefix, const QString &runCaption, QWidget *parent)
    : QDialog(parent)
{
    notice_ = named<QLabel>(QStringLiteral("lbl") + prefix, this);
    notice_->setWordWrap(true);
    notice_->setMinimumWidth(360);
    localDisk_ = named<QRadioButton>(QStringLiteral("opt%1(2)").arg(prefix), QStringLiteral(" 本地硬盘"), this);
    localDisk_->setChecked(true);
    cmdRun_ = named<QPushButton>(QStringLiteral("cmd%1(0)").arg(prefix), runCaption, this);
    cmdExit_ = named<QPushButton>(QStringLiteral("cmd%1(1)").arg(prefix), QStringLiteral("退出(&E)"), this);
    cmdRun_->setAutoDefault(false);
    // Exit is the default button and run is not, so Enter leaves the window rather than starting a
    // copy.
    cmdExit_->setDefault(true);

    QHBoxLayout *buttons = buttonRow({cmdRun_, cmdExit_});
    buttons->insertWidget(0, localDisk_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice_);
    layout->addLayout(buttons);

    connect(cmdRun_, &QPushButton::clicked, this, &CopyWindow::run);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);
}

void CopyWindow::setNotice(const QString &text)
{
    notice_->setText(text);
    // A fixed dialog, as big as its notice needs.
    fixDialogSize(this);
}

void CopyWindow::run()
{
    // Hiding run stops a second click while the copy works, and the focus moves to exit.
    cmdRun_->hide();
    cmdExit_->setFocus();
    // On failure the run button stays hidden, so the window can only be left.
    if (!copy())
        return;
    cmdRun_->show();
    reportDone();
}

} // namespace forms
