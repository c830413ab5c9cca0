#include "management/core/About.h"

#include "management/core/Globals.h"
#include "shared/Decorations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

About::About(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于【Lumora管理系统】"));

    auto *A = new QFrame(this);
    A->setObjectName(QStringLiteral("A"));
    A->setFrameShape(QFrame::Box);
    auto *B = new QFrame(this);
    B->setObjectName(QStringLiteral("B"));
    B->setFrameShape(QFrame::Box);

    auto *title = label(QStringLiteral("lblTitle"), QStringLiteral("Lumora管理系统"), A);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    auto *fields = new QVBoxLayout(A);
    fields->addWidget(title);
    fields->addWidget(label(QStringLiteral("lblVersion"), AppInfo.Version, A));
    // The shop's name exactly as stored: the licence is shown to whom it was issued.
    fields->addWidget(label(QStringLiteral("lblUserName"), QStringLiteral("用户名称：") + AppInfo.UserName, A));
    auto *line = new QFrame(A);
    line->setFrameShape(QFrame::HLine);
    fields->addWidget(line);
    auto *notice = label(QStringLiteral("lblDisclaimer"),
                         QStringLiteral("警告：本计算机程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的部分或全部，"
                                        "可能受到严厉的民事及刑事制裁，并将在法律许可的范围内受到最大程度的起诉。"),
                         A);
    notice->setWordWrap(true);
    fields->addWidget(notice);

    auto *cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(A);
    layout->addLayout(buttons);
    setFixedWidth(420);
    adjustSize();
    setFixedSize(size());
    B->lower();
    helpers::ShadowShape(A, B, 2);
}
