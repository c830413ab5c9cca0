#include "management/core/Jszc.h"

#include "management/core/Globals.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Jszc::Jszc(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Jszc"));
    setWindowTitle(QStringLiteral("技术支持"));

    auto *title = new QLabel(QStringLiteral("Lumora管理系统"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    auto *lblVersion = new QLabel(AppInfo.Version, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraJszc"));
    frame->setFrameShape(QFrame::Box);
    auto *fixedText = new QLabel(QStringLiteral("本系统由\r\n") + AppInfo.FixedText, frame);
    fixedText->setObjectName(QStringLiteral("lblFixedText"));
    QFont large = fixedText->font();
    large.setPointSize(large.pointSize() + 4);
    fixedText->setFont(large);
    fixedText->setWordWrap(true);
    fixedText->setAlignment(Qt::AlignCenter);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(fixedText);

    auto *lblJszc1 = new QLabel(QStringLiteral("技术支持：") + AppInfo.SupportText, this);
    lblJszc1->setObjectName(QStringLiteral("lblJszc1"));
    lblJszc1->setWordWrap(true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *notice = new QLabel(QStringLiteral("本程序的使用受许可协议的约束，未经授权不得复制或传播。"), this);
    notice->setObjectName(QStringLiteral("lblDisclaimer"));
    notice->setWordWrap(true);

    auto *cmdOK = new QPushButton(QStringLiteral("确 定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(lblVersion);
    layout->addWidget(frame);
    layout->addWidget(lblJszc1);
    layout->addWidget(line);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    setFixedWidth(420);
    adjustSize();
    setFixedSize(size());
}
