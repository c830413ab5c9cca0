#include "management/core/About.h"

#include "management/forms/Widgets.h"
#include "management/records/Globals.h"
#include "shared/Decorations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

About::About(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于【Lumora管理系统】"));

    auto *A = named<QFrame>(QStringLiteral("A"), this);
    A->setFrameShape(QFrame::Box);
    auto *B = named<QFrame>(QStringLiteral("B"), this);
    B->setFrameShape(QFrame::Box);

    auto *fields = new QVBoxLayout(A);
    fields->addWidget(forms::programTitle(A));
    fields->addWidget(named<QLabel>(QStringLiteral("lblVersion"), AppInfo.Version, A));
    // The shop's name exactly as stored: the licence is shown to whom it was issued.
    fields->addWidget(named<QLabel>(QStringLiteral("lblUserName"), QStringLiteral("用户名称：") + AppInfo.UserName, A));
    auto *line = new QFrame(A);
    line->setFrameShape(QFrame::HLine);
    fields->addWidget(line);
    auto *notice = named<QLabel>(QStringLiteral("lblDisclaimer"),
                                 QStringLiteral("警告：本计算机程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的部分或全部，"
                                                "可能受到严厉的民事及刑事制裁，并将在法律许可的范围内受到最大程度的起诉。"),
                                 A);
    notice->setWordWrap(true);
    fields->addWidget(notice);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(A);
    layout->addLayout(forms::buttonRow({forms::okButton(QStringLiteral("确  定"), this)}));
    // The width is fixed first so that adjustSize wraps the notice at 420 pixels and takes the
    // height from that; setFixedSize then freezes both.
    setFixedWidth(420);
    adjustSize();
    setFixedSize(size());
    helpers::EtchFrame(A, B);
}
