#include "cashier/About.h"

#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "shared/Decorations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

About::About(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于【LumoraTillora】"));

    auto *title = named<QLabel>(QStringLiteral("Label1"), QStringLiteral("LumoraTillora"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    auto *disclaimer = named<QLabel>(
        QStringLiteral("lblDisclaimer"),
        QStringLiteral("警告：本计算机程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的部分或全部，"
                       "可能受到严厉的民事及刑事制裁，并将在法律许可的范围内受到最大程度的起诉。"),
        this);
    disclaimer->setWordWrap(true);
    auto *ok = named<QPushButton>(QStringLiteral("cmdOK"), QStringLiteral("确   定"), this);
    ok->setDefault(true); // Enter
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(title);
    // Version and user name are copied into the labels when the box is built, so a later change to
    // TillSettings does not show in an open box.
    layout->addWidget(named<QLabel>(QStringLiteral("lblVersion"), TillSettings.Version, this));
    layout->addWidget(named<QLabel>(QStringLiteral("lblDescription"), QStringLiteral("本产品的使用权属于："), this));
    layout->addWidget(named<QLabel>(QStringLiteral("Lblcompanyname"), TillSettings.UserName, this));
    layout->addWidget(disclaimer);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The width is fixed first so the wrapped warning decides the height; adjustSize then fits
    // that height and setFixedSize locks both, so the box cannot be resized.
    setFixedWidth(440);
    adjustSize();
    setFixedSize(size());
    helpers::TilePicture(this, tillPicture(), QStringLiteral("C"));
    colourFocus(this);
}

} // namespace till
