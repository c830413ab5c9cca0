#include "cashier/Splash.h"

#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "shared/Decorations.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace till {
namespace {

// Creates a named label with the given text and sets only its point size; the rest of the font is
// inherited from the parent.
QLabel *label(const char *name, const QString &text, int pointSize, QWidget *parent)
{
    auto *l = named<QLabel>(QString::fromUtf8(name), text, parent);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    return l;
}

} // namespace

Splash::Splash(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // B is never placed in a layout; it is only handed to EtchFrame together with A.
    auto *A = named<QFrame>(QStringLiteral("A"), this);
    auto *B = named<QFrame>(QStringLiteral("B"), this);
    auto *grid = new QGridLayout(A);
    grid->setContentsMargins(24, 20, 24, 20);

    // The logo: the name drawn twice, a grey copy a little below and right of the blue one.
    auto *logo = new QWidget(A);
    auto *shadow = label("lblL(0)", QStringLiteral("Lumora"), 28, logo);
    auto *name = label("lblL(1)", QStringLiteral("Lumora"), 28, logo);
    // The shadow is created before the name, so the name, being the later sibling, is drawn on top
    // of it.
    for (const auto &[l, colour] : {std::pair{shadow, QColor(0x80, 0x80, 0x80)}, std::pair{name, QColor(0, 0, 0xC0)}}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
    shadow->move(3, 3);
    name->move(0, 0);
    // The logo has no layout, so its minimum size has to leave room for the shadow's 3-pixel
    // offset.
    logo->setMinimumSize(shadow->sizeHint() + QSize(3, 3));

    auto *picture = named<QLabel>(QStringLiteral("Picture1"), A);
    picture->setPixmap(tillPicture());
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(logo, 0, 1);
    grid->addWidget(label("lblXt", QStringLiteral("LumoraTillora"), 20, A), 1, 1);
    grid->addWidget(label("lblPlatform", QStringLiteral("WINDOWS 9X/NT平台"), 10, A), 2, 1);
    grid->addWidget(label("lblVersion", TillSettings.Version, 10, A), 3, 1);
    grid->addWidget(label("lblLicenseTo", TillSettings.FixedText + QStringLiteral("　本产品的使用权属于："), 10, A), 4, 1);
    grid->addWidget(label("lblCompany", TillSettings.UserName, 14, A), 5, 1);
    grid->addWidget(label("lblJszc", QStringLiteral("技术支持：") + TillSettings.SupportText, 10, A), 6, 1);
    auto *warning = label("lblWarning", QStringLiteral("警告：本程序受著作权法保护，未经授权不得复制或传播。"), 9, A);
    warning->setWordWrap(true);
    grid->addWidget(warning, 7, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(A);
    // The window never gets smaller than 440×260 pixels, even when its contents need less.
    setFixedSize(sizeHint().expandedTo(QSize(440, 260)));
    helpers::EtchFrame(A, B);

    auto *timer = named<QTimer>(QStringLiteral("Timer1"), this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &QDialog::accept);
    // Fires once after 2000 ms and calls accept, so runModal returns without any input.
    timer->start(2000);
}

} // namespace till
