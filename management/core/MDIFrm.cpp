#include "management/core/MDIFrm.h"

#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "management/records/MainDatabase.h"
#include "platform/db/Error.h"
#include "platform/shell/Shell.h"
#include "platform/ui/LockKeys.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace {

const QString ProgramTitle = QStringLiteral("【Lumora管理系统】");

QString plainCaption(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// A status panel that gives up width when the window is narrow: its text ends in an ellipsis (and
// shows whole as the tooltip) instead of pushing the panels after it off the bar.
class Panel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override
    {
        const int frame = 2 * frameWidth() + 2 * margin() + 4;
        return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + frame, QLabel::minimumSizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QRect area = contentsRect().adjusted(2, 0, -2, 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
        setToolTip(shown == text() ? QString() : text());
    }
};

} // namespace

MDIFrm::MDIFrm(forms::FormTable forms, QWidget *parent) : QMainWindow(parent), forms_(std::move(forms))
{
    setObjectName(QStringLiteral("MDIFrm"));
    setWindowTitle(ProgramTitle + QStringLiteral("【用户名称：") + AppInfo.UserName + QStringLiteral("】"));
    // A palette rather than a style sheet: a style sheet here would reach every form opened over
    // the window and drop the fonts the forms set for themselves.
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Background"));
    QPalette white = background->palette();
    white.setColor(QPalette::Window, Qt::white);
    background->setPalette(white);
    background->setAutoFillBackground(true);
    setCentralWidget(background);
    buildMenu();
    buildStatusBar();
    // Restored from maximised, the window stands in the middle of the screen.
    if (const QScreen *s = screen()) {
        const QSize area = s->availableGeometry().size();
        resize(QSize(800, 600).expandedTo(area * 3 / 4).boundedTo(area));
        shell::centreWindow(this);
    }
    qApp->installEventFilter(this);
}

MDIFrm *MDIFrm::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<MDIFrm *>(w))
            return frame;
    return nullptr;
}

void MDIFrm::buildMenu()
{
    QHash<QString, QMenu *> menus;
    for (const menu::Item &item : menu::items()) {
        QAction *action = nullptr;
        QMenu *container = item.parent.isEmpty() ? nullptr : menus.value(item.parent);
        if (item.command == menu::Command::Submenu) {
            auto *m = new QMenu(item.caption, this);
            m->setObjectName(item.name);
            action = container ? container->addMenu(m) : menuBar()->addMenu(m);
            menus.insert(item.name, m);
        } else if (item.command == menu::Command::Separator) {
            action = container->addSeparator();
        } else {
            action = container->addAction(item.caption);
            const QString name = item.name;
            connect(action, &QAction::triggered, this, [this, name] { runItem(name); });
        }
        action->setObjectName(item.name);
        action->setParent(this);
        if (!item.shortcut.isEmpty())
            action->setShortcut(QKeySequence(item.shortcut));
        action->setVisible(!item.hidden);
        if (item.command == menu::Command::Form) {
            action->setEnabled(forms::findForm(forms_, item.form) != nullptr);
        } else if (item.command == menu::Command::None) {
            action->setEnabled(false);
        }
        items_.insert(item.name, action);
    }
    // A submenu that would open onto nothing but greyed items is greyed itself; the deepest
    // submenus come first, so a menu holding only such submenus is greyed as well.
    const std::vector<menu::Item> &all = menu::items();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->command != menu::Command::Submenu)
            continue;
        bool anyEnabled = false;
        for (const menu::Item &child : all)
            if (child.parent == it->name && child.command != menu::Command::Separator && !child.hidden)
                anyEnabled = anyEnabled || items_.value(child.name)->isEnabled();
        items_.value(it->name)->setEnabled(anyEnabled);
    }
}

void MDIFrm::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 1; i <= 8; ++i) {
        auto *label = new Panel(statusBar());
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(label, i == 1 || i == 8 ? 1 : 0);
        panels_ << label;
    }
    setPanelText(1, AppInfo.FixedText + ProgramTitle);
    showClock();
    showKeyStates();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MDIFrm::showClock);
    // The lock keys may be switched in another window: their panels follow once a second too.
    connect(clock, &QTimer::timeout, this, &MDIFrm::showKeyStates);
    clock->start(1000);
}

void MDIFrm::showClock() { setPanelText(3, QTime::currentTime().toString(QStringLiteral("hh:mm"))); }

// The lock panels show what the desktop tells; a state nothing tells (and the insert mode, which no
// keyboard indicator carries) leaves its panel empty rather than showing a guess.
void MDIFrm::showKeyStates()
{
    const auto show = [this](int panel, const QString &text, std::optional<bool> on) {
        setPanelText(panel, on ? text : QString());
        panels_[panel - 1]->setEnabled(on.value_or(false));
    };
    const ui::LockStates locks = ui::lockStates();
    show(5, QStringLiteral("CAPS"), locks.capsLock);
    show(6, QStringLiteral("NUM"), locks.numLock);
    show(7, QStringLiteral("Ins"), std::nullopt);
}

bool MDIFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
            showKeyStates();
    }
    return QMainWindow::eventFilter(watched, event);
}

QString MDIFrm::panelText(int panel) const
{
    return panel >= 1 && panel <= panels_.size() ? panels_[panel - 1]->text() : QString();
}

void MDIFrm::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= panels_.size())
        panels_[panel - 1]->setText(text);
}

QAction *MDIFrm::menuItem(const QString &name) const { return items_.value(name); }

void MDIFrm::applyRights(const rights::Granted &granted)
{
    menu::Visibility state = visibility();
    menu::applyRights(state, granted);
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        if (QAction *action = items_.value(it.key()))
            action->setVisible(it.value());
}

menu::Visibility MDIFrm::visibility() const
{
    menu::Visibility state;
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        state.insert(it.key(), it.value()->isVisible());
    return state;
}

bool MDIFrm::runItem(const QString &name)
{
    const menu::Item *item = menu::find(name);
    if (!item)
        return false;
    switch (item->command) {
    case menu::Command::Form: return openForm(*item);
    case menu::Command::Exit: close(); return true;
    case menu::Command::HelpPage: showHelp(AppInfo.ProgramFolder + QStringLiteral("/Help/index.htm")); return true;
    case menu::Command::OnlineHelp: showHelp(menu::onlineHelpAddress()); return true;
    default: return false;
    }
}

// A desktop without a browser opens nothing: the user is told where the help is instead of
// seeing nothing happen.
void MDIFrm::showHelp(const QString &address)
{
    if (!BrowseTo(address))
        ui::message(this, QStringLiteral("无法打开浏览器显示帮助，请在浏览器中打开：\r\n\r\n") + address, ProgramTitle,
                    ui::Buttons::Ok, ui::Icon::Information);
}

bool MDIFrm::menuOffers(const QString &form) const { return menu::offersForm(CurrentOperator.Rights, form); }

// The menu hides what an operator may not use; the check here holds for every other way a
// command can be reached as well.
bool MDIFrm::openForm(const menu::Item &item)
{
    const forms::FormEntry *entry = forms::findForm(forms_, item.form);
    if (!entry)
        return false;
    if (!menu::itemsOnScreen(CurrentOperator.Rights).contains(item.name)) {
        ui::message(this, QStringLiteral("当前操作员没有使用【") + plainCaption(item.caption) + QStringLiteral("】的权限！"),
                    ProgramTitle, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    forms::openForm(*entry, this, formContext(), QStringLiteral("Lumora管理系统"));
    return true;
}

bool BrowseTo(const QString &address)
{
    return shell::openDocument(address, AppInfo.DataPath);
}

void MDIFrm::closeEvent(QCloseEvent *event)
{
    const ui::Button answer = ui::message(this, QStringLiteral("确认要退出【Lumora管理系统】吗?"), ProgramTitle,
                                          ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No);
    if (answer != ui::Button::Yes) {
        event->ignore();
        return;
    }
    try {
        WriteLog(QStringLiteral("退出！"));
    } catch (const db::Error &e) {
        // The program ends after a Yes in any case; the operator learns that the row is missing.
        ui::message(this, QStringLiteral("操作日志未能写入！\r\n\r\n错误信息：") + e.detail(),
                    ProgramTitle, ui::Buttons::Ok, ui::Icon::Information);
    }
    event->accept();
}
