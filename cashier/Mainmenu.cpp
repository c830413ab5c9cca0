/*
 * Builds the till's full-screen menu: a grid of nine buttons centred over a tiled picture, and an
 * eight-panel status bar at the bottom. A button's index is its identity. press checks permission
 * or day state for two buttons, closes the program or the machine for two more, and otherwise
 * opens the window that formOf names. The window opens through openTillWindow with context(), so
 * it can reach the same form table and the status panels. Closing needs a confirmation and writes
 * an exit log row.
 */
#include "cashier/Mainmenu.h"

#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "cashier/model/WriteOperationLog.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shared/Dates.h"
#include "shared/Decorations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>


namespace till {
namespace {

// The nine buttons: caption and place in the three columns of three.
struct MenuButton {
    // Place in the grid, from the top left; for example "返回Windows" sits in column 2, row 1.
    const char *caption;
    int column;
    int row;
};

// The position in this array is the index that formOf, press and the button's object name
// "cmdMain(i)" use, so reordering it changes what every button does.
const MenuButton menuButtons[] = {
    {"我要收银", 0, 0}, {"商品查询", 0, 1}, {"我要交班", 0, 2}, {"我要下班", 1, 2}, {"更换收银", 1, 0},
    {"修改密码", 1, 1}, {"关于系统", 2, 0}, {"返回Windows", 2, 1}, {"关    机", 2, 2},
};

// The window each button opens; empty for the two that end the program or the machine.
QString formOf(int index)
{
    // Index 0 follows the screen layout through billForm. Indices 7 and 8 fall to the default and
    // return an empty string.
    switch (index) {
    case 0: return Mainmenu::billForm();
    case 1: return QStringLiteral("Spcx");
    case 2: return QStringLiteral("Rctj");
    case 3: return QStringLiteral("Postj");
    case 4: return QStringLiteral("Login");
    case 5: return QStringLiteral("Pass");
    case 6: return QStringLiteral("About");
    default: return {};
    }
}

void refuse(QWidget *parent, const QString &text)
{
    ui::message(parent, text, programName(), ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace

Mainmenu::Mainmenu(TillFormTable forms, QWidget *parent) : QWidget(parent), forms_(std::move(forms))
{
    setObjectName(QStringLiteral("Mainmenu"));
    setWindowTitle(programTitle() + QStringLiteral("【用户名称：") + TillSettings.UserName + QStringLiteral("】"));

    fraMain_ = named<QWidget>(QStringLiteral("fraMain"), this);
    auto *grid = new QGridLayout(fraMain_);
    grid->setSpacing(24);
    QFont big = font();
    big.setPointSize(20);
    big.setBold(true);
    // The button list is in array order, so cmdMain_[i] is the button for index i.
    for (int i = 0; i < int(std::size(menuButtons)); ++i) {
        auto *button = named<QPushButton>(QStringLiteral("cmdMain(%1)").arg(i), QString::fromUtf8(menuButtons[i].caption),
                                          fraMain_);
        button->setFont(big);
        button->setMinimumSize(200, 90);
        const QString form = formOf(i);
        // An empty form marks the exit and shutdown buttons, which are always enabled. Any other
        // button needs its window in forms_; for example, without a "Pass" row, "修改密码" is greyed.
        button->setEnabled(form.isEmpty() || forms_.contains(form));
        // The index is captured by value, so each button passes its own index to press.
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        grid->addWidget(button, menuButtons[i].row, menuButtons[i].column);
        cmdMain_ << button;
    }
    // fraMain_ is in no layout, so resizeEvent places it by the size hint computed here.
    fraMain_->adjustSize();

    auto *statusBar = named<QStatusBar>(QStringLiteral("StatusBar"), this);
    statusBar->setSizeGripEnabled(false);
    // Plain under the tiled picture, so that the panels can be read.
    QPalette plain = statusBar->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    statusBar->setPalette(plain);
    statusBar->setAutoFillBackground(true);
    // Design captions of Panel1 to Panel8. Panel 3 labels the cashier and panel 5 labels the
    // network, so the blank panels after them carry the values; for example showNetwork writes to
    // panel 6.
    const char *designTexts[] = {"", "", "收银员：", "", "网络状态", "", "版本", ""};
    for (int i = 0; i < 8; ++i) {
        auto *panel = named<QLabel>(QStringLiteral("Panel%1").arg(i + 1), QString::fromUtf8(designTexts[i]), statusBar);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // Panels 1 and 8 take twice the stretch of the others.
        statusBar->addWidget(panel, i == 0 || i == 7 ? 2 : 1);
        panels_ << panel;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the status bar to the bottom; the button frame floats over the rest.
    layout->addStretch();
    layout->addWidget(statusBar);

    // On an "800*600" layout, panel 1 shows FixedText in front of the program title.
    setPanelText(1, TillSettings.ScreenLayout == QStringLiteral("800*600") ? TillSettings.FixedText + programTitle()
                                                                           : programTitle());
    // The version replaces the design caption "版本" in panel 7.
    setPanelText(7, TillSettings.Version);
    shell::coverScreen(this);
    helpers::TilePicture(this, tillPicture(), QStringLiteral("C"));
    colourFocus(this);
    // The first button the cashier can use starts with the focus and its colour.
    for (QPushButton *button : cmdMain_) {
        if (!button->isEnabled())
            continue;
        QPalette p = button->palette();
        p.setColor(QPalette::Button, focusColour());
        button->setPalette(p);
        button->setFocus();
        break;
    }

    // While the menu is open the till is the machine: the system's key combinations and the
    // screen saver stay away.
    shell::lockSystemKeys(this);
    shell::keepScreenSaverOff(this, QStringLiteral("收银进行中"));
}

TillContext Mainmenu::context()
{
    // The table pointer and the lambda both refer to this menu, so the context is valid only while
    // the menu lives.
    return {&forms_, [this](int panel, const QString &text) { setPanelText(panel, text); }};
}

QString Mainmenu::panelText(int panel) const
{
    // Panels are numbered from 1; a number outside 1 to the panel count gives an empty string, and
    // setPanelText ignores it.
    return panel >= 1 && panel <= panels_.size() ? panels_[panel - 1]->text() : QString();
}

void Mainmenu::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= panels_.size())
        panels_[panel - 1]->setText(text);
}

void Mainmenu::showNetwork(bool online)
{
    setPanelText(6, online ? QStringLiteral("网络:连通") : QStringLiteral("网络:断开"));
}

void Mainmenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame keeps its natural size and is re-centred on every resize, for example when
    // coverScreen sizes the window.
    QRect frame(QPoint(), fraMain_->sizeHint());
    frame.moveCenter(rect().center());
    fraMain_->setGeometry(frame);
}

void Mainmenu::keyPressEvent(QKeyEvent *event)
{
    // Keypad Enter arrives with KeypadModifier, so both modifier states are accepted.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Escape) {
            // close goes through closeEvent, so Esc also asks for confirmation.
            close();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter acts only on a focused menu button; any other key goes to the base class.
            if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && cmdMain_.contains(button)) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void Mainmenu::press(int index)
{
    switch (index) {
    case 2:
        // The shift report needs the MayReport permission of the logged-in operator.
        if (!TillOperator.MayReport) {
            refuse(this, QStringLiteral("你无此项权限！\r\n\r\n请按回车返回！"));
            return;
        }
        break;
    case 3:
        // A second closing of the same day is refused until a login clears DayClosed.
        if (TillSettings.DayClosed) {
            refuse(this, QStringLiteral("今日已进行下班操作！\r\n\r\n不能重复进行！"));
            return;
        }
        break;
    case 7:
        close();
        return;
    case 8:
        shutDown();
        return;
    default:
        break;
    }
    open(formOf(index));
}

bool Mainmenu::open(const QString &form) { return openTillWindow(context(), form, this); }

void Mainmenu::shutDown()
{
    // No is the default button, so pressing Enter on the question keeps the machine running.
    if (ui::message(this, QStringLiteral("确认要关掉本台收银机吗?"), programTitle(), ui::Buttons::YesNo, ui::Icon::Question,
                    ui::Button::No) == ui::Button::No)
        return;
    // The process's shutdown privilege is enabled before the request; a refused request is
    // reported and the menu stays open.
    helpers::EnableShutdownPrivilege();
    if (!shell::shutDown())
        ui::message(this, QStringLiteral("系统拒绝关机，请检查本机的关机权限！"), programTitle(), ui::Buttons::Ok,
                    ui::Icon::Warning);
}

void Mainmenu::closeEvent(QCloseEvent *event)
{
    // Any answer other than Yes, including closing the box, keeps the menu open.
    if (ui::message(this, QStringLiteral("确认要退出【LumoraTillora】吗?"), programTitle(), ui::Buttons::YesNo,
                    ui::Icon::Question, ui::Button::No) != ui::Button::Yes) {
        event->ignore();
        return;
    }
    WriteOperationLog(QStringLiteral("【Tillora：") + TillSite.Info + QStringLiteral("】正常退出"), tellerFor(nullptr));
    event->accept();
}

} // namespace till
