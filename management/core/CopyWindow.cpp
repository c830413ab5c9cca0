/*
 * Base of the copy windows: a notice, a preset local-disk option, a run button and an exit button,
 * each named from the prefix ("Backup" gives "lblBackup" and "cmdBackup(0)"). run calls the
 * subclass's copy under the hourglass.
 */
#include "management/core/CopyWindow.h"

#include "management/core/FormSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CopyWindow::CopyWindow(const QString &prefix, const QString &runCaption, QWidget *parent)
    : QDialog(parent)
{
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("lbl") + prefix);
    notice_->setWordWrap(true);
    notice_->setMinimumWidth(360);
    localDisk_ = new QRadioButton(QStringLiteral(" 本地硬盘"), this);
    localDisk_->setObjectName(QStringLiteral("opt%1(2)").arg(prefix));
    localDisk_->setChecked(true);
    cmdRun_ = new QPushButton(runCaption, this);
    cmdRun_->setObjectName(QStringLiteral("cmd%1(0)").arg(prefix));
    cmdExit_ = new QPushButton(QStringLiteral("退出(&E)"), this);
    cmdExit_->setObjectName(QStringLiteral("cmd%1(1)").arg(prefix));
    cmdRun_->setAutoDefault(false);
    // Exit is the default and Run never becomes one, so Enter closes the window rather than
    // starting a copy.
    cmdExit_->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(localDisk_);
    buttons->addStretch();
    buttons->addWidget(cmdRun_);
    buttons->addWidget(cmdExit_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice_);
    layout->addLayout(buttons);

    connect(cmdRun_, &QPushButton::clicked, this, &CopyWindow::run);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);
}

void CopyWindow::setNotice(const QString &text) { notice_->setText(text); }

void CopyWindow::run()
{
    cmdRun_->hide();
    cmdExit_->setFocus();
    bool done = false;
    {
        core::WaitCursor wait;
        done = copy();
    }
    // A failed copy leaves the run button hidden, so only Exit remains.
    if (done)
        cmdRun_->show();
}
