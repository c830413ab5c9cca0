/*
 * Shows the settings menu as a fixed-size window covering the primary screen less a strip at the
 * bottom, tiled with the program's icon, with a framed grid of large buttons that resizeEvent
 * keeps centred. Each button with a form name asks setvaneForms() for that dialog and runs it
 * modally, and the button with an empty name closes the window.
 */
#include "settings/Initmain.h"

#include "platform/ui/Ui.h"
#include "settings/SetvaneForms.h"
#include "settings/Station.h"
#include "shared/Decorations.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <memory>

namespace setvane {
namespace {

// The buttons in their order, each with the dialog it opens; the last closes the menu.
struct MenuButton {
    const char *caption;
    // An empty name, not the button's place in the array, is what makes the constructor connect
    // the button to close instead of open.
    const char *form;
};

const MenuButton menuButtons[] = {
    {"网络站点", "Wlzd"}, {"电子计价称", "Dzjjc"}, {"条码设备", "Barcode"}, {"打印机设置", "Printtest"},
    {"数据维护", "Sjwh"}, {"帐单修复", "Sos"},     {"数据恢复", "Restore"}, {"退   出", ""},
};

} // namespace

QPixmap setvanePicture() { return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32); }

Initmain::Initmain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("initmain"));
    setWindowTitle(QStringLiteral("Setvane"));
    setWindowIcon(setvanePicture());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    fraMain_ = named<QFrame>(QStringLiteral("fraMain"), this);
    fraMain_->setFrameShape(QFrame::StyledPanel);
    // Plain under the tiled picture, so that the buttons stand out.
    QPalette plain = fraMain_->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    fraMain_->setPalette(plain);
    fraMain_->setAutoFillBackground(true);
    auto *grid = new QGridLayout(fraMain_);
    grid->setSpacing(16);
    QFont big = font();
    big.setPointSize(16);
    // The eight entries fill a two-column grid, with entry i at row i/2 and column i%2. So 电子计价称
    // (i=1) sits at row 0, column 1, and 退出 (i=7) at row 3, column 1.
    for (int i = 0; i < int(std::size(menuButtons)); ++i) {
        auto *button = named<QPushButton>(QStringLiteral("cmdMain(%1)").arg(i), QString::fromUtf8(menuButtons[i].caption),
                                          fraMain_);
        button->setFont(big);
        button->setMinimumSize(180, 60);
        const QString form = QString::fromLatin1(menuButtons[i].form);
        if (form.isEmpty())
            connect(button, &QPushButton::clicked, this, &QWidget::close);
        else
            connect(button, &QPushButton::clicked, this, [this, form] { open(form); });
        grid->addWidget(button, i / 2, i % 2);
    }
    fraMain_->adjustSize();

    // The screen's width, 300 twips less than its height, from its top left corner.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The 300 twips are converted to pixels for this widget, and setFixedSize then keeps the
    // window at exactly this size.
    const QRect place(screen.topLeft(), QSize(screen.width(), screen.height() - helpers::TwipsToPixels(300, this)));
    setGeometry(place);
    setFixedSize(place.size());
    helpers::TilePicture(this, setvanePicture(), QStringLiteral("C"));
}

void Initmain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On every resize the frame takes its size hint and is centred in the window, so it stays in
    // the middle whatever size the window gets.
    QRect frame(QPoint(), fraMain_->sizeHint());
    frame.moveCenter(rect().center());
    fraMain_->setGeometry(frame);
}

void Initmain::open(const QString &form)
{
    // make returns null for a name it does not know, and then nothing opens. The unique_ptr
    // deletes the dialog once runModal has returned and open ends.
    std::unique_ptr<QDialog> dialog = setvaneForms().make(form, this);
    if (!dialog)
        return;
    ui::runModal(dialog.get());
}

} // namespace setvane
