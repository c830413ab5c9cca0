/*
 * Builds and runs the template designer's main window around one report control. VorlynCalls
 * (calls_) is the path through which every menu item, toolbar button and palette picture reaches
 * that control. The bar menu, the context menu and the toolbar share handlers, and menuItem and
 * the toolbar wrap each handler so that the border palette fraLine_ is hidden first. Unsaved
 * changes are detected by comparing calls_->contents() with keptContents_, which keepContents
 * refreshes after each new, open and save; mayDiscard asks before those changes are lost. The
 * status bar shows the clicked cell's formula, the file name and the Caps and Num Lock states.
 */
#include "designer/Main.h"

#include "designer/About.h"
#include "designer/Alias.h"
#include "designer/Support.h"
#include "designer/VorlynCalls.h"

#include "platform/com/ControlHost.h"
#include "platform/error/Failure.h"
#include "platform/shell/ProgramFolder.h"
#include "platform/text/Number.h"
#include "platform/ui/LockKeys.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace ledgeron {

namespace {

// The window's measures were given in twips; a pixel is 15 of them on the usual 96-dpi screen.
constexpr int kTwipsPerPixel = 15;
// 100 / 15 is 6 by integer division, so the control starts 6 pixels from the client's left edge.
constexpr int kMargin = 100 / kTwipsPerPixel;       // the control's left edge
// 200 / 15 is 13, so 13 pixels come off the width and the right gap is 7 pixels.
constexpr int kBothMargins = 200 / kTwipsPerPixel;  // left and right together

// Start-up and 新建 both make a table of 20 rows by 10 columns.
constexpr int kNewRows = 20;
constexpr int kNewCols = 10;
// The templates the back office prints with end in ".vO", its bills in ".vo".
const QString kTemplateFilter = QStringLiteral("文件类型 (*.vO *.vo)");

// The formula box's rules, under the start cell's name.
const char *const kFormulaRules[] = {
    "公式填写规范如下：",
    "1.A3+A4表示当前单元格的值为A3+A4",
    "2.SUM(A5:A10)表示当前单元格的值等于A5到A10相加之和",
    "3.COUNT(A2:A6)表示当前单元的值等于A2到A6的记录数",
};

QString reportFolder() { return shell::programFolder() + QStringLiteral("/Report"); }

// A toolbar picture: the button's sign drawn on a small square, so that the bar needs no image files.
QIcon toolIcon(const QString &sign)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    QFont f = painter.font();
    // Signs of more than one character, such as "A" is not but a two-letter sign would be, get a
    // 9-pixel font to fit the 20-pixel square; single signs get 14.
    f.setPixelSize(sign.size() > 1 ? 9 : 14);
    painter.setFont(f);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// The picture of border kind k + 1 in the palette: a 3×3 block of cells with the lines the kind draws.
QIcon borderIcon(int k)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    // A light dotted grid at x and y 11 and 18 splits the square from 4 to 25 into 3×3 cells of 7
    // pixels.
    for (int i = 1; i < 3; ++i) {
        p.drawLine(4 + i * 7, 4, 4 + i * 7, 25);
        p.drawLine(4, 4 + i * 7, 25, 4 + i * 7);
    }
    const QRect r(4, 4, 21, 21);
    // Index 3 draws the outer box 2 pixels wide, while index 2 draws the same box 1 pixel wide.
    p.setPen(QPen(Qt::black, k == 3 ? 2 : 1));
    switch (k) {
    case 0: break; // no lines
    // Index 1 draws the outer box and the inner lines in solid black over the dotted grid.
    case 1:
        p.drawRect(r);
        for (int i = 1; i < 3; ++i) {
            p.drawLine(4 + i * 7, 4, 4 + i * 7, 25);
            p.drawLine(4, 4 + i * 7, 25, 4 + i * 7);
        }
        break;
    case 2:
    case 3: p.drawRect(r); break;
    case 4: p.drawLine(r.topLeft(), r.topRight()); break;
    case 5: p.drawLine(r.bottomLeft(), r.bottomRight()); break;
    case 6: p.drawLine(r.topLeft(), r.bottomLeft()); break;
    case 7: p.drawLine(r.topRight(), r.bottomRight()); break;
    default: break;
    }
    return QIcon(pixmap);
}

} // namespace

// Used as the window title and as the title of error boxes not tied to a file command.
QString programTitle() { return QStringLiteral("Ledgeron系统"); }

QString unknownErrorText(std::exception_ptr error, const QString &lead)
{
    // Number and description come from failures::describe and are formatted by failures::detail,
    // after the lead and a blank line.
    const failures::Detail detail = failures::describe(error);
    return lead + QStringLiteral("\r\n\r\n错误信息") + failures::detail(detail.number, detail.description);
}

Main::Main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(programTitle());

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    // Through this filter, resizes of client_ relay to layoutControl and presses on it to
    // hidePalette.
    client_->installEventFilter(this);

    vorlyn_ = createVorlyn(client_, QStringLiteral("Vorlyn"));
    calls_ = std::make_unique<VorlynCalls>(*vorlyn_);
    // The designer starts on the table 新建 makes.
    calls_->createTable(kNewRows, kNewCols);
    // A designer's user reaches fixed cells too, or could never unfix them again.
    calls_->setFixedCellSelect(true);
    // A grid click hides the palette and refreshes panel 4 once the click has been handled.
    vorlyn_->on(QStringLiteral("OnClick"), [this](std::span<const com::Variant>) { onGridClick(); });
    vorlyn_->on(QStringLiteral("OnContextMenu"), [this](std::span<const com::Variant>) {
        // The arguments are not needed: the menu opens where the mouse is.
        buttonMemu_->popup(QCursor::pos());
    });

    // The toolbar must exist before buildPalette and placePalette, which look up its Line button.
    buildMenus();
    buildContextMenu();
    buildToolBar();
    buildStatusBar();
    buildPalette();
    layoutControl();
    // keepContents runs last, after the start table exists, so an untouched table counts as
    // unchanged.
    keepContents();

    // An application-wide filter lets key events in any widget of this window, the control's own
    // included, refresh the lock panels. The destructor removes it.
    qApp->installEventFilter(this);
    auto *lockTimer = new QTimer(this);
    connect(lockTimer, &QTimer::timeout, this, &Main::updateLockPanels);
    // The panels are also polled every 500 ms, for lock changes that reach no key event of this
    // window.
    lockTimer->start(500);
    updateLockPanels();
}

Main::~Main()
{
    qApp->removeEventFilter(this);
}

// --- The window's parts ---------------------------------------------------------------------------

QAction *Main::menuItem(QMenu *menu, const QString &name, const QString &text, std::function<void()> run,
                        const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setParent(menu);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Items without an action exist and do nothing.
    if (run)
        connect(action, &QAction::triggered, this, [this, run] {
            // Every item with an action hides the border palette before it runs.
            hidePalette();
            run();
        });
    return action;
}

void Main::buildMenus()
{
    QMenuBar *bar = menuBar();
    const auto menu = [&](const QString &name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(name);
        return m;
    };

    QMenu *file = menu(QStringLiteral("mnuFile"), QStringLiteral("文件(&F)"));
    menuItem(file, QStringLiteral("mnuNew"), QStringLiteral("新建"), [this] { newReport(); }, QKeySequence(QStringLiteral("Ctrl+N")));
    menuItem(file, QStringLiteral("mnuOpen"), QStringLiteral("打开"), [this] { openReport(); }, QKeySequence(QStringLiteral("Ctrl+O")));
    menuItem(file, QStringLiteral("mnuSave"), QStringLiteral("保存"), [this] { saveReport(); }, QKeySequence(QStringLiteral("Ctrl+S")));
    menuItem(file, QStringLiteral("mnuSaveAs"), QStringLiteral("另存为"), [this] { saveReportAs(); }, QKeySequence(QStringLiteral("Ctrl+A")));
    file->addSeparator();
    // Ends the program without asking about unsaved changes: the window is not closed, which asks.
    menuItem(file, QStringLiteral("mnuExit"), QStringLiteral("退出"), [] { QApplication::exit(0); });

    QMenu *edit = menu(QStringLiteral("mnuEdit"), QStringLiteral("编辑(&E)"));
    menuItem(edit, QStringLiteral("mnuCut"), QStringLiteral("剪切"), [this] { cut(); }, QKeySequence(QStringLiteral("Ctrl+X")));
    menuItem(edit, QStringLiteral("mnuCopy"), QStringLiteral("复制"), [this] { copy(); }, QKeySequence(QStringLiteral("Ctrl+C")));
    menuItem(edit, QStringLiteral("mnuPaste"), QStringLiteral("粘贴"), [this] { paste(); }, QKeySequence(QStringLiteral("Ctrl+V")));

    QMenu *insert = menu(QStringLiteral("mnuInsert"), QStringLiteral("插入(&I)"));
    menuItem(insert, QStringLiteral("mnuInsertPicture"), QStringLiteral("插入图片"));
    menuItem(insert, QStringLiteral("mnuInsertChart"), QStringLiteral("插入图表"));
    menuItem(insert, QStringLiteral("mnuInsertUrl"), QStringLiteral("插入/编辑 URL"));
    insert->addSeparator();
    menuItem(insert, QStringLiteral("mnuInsertDate"), QStringLiteral("插入日期型"));
    menuItem(insert, QStringLiteral("mnuDeleteDate"), QStringLiteral("删除日期型"));

    QMenu *table = menu(QStringLiteral("mnuTable"), QStringLiteral("表格(&T)"));
    menuItem(table, QStringLiteral("mnuMerge"), QStringLiteral("合并选择的单元"), [this] { merge(); });
    menuItem(table, QStringLiteral("mnuUnmerge"), QStringLiteral("分割已合并的单元"), [this] { unmerge(); });
    table->addSeparator();
    menuItem(table, QStringLiteral("mnuInsertRow"), QStringLiteral("插入行"), [this] { insertRow(); });
    menuItem(table, QStringLiteral("mnuInsertCol"), QStringLiteral("插入列"), [this] { insertCol(); });
    menuItem(table, QStringLiteral("mnuDeleteRow"), QStringLiteral("删除行"), [this] { deleteRow(); });
    menuItem(table, QStringLiteral("mnuDeleteCol"), QStringLiteral("删除列"), [this] { deleteCol(); });
    table->addSeparator();
    menuItem(table, QStringLiteral("mnuRowHeight"), QStringLiteral("行高"));
    menuItem(table, QStringLiteral("mnuColWidth"), QStringLiteral("列宽"));
    table->addSeparator();
    menuItem(table, QStringLiteral("mnuFreeze"), QStringLiteral("设置不滚动的行和列"), [this] { freeze(); });
    table->addSeparator();
    menuItem(table, QStringLiteral("mnuTableColour"), QStringLiteral("设置报表背景颜色"));
    menuItem(table, QStringLiteral("mnuOverprint"), QStringLiteral("设置套打单元"));

    QMenu *format = menu(QStringLiteral("mnuFormat"), QStringLiteral("单元格式(&G)"));
    menuItem(format, QStringLiteral("mnuCellFormat"), QStringLiteral("单元格格式"));
    menuItem(format, QStringLiteral("mnuFont"), QStringLiteral("设置字体"), [this] { font(); });
    menuItem(format, QStringLiteral("mnuRangeColour"), QStringLiteral("设置选择范围背景颜色"));
    format->addSeparator();
    menuItem(format, QStringLiteral("mnuUnfix"), QStringLiteral("设置为使能单元"), [this] { fix(false); });
    menuItem(format, QStringLiteral("mnuFix"), QStringLiteral("设置为固定单元"), [this] { fix(true); });
    format->addSeparator();
    menuItem(format, QStringLiteral("mnuInputFormat"), QStringLiteral("格式化输入"));
    format->addSeparator();
    menuItem(format, QStringLiteral("mnuLedgerHead"), QStringLiteral("设置财务表头"), [this] { ledgerKind(&VorlynCalls::setCellFinancialHead); });
    menuItem(format, QStringLiteral("mnuLedgerBody"), QStringLiteral("设置财务表览"), [this] { ledgerKind(&VorlynCalls::setCellFinancialDetail); });
    menuItem(format, QStringLiteral("mnuCapitalAmount"), QStringLiteral("设置财务为大写"), [this] { ledgerKind(&VorlynCalls::setCellFinancialMoneyUp); });
    menuItem(format, QStringLiteral("mnuDeleteLedger"), QStringLiteral("删除财务类型"), [this] { ledgerKind(&VorlynCalls::delCellFinancial); });

    QMenu *script = menu(QStringLiteral("mnuScript"), QStringLiteral("脚本/公式(&S)"));
    menuItem(script, QStringLiteral("mnuEditCellScript"), QStringLiteral("编辑单元脚本"));
    menuItem(script, QStringLiteral("mnuRunCellScript"), QStringLiteral("执行单元脚本"));
    script->addSeparator();
    menuItem(script, QStringLiteral("mnuEditStartScript"), QStringLiteral("编辑报表的初始化脚本"));
    menuItem(script, QStringLiteral("mnuRunStartScript"), QStringLiteral("执行报表的初始化脚本"));
    script->addSeparator();
    menuItem(script, QStringLiteral("mnuFormula"), QStringLiteral("编辑单元公式"), [this] { formula(); });

    QMenu *database = menu(QStringLiteral("mnuDatabase"), QStringLiteral("数据库(&D)"));
    menuItem(database, QStringLiteral("mnuFetch"), QStringLiteral("从数据库取数"));
    menuItem(database, QStringLiteral("mnuRangeTable"), QStringLiteral("设置区域数据表"));
    menuItem(database, QStringLiteral("mnuMatchTable"), QStringLiteral("设置对应区域数据表"));
    menuItem(database, QStringLiteral("mnuMultiRow"), QStringLiteral("一条记录多行显示报表"));
    database->addSeparator();
    menuItem(database, QStringLiteral("mnuAlias"), QStringLiteral("设置单元格别名"), [this] { showAlias(); });

    QMenu *help = menu(QStringLiteral("mnuHelp"), QStringLiteral("帮助(&H)"));
    // 帮助主题 has no action, so F1 does nothing.
    menuItem(help, QStringLiteral("mnuHelpTopics"), QStringLiteral("帮助主题"), {}, QKeySequence(Qt::Key_F1));
    menuItem(help, QStringLiteral("mnuOnlineHelp"), QStringLiteral("在线帮助"), [this] { onlineHelp(); });
    help->addSeparator();
    menuItem(help, QStringLiteral("mnuAbout"), QStringLiteral("关于报表"), [this] { showAbout(); });
}

void Main::buildContextMenu()
{
    // A top-level menu of the window that is never shown in the bar.
    buttonMemu_ = new QMenu(QStringLiteral("右键菜单(&R)"), this);
    buttonMemu_->setObjectName(QStringLiteral("ButtonMemu"));
    QMenu *m = buttonMemu_;
    menuItem(m, QStringLiteral("mnuRCellFormat"), QStringLiteral("单元格格式"));
    m->addSeparator();
    // The context menu repeats bar items with the same handlers under their own names (mnuR…), so
    // both paths act alike.
    menuItem(m, QStringLiteral("mnuRMerge"), QStringLiteral("合并"), [this] { merge(); });
    menuItem(m, QStringLiteral("mnuRUnmerge"), QStringLiteral("分割"), [this] { unmerge(); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRUnfix"), QStringLiteral("设置为使能单元"), [this] { fix(false); });
    menuItem(m, QStringLiteral("mnuRFix"), QStringLiteral("设置为固定单元"), [this] { fix(true); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRInsertRow"), QStringLiteral("插入行"), [this] { insertRow(); });
    menuItem(m, QStringLiteral("mnuRInsertCol"), QStringLiteral("插入列"), [this] { insertCol(); });
    menuItem(m, QStringLiteral("mnuRDeleteRow"), QStringLiteral("删除行"), [this] { deleteRow(); });
    menuItem(m, QStringLiteral("mnuRDeleteCol"), QStringLiteral("删除列"), [this] { deleteCol(); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRFreeze"), QStringLiteral("设置不滚动的行和列"), [this] { freeze(); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRFont"), QStringLiteral("设置字体"), [this] { font(); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRFormula"), QStringLiteral("编辑单元公式"), [this] { formula(); });
    m->addSeparator();
    menuItem(m, QStringLiteral("mnuRLedgerHead"), QStringLiteral("设置财务表头"), [this] { ledgerKind(&VorlynCalls::setCellFinancialHead); });
    menuItem(m, QStringLiteral("mnuRLedgerBody"), QStringLiteral("设置财务表览"), [this] { ledgerKind(&VorlynCalls::setCellFinancialDetail); });
    menuItem(m, QStringLiteral("mnuRCapitalAmount"), QStringLiteral("设置财务为大写"), [this] { ledgerKind(&VorlynCalls::setCellFinancialMoneyUp); });
    menuItem(m, QStringLiteral("mnuRRemoveLedger"), QStringLiteral("删除财务类型"), [this] { ledgerKind(&VorlynCalls::delCellFinancial); });
}

void Main::buildToolBar()
{
    tbrTool_ = addToolBar(QStringLiteral("tbrTool"));
    tbrTool_->setObjectName(QStringLiteral("tbrTool"));
    // The toolbar cannot be moved, floated or given a context menu, so it stays where placePalette
    // expects it.
    tbrTool_->setMovable(false);
    tbrTool_->setFloatable(false);
    tbrTool_->setContextMenuPolicy(Qt::PreventContextMenu);
    tbrTool_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The first three buttons use the style's standard pictures; the others use toolIcon signs.
    QStyle *style = tbrTool_->style();

    struct Button {
        const char *key;
        const char *hint;
        QIcon icon;
        std::function<void()> run; // empty: no action
        bool separatorAfter;
    };
    const Button buttons[] = {
        {"New", "新建报表", style->standardIcon(QStyle::SP_FileIcon), [this] { newReport(); }, false},
        {"Open", "打开报表", style->standardIcon(QStyle::SP_DialogOpenButton), [this] { openReport(); }, false},
        {"Save", "保存报表", style->standardIcon(QStyle::SP_DialogSaveButton), [this] { saveReport(); }, true},
        {"Cut", "剪切", toolIcon(QStringLiteral("剪")), [this] { cut(); }, false},
        {"Copy", "复制", toolIcon(QStringLiteral("复")), [this] { copy(); }, false},
        {"Past", "粘贴", toolIcon(QStringLiteral("粘")), [this] { paste(); }, true},
        {"Preview", "打印预览", toolIcon(QStringLiteral("预")), [this] { preview(); }, false},
        {"Print", "打印", toolIcon(QStringLiteral("印")), [this] { print(); }, true},
        {"Left", "所选单元格居左显示", toolIcon(QStringLiteral("左")), [this] { align(1); }, false},
        {"LeftRight", "所选单元格居中显示", toolIcon(QStringLiteral("中")), [this] { align(2); }, false},
        {"Right", "所选单元格居右显示", toolIcon(QStringLiteral("右")), [this] { align(3); }, false},
        {"Bottom", "所选单元格垂直居下显示", toolIcon(QStringLiteral("下")), [this] { align(4); }, false},
        {"TopBottom", "所选单元格垂直居中显示", toolIcon(QStringLiteral("居")), [this] { align(6); }, false},
        {"Top", "所选单元格垂直居上显示", toolIcon(QStringLiteral("上")), [this] { align(5); }, true},
        {"Line", "单元格的边框风格", toolIcon(QStringLiteral("田")), {}, false},
        {"FrontColor", "单元格的字体颜色", toolIcon(QStringLiteral("A")), [this] { colour(false); }, false},
        {"BackColor", "单元格的背景颜色", toolIcon(QStringLiteral("底")), [this] { colour(true); }, false},
        {"Picture", "插入图表", toolIcon(QStringLiteral("图")), {}, false},
        {"Help", "帮助", toolIcon(QStringLiteral("?")), {}, false},
    };
    for (const Button &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *action = tbrTool_->addAction(b.icon, QString::fromUtf8(b.hint));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.hint));
        // The button widget gets the key as its object name as well; placePalette finds the Line
        // button by that name.
        tbrTool_->widgetForAction(action)->setObjectName(key);
        const bool isLine = key == QLatin1String("Line");
        const std::function<void()> run = b.run;
        connect(action, &QAction::triggered, this, [this, isLine, run] {
            // Line opens the palette rather than closing it, and has no run of its own.
            if (isLine) {
                showPalette();
                return;
            }
            // Any other button puts the palette away first.
            hidePalette();
            if (run)
                run();
        });
        if (b.separatorAfter)
            tbrTool_->addSeparator();
    }
}

void Main::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbrStatus"));
    bar->setSizeGripEnabled(true);
    // Panels 1 to 3 are spare; 4 shows the clicked cell and its formula, 5 the file, 6 and 7 the
    // Caps Lock and Num Lock states.
    const int stretch[] = {0, 0, 0, 3, 4, 0, 0};
    // panels_ keeps the panels in order, so index 3 is panel 4 (cell), index 4 is panel 5 (file),
    // and indexes 5 and 6 are Caps and Num. Spare width goes 3 parts to panel 4 and 4 parts to
    // panel 5.
    for (int i = 0; i < 7; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panels(%1)").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(i < 3 ? 24 : 48);
        bar->addPermanentWidget(panel, stretch[i]);
        panels_ << panel;
    }
}

void Main::buildPalette()
{
    // The palette is a plain child of the window, not in any layout and not a popup. It floats
    // over the central widget and is hidden explicitly by every other command and press.
    fraLine_ = new QFrame(this);
    fraLine_->setObjectName(QStringLiteral("fraLine"));
    fraLine_->setFrameShape(QFrame::Box);
    fraLine_->setAutoFillBackground(true);
    fraLine_->installEventFilter(this);
    auto *grid = new QGridLayout(fraLine_);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    // Eight pictures sit in two rows of four, at row k / 4 and column k % 4. Picture k sets border
    // kind k + 1, so the kinds run from 1 to 8.
    for (int k = 0; k < 8; ++k) {
        auto *picture = new QToolButton(fraLine_);
        picture->setObjectName(QStringLiteral("imgLine(%1)").arg(k));
        picture->setAutoRaise(true);
        picture->setIcon(borderIcon(k));
        picture->setIconSize(QSize(28, 28));
        connect(picture, &QToolButton::clicked, this, [this, k] { border(k + 1); });
        grid->addWidget(picture, k / 4, k % 4);
    }
    // The palette is sized once to its grid, then stays hidden until the Line button is pressed.
    fraLine_->adjustSize();
    fraLine_->hide();
}

// --- Layout and the palette ----------------------------------------------------------------------

void Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The palette is placed at the first show, when the toolbar has its geometry; showPalette
    // places it again every time.
    if (!placed_) {
        placed_ = true;
        placePalette();
    }
}

void Main::placePalette()
{
    // Just below the nineteenth button, the "Line" button.
    QWidget *line = tbrTool_->findChild<QWidget *>(QStringLiteral("Line"));
    // mapTo(this) gives the button's left edge in the window's coordinates, which are the
    // palette's parent coordinates. The palette's top is just under the toolbar.
    const QPoint left = line->mapTo(this, QPoint(0, 0));
    fraLine_->move(left.x(), tbrTool_->geometry().top() + tbrTool_->height());
}

void Main::showPalette()
{
    placePalette();
    fraLine_->show();
    // raise keeps the palette above the central widget and its control.
    fraLine_->raise();
}

void Main::hidePalette() { fraLine_->hide(); }

void Main::layoutControl()
{
    // Example: a client 800 wide puts the control at x 6 with width 787. A client 13 wide or
    // narrower keeps its full width, so the width never goes negative.
    const int width = client_->width() > kBothMargins ? client_->width() - kBothMargins : client_->width();
    vorlyn_->setGeometry(kMargin, 0, width, client_->height());
}

void Main::mousePressEvent(QMouseEvent *event)
{
    // A press on the window outside the client and the palette also hides the palette.
    hidePalette();
    QMainWindow::mousePressEvent(event);
}

bool Main::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The filter sees every event of the application, so only client_'s resizes count here.
        if (watched == client_)
            layoutControl();
        break;
    case QEvent::MouseButtonPress:
        // Only presses delivered to the palette frame itself or to client_ count here. A press on
        // a palette picture goes to that button, whose click sets the border and then hides the
        // palette.
        if (watched == fraLine_ || watched == client_)
            hidePalette();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this)
            QTimer::singleShot(0, this, &Main::updateLockPanels);
        break;
    default: break;
    }
    // The filter never swallows an event; each one goes on to its receiver.
    return QMainWindow::eventFilter(watched, event);
}

// --- Grid events and the status bar -----------------------------------------------------------------

void Main::onGridClick()
{
    hidePalette();
    // The grid tells of the click before it moves its selection there: the panel is written once
    // the click is through, so that it names the clicked cell.
    QTimer::singleShot(0, this, &Main::showStatusCell);
}

void Main::showStatusCell()
{
    const int row = calls_->curRow();
    const int col = calls_->curCol();
    // No current cell (a new or opened table) names none.
    if (row < 0 || col < 0) {
        panels_[3]->clear();
        return;
    }
    // Example: a start cell A3 holding SUM(A1:A2) shows as "A3=SUM(A1:A2)"; a cell with no formula
    // shows as "A3=".
    panels_[3]->setText(calls_->selectStartCell() + QStringLiteral("=") + calls_->cellFormula(row, col));
}

void Main::setFilePanel(const QString &name) { panels_[4]->setText(name); }

void Main::keepContents() { keptContents_ = calls_->contents(); }

void Main::updateLockPanels()
{
    const ui::LockStates states = ui::lockStates();
    const auto show = [](QLabel *panel, const std::optional<bool> &state, const QString &text) {
        // A state that nothing on this desktop tells is not shown at all.
        panel->setVisible(state.has_value());
        // A state that is reported but off shows an empty panel rather than a hidden one.
        panel->setText(state.value_or(false) ? text : QString());
    };
    show(panels_[5], states.capsLock, QStringLiteral("CAPS"));
    show(panels_[6], states.numLock, QStringLiteral("NUM"));
}

// --- File -----------------------------------------------------------------------------------------

bool Main::mayDiscard(const QString &what, const QString &title)
{
    // What was typed since the table was opened or saved is not thrown away unasked.
    return calls_->contents() == keptContents_
           || ui::message(this, QStringLiteral("当前报表已修改，尚未保存。\r\n\r\n是否放弃修改，%1？").arg(what), title,
                          ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No)
                  == ui::Button::Yes;
}

void Main::closeEvent(QCloseEvent *event)
{
    // A cell's editor ends its edit, into the cell, when it loses the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Declining keeps the window open and gives the focus back to the control.
    if (!mayDiscard(QStringLiteral("退出"), QStringLiteral("【退出】"))) {
        event->ignore();
        vorlyn_->controlWindow()->setFocus();
        return;
    }
    // The base handler accepts the event, and the window closes.
    QMainWindow::closeEvent(event);
}

void Main::newReport()
{
    if (!mayDiscard(QStringLiteral("新建报表"), QStringLiteral("【新建】")))
        return;
    calls_->setFileName(QString());
    calls_->createTable(kNewRows, kNewCols);
    // Fixed-cell selection is set again for every new or opened table, as at start-up.
    calls_->setFixedCellSelect(true);
    fileName_.clear();
    setFilePanel(QString());
    // The status panels show the new, empty state before the contents are kept.
    showStatusCell();
    keepContents();
}

void Main::openReport()
{
    try {
        // Both file dialogs start in the Report folder, where the back office finds its templates.
        QDir().mkpath(reportFolder());
        const QString name = ui::openFileName(this, QStringLiteral("打开"), reportFolder(), kTemplateFilter);
        // An empty name means the dialog was cancelled, and nothing changes.
        if (name.isEmpty())
            return;
        // The control gets the name first. If setFileName throws, fileName_, the panel and the
        // kept contents stay as they were.
        calls_->setFileName(name);
        calls_->setFixedCellSelect(true);
        fileName_ = name;
        setFilePanel(name);
        showStatusCell();
        keepContents();
    } catch (...) {
        // Any failure, including one from the folder or the dialog, is shown with its number and
        // description under the title 打开.
        ui::message(this, unknownErrorText(std::current_exception()), QStringLiteral("打开"), ui::Buttons::Ok,
                    ui::Icon::Information);
    }
}

void Main::saveReport()
{
    // A new table has no name yet: it is saved under one chosen now.
    if (fileName_.isEmpty()) {
        saveReportAs();
        return;
    }
    try {
        // A false answer is turned into an exception so that it reaches the same box as thrown
        // errors. The kept contents are then not refreshed, and the table still counts as unsaved.
        if (!calls_->saveAs(fileName_))
            throw com::Exception(com::E_FAIL, QStringLiteral("报表没有写入 %1").arg(fileName_));
        setFilePanel(fileName_);
        keepContents();
    } catch (...) {
        ui::message(this, unknownErrorText(std::current_exception()), QStringLiteral("保存"), ui::Buttons::Ok,
                    ui::Icon::Information);
    }
}

void Main::saveReportAs()
{
    try {
        QDir().mkpath(reportFolder());
        // A name chosen without the extension is the template's of that name, ".vO" (or ".vo").
        const QString name = ui::saveFileName(this, QStringLiteral("另存为"), reportFolder(), kTemplateFilter, QStringLiteral(".vO"));
        if (name.isEmpty())
            return;
        // Here too a failed write leaves fileName_ unchanged, so a later Save still targets the
        // previous name.
        if (!calls_->saveAs(name))
            throw com::Exception(com::E_FAIL, QStringLiteral("报表没有写入 %1").arg(name));
        // Later Saves go where this one went.
        fileName_ = name;
        setFilePanel(name);
        keepContents();
    } catch (...) {
        ui::message(this, unknownErrorText(std::current_exception()), QStringLiteral("另存为"), ui::Buttons::Ok,
                    ui::Icon::Information);
    }
}

// --- Edit and print -------------------------------------------------------------------------------

void Main::cut()
{
    try {
        // Only com::Exception is swallowed; any other exception leaves cut().
        calls_->editCut();
    } catch (const com::Exception &) {
        // Cutting is best effort: what cannot be cut stays as it is, without a word.
    }
}

// Unlike cut, copy and paste catch nothing.
void Main::copy() { calls_->editCopy(); }
void Main::paste() { calls_->editPaste(); }
void Main::preview() { calls_->printPreview(); }
// Printing reaches the control as a script line it runs, not as a direct call.
void Main::print() { calls_->runScript(QStringLiteral("Vorlyn.Print True")); }

// --- Table structure ------------------------------------------------------------------------------

void Main::merge() { calls_->mergeSelectedRange(); }

void Main::unmerge()
{
    // The cell at the current position is unmerged, then the control redraws so the split shows at
    // once.
    calls_->unMergedCell(calls_->curRow(), calls_->curCol());
    calls_->redraw();
}

void Main::insertRow()
{
    const int row = calls_->curRow();
    // Only a current row above 0 is acted on. A missing current cell gives a negative row and does
    // nothing. The column and delete handlers below keep the same rule.
    if (row > 0)
        calls_->insertRow(row);
}

void Main::insertCol()
{
    const int col = calls_->curCol();
    if (col > 0)
        calls_->insertCol(col);
}

void Main::deleteRow()
{
    const int row = calls_->curRow();
    if (row > 0)
        calls_->deleteRow(row);
}

void Main::deleteCol()
{
    const int col = calls_->curCol();
    if (col > 0)
        calls_->deleteCol(col);
}

void Main::freeze()
{
    // The rows above and the columns left of the current cell stop scrolling.
    const int row = calls_->curRow();
    const int col = calls_->curCol();
    // Example: a current cell at row 3, column 2 freezes 2 rows and 1 column, and row 1 freezes
    // none. Row or column 0 changes nothing.
    if (row >= 1 && col > 0) {
        calls_->setNotScrollRows(row - 1);
        calls_->setNotScrollCols(col - 1);
    }
}

// --- Cell formats of the selection ----------------------------------------------------------------

void Main::forEachSelected(const std::function<void(int row, int col)> &change)
{
    const CellRange range = calls_->selection();
    // Without a valid selection, change is never called.
    if (!range.valid())
        return;
    // Both ends are inclusive: rows 2 to 4 by columns 1 to 2 call change 6 times.
    for (int row = range.startRow; row <= range.endRow; ++row)
        for (int col = range.startCol; col <= range.endCol; ++col)
            change(row, col);
}

void Main::font()
{
    try {
        const CellRange range = calls_->selection();
        // The dialog starts from the application font, then takes the start cell's face, size and
        // style where the cell reports them.
        QFont initial = QApplication::font();
        if (range.valid()) {
            const QString face = calls_->cellFontName(range.startRow, range.startCol);
            const int size = calls_->cellFontSize(range.startRow, range.startCol);
            const int style = calls_->cellFontStyle(range.startRow, range.startCol);
            if (!face.isEmpty())
                initial.setFamilies({face});
            if (size > 0)
                initial.setPointSize(size);
            // Style bits are 1 bold, 2 italic, 4 underline and 8 strikeout, so 5 means bold and
            // underlined. The style > 0 test keeps a negative answer, whose bits would all read as
            // set, from turning everything on.
            initial.setBold(style > 0 && (style & 1));
            initial.setItalic(style > 0 && (style & 2));
            initial.setUnderline(style > 0 && (style & 4));
            initial.setStrikeOut(style > 0 && (style & 8));
        }
        const std::optional<QFont> chosen = ui::fontDialog(this, initial);
        if (!chosen)
            return; // cancelled
        const int style = (chosen->bold() ? 1 : 0) | (chosen->italic() ? 2 : 0) | (chosen->underline() ? 4 : 0)
                          | (chosen->strikeOut() ? 8 : 0);
        // Fractional point sizes are rounded half away from zero: 10.5 becomes 11.
        const int size = int(std::lround(chosen->pointSizeF()));
        const QString face = chosen->family();
        // The style goes first: a style without any bit resets the cell's font to the control's
        // default, and the face and size chosen must not go with it.
        forEachSelected([&](int row, int col) {
            calls_->setCellFontStyle(row, col, style);
            calls_->setCellFont(row, col, face, size);
        });
    } catch (...) {
        ui::message(this, unknownErrorText(std::current_exception()), programTitle(), ui::Buttons::Ok,
                    ui::Icon::Information);
    }
}

void Main::fix(bool fixed)
{
    forEachSelected([&](int row, int col) {
        // Only cells whose fixed state differs are changed; cells already in the chosen state get
        // no call.
        if (calls_->cellFixed(row, col) != fixed)
            calls_->setCellFixed(row, col, fixed);
    });
}

void Main::ledgerKind(void (VorlynCalls::*member)(int, int))
{
    // member is one of VorlynCalls' financial-kind calls, applied to each selected cell in turn.
    forEachSelected([&](int row, int col) { (calls_.get()->*member)(row, col); });
}

void Main::formula()
{
    const int row = calls_->curRow();
    const int col = calls_->curCol();
    const QString current = calls_->cellFormula(row, col);
    QString prompt = QStringLiteral("当前单元：") + calls_->selectStartCell();
    // The prompt is the start cell's name followed by each rule, each after a blank line.
    for (const char *rule : kFormulaRules)
        prompt += QStringLiteral("\r\n\r\n") + QString::fromUtf8(rule);
    // The box opens a third of the way into the control, in screen coordinates.
    const QPoint at = vorlyn_->mapToGlobal(QPoint(vorlyn_->width() / 3, vorlyn_->height() / 3));
    const std::optional<QString> answer = ui::inputBox(this, prompt, QStringLiteral("编辑当前单元的公式"), current, at);
    // An empty answer or Cancel leaves the cell as it was.
    if (!answer || answer->isEmpty())
        return;
    calls_->setCellFormula(row, col, *answer);
    // Setting a formula computes nothing until a cell it reads changes: the designer writes the
    // value at once, as the cell will show it, and so the cells that read this one follow.
    calls_->setCell(row, col, text::formulaResult(calls_->calcFormula(*answer)));
    // The status bar shows the cell's new formula, not the one it had when it was clicked.
    showStatusCell();
}

void Main::align(int code)
{
    forEachSelected([&](int row, int col) { calls_->setCellAlign(row, col, code); });
}

void Main::border(int kind)
{
    // The border is applied once, over the range named by its start and end cells, not cell by
    // cell.
    calls_->setRangeBorder(calls_->selectStartCell(), calls_->selectEndCell(), kind);
    hidePalette();
}

void Main::colour(bool background)
{
    const CellRange range = calls_->selection();
    if (!range.valid())
        return;
    // The dialog starts from the start cell's colour, converted from the control's qint32 form to
    // QColor.
    const qint32 initial = background ? calls_->cellBkColor(range.startRow, range.startCol)
                                      : calls_->cellColor(range.startRow, range.startCol);
    // The dialog answers "no colour" when cancelled, which black is not: a cancel changes nothing.
    const std::optional<QColor> chosen = ui::colourDialog(this, fromOleColour(initial));
    if (!chosen)
        return;
    // The chosen colour is converted back to the control's form once and applied to each selected
    // cell.
    const qint32 value = oleColour(*chosen);
    forEachSelected([&](int row, int col) {
        if (background)
            calls_->setCellBkColor(row, col, value);
        else
            calls_->setCellColor(row, col, value);
    });
}

// --- Help and the two small windows ---------------------------------------------------------------

void Main::onlineHelp() { calls_->shellWeb(supportAddress()); }

void Main::showAlias()
{
    // Opened without waiting for it; a second choice brings the open dialog to the front.
    if (!alias_) {
        alias_ = new Alias(this);
        // With WA_DeleteOnClose the dialog deletes itself when closed.
        alias_->setAttribute(Qt::WA_DeleteOnClose);
    }
    alias_->show();
    alias_->raise();
    alias_->activateWindow();
}

void Main::showAbout()
{
    // The about box is modal and lives on the stack. Its link opens addresses through the
    // control's shellWeb, as 在线帮助 does.
    About about([this](const QString &address) { calls_->shellWeb(address); }, this);
    ui::runModal(&about);
}

} // namespace ledgeron
