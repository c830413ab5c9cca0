/*
 * Runs the till's bill entry window: it turns keys, scanned codes and scale readings into calls on
 * a `BillSession` and redraws its figures, lists and message line whenever the session reports a
 * change. `build()` and `buildMenu()` lay out the widgets and the menu, and `openBill()` then
 * opens the devices and the session. If opening fails, `disableAfterFailure()` leaves only the
 * exit action usable. The window filters the keys of every focusable child: menu shortcuts come
 * first, then the sales keys of `previewKey()`, then Enter as each box needs it. Polling timers
 * read the barcode reader and the scale, and a promotion timer ticks once a second. All three skip
 * their turn while the `busy_` count is raised by a handler that may open a box.
 */
#include "cashier/SalesWindow.h"

#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Error.h"
#include "platform/db/RecordsetModel.h"
#include "platform/serial/Serial.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/KeyFilters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace till {
namespace {

// The till's windows are laid out for its 800×600 screen at 96 dpi, whatever font dpi the display
// sets: a larger one would push them off the screen.
int px(int twips) { return helpers::TwipsToPixels(twips, nullptr); }

// Counts a handler that may show a box: the timers wait until it has returned.
struct Busy {
    // Nests: each handler on the stack adds one, and `busy_` returns to zero only when the
    // outermost one returns.
    explicit Busy(int &count) : count_(count) { ++count_; }
    ~Busy() { --count_; }
    int &count_;
};

// Builds a read-only, single-row-selecting table over a recordset model, with the model's current
// row and the view's selection kept in step both ways.
QTableView *grid(const QString &name, db::RecordsetModel *model, QWidget *parent)
{
    auto *view = named<QTableView>(name, parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    // The grid shows the recordset's current row, and a row the cashier picks becomes current.
    QObject::connect(model, &db::RecordsetModel::currentRowChanged, view, [view](int row) {
        if (row >= 0)
            view->selectRow(row);
        else
            view->clearSelection();
    });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [model](const QModelIndex &index) {
                         // The comparison ends the loop between the two connections: selecting the
                         // row the model already holds changes nothing in the model.
                         if (index.isValid() && index.row() != model->currentRow())
                             model->setCurrentRow(index.row());
                     });
    return view;
}

// Calculators a Linux desktop may have, the first one found being started.
QString calculatorProgram()
{
    // Tried in this order; an empty result makes `calculator()` report that no calculator could be
    // started.
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

// The layout's exemption option is passed to the session when it is constructed, so it holds for
// the window's lifetime.
SalesWindow::SalesWindow(const SalesLayout &layout, QWidget *parent)
    : TillWindow(parent), layout_(layout), session_(BillSession::Options{layout.weighedLineExemption})
{
    setObjectName(layout_.name);
    setWindowTitle(QStringLiteral("帐单管理"));
    QFont f = font();
    f.setFamily(QStringLiteral("宋体"));
    f.setPointSizeF(layout_.fontPoints);
    setFont(f);
    build();
    buildMenu();
    connect(&session_, &BillSession::changed, this, &SalesWindow::refresh);
    connect(&session_, &BillSession::notice, this, tellerFor(nullptr));
    // The session asks its yes/no questions through this box, with No as the default answer.
    session_.ask = [this](const Notice &question) {
        return ui::message(this, question.text, question.title, ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No) ==
               ui::Button::Yes;
    };
    // After the lines are reset, the grid re-reads its recordset before the figures are redrawn.
    connect(&session_, &BillSession::linesReset, this, [this] {
        datZdk_->refresh();
        refresh();
    });
    openBill();
}

// The models are children that the base destructor deletes only after `session_` has been
// destroyed, so they must let go of the session's recordsets here.
SalesWindow::~SalesWindow()
{
    closeDevices();
    datZdk_->setRecordset(nullptr);
    datTm_->setRecordset(nullptr);
    datHydw_->setRecordset(nullptr);
}

void SalesWindow::build()
{
    QFont label = font();
    label.setPointSizeF(layout_.labelPoints);

    // The title: a red caption under a white one, a little apart, as a shadow.
    auto *title = new QWidget(this);
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPointSizeF(layout_.titlePoints);
    titleFont.setBold(true);
    const QString caption = TillSettings.UserName + QLatin1Char('-') + TillSite.Code + QStringLiteral("号Tillora");
    // Label 0, red, sits 2 pixels down and right of label 1, white, and label 1 is raised above
    // it, so the red shows as a shadow.
    for (int i = 0; i < 2; ++i) {
        lblPos_[i] = named<QLabel>(QStringLiteral("lblPos(%1)").arg(i), caption, title);
        lblPos_[i]->setFont(titleFont);
        QPalette p = lblPos_[i]->palette();
        p.setColor(QPalette::WindowText, i == 0 ? Qt::red : Qt::white);
        lblPos_[i]->setPalette(p);
        lblPos_[i]->adjustSize();
        lblPos_[i]->move(i == 0 ? 2 : 0, i == 0 ? 2 : 0);
    }
    lblPos_[1]->raise();
    // The 4 pixels cover the shadow's offset and a margin.
    title->setMinimumHeight(lblPos_[0]->height() + 4);
    title->setAutoFillBackground(true);
    QPalette titleBack = title->palette();
    titleBack.setColor(QPalette::Window, QColor(0, 0, 0x80));
    title->setPalette(titleBack);

    fraZdgl_ = named<QFrame>(QStringLiteral("fraZdgl"), this);
    fraSpxx_ = named<QFrame>(QStringLiteral("fraSpxx"), fraZdgl_);
    txtBm_ = named<QLineEdit>(QStringLiteral("txtBm"), fraSpxx_);
    txtSl_ = named<QLineEdit>(QStringLiteral("txtSl"), fraSpxx_);
    helpers::KeyFilter::install(txtSl_, helpers::KeyFilter::Numeric);
    auto *entry = new QGridLayout(fraSpxx_);
    entry->addWidget(new QLabel(QStringLiteral("录入(F11)"), fraSpxx_), 0, 0);
    entry->addWidget(txtBm_, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("数量(F12)"), fraSpxx_), 0, 2);
    entry->addWidget(txtSl_, 0, 3);

    // Returns a heading over a sunken value label, with the label sized to hold `00000.000` in the
    // label font so that a long figure never reflows the row.
    auto figure = [&](const QString &name, const QString &heading, const QString &initial) {
        auto *box = new QVBoxLayout;
        auto *head = new QLabel(heading, this);
        head->setFont(label);
        auto *value = named<QLabel>(name, initial, this);
        value->setFont(label);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(QFontMetrics(label).horizontalAdvance(QStringLiteral("00000.000")));
        box->addWidget(head);
        box->addWidget(value);
        return std::pair{box, value};
    };
    auto [xhBox, xh] = figure(QStringLiteral("lblXh"), layout_.numberCaption, QString());
    auto [slBox, sl] = figure(QStringLiteral("lblSl"), QStringLiteral("数量"), QStringLiteral("0"));
    auto [jbBox, jb] = figure(QStringLiteral("lblZkjb"), QStringLiteral("级别"), QString());
    lblXh_ = xh;
    lblSl_ = sl;
    lblZkjb_ = jb;
    lblHj_ = named<QLabel>(QStringLiteral("lblHj"), QStringLiteral("0.00"), this);
    QFont big = font();
    big.setPointSizeF(layout_.totalPoints);
    big.setBold(true);
    big.setItalic(true);
    lblHj_->setFont(big);
    lblHj_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    datZdk_ = new db::RecordsetModel(this);
    datZdk_->setColumns({QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单价"),
                         QStringLiteral("优惠价"), QStringLiteral("数量"), QStringLiteral("小计"), QStringLiteral("优惠小计"),
                         QStringLiteral("销售类别")},
                        {QStringLiteral("编  码"), QStringLiteral("   品 种 名 称"), QStringLiteral("规格"), QStringLiteral("单价"),
                         QStringLiteral("优惠价"), QStringLiteral("数 量 "), QStringLiteral("小计金额"),
                         QStringLiteral("优 惠 价"), QString()});
    grdSpxx2_ = grid(QStringLiteral("grdSpxx2"), datZdk_, fraZdgl_);
    // Column indexes follow the field order given to `setColumns`: 3 is the unit price in the
    // layout's format, 4 the offer price, 5 the quantity to three decimals, 6 and 7 the two
    // subtotals.
    formatColumn(grdSpxx2_, 3, layout_.priceFormat);
    formatColumn(grdSpxx2_, 4, QStringLiteral("0.00"));
    formatColumn(grdSpxx2_, 5, QStringLiteral("0.000"));
    for (int column : {6, 7})
        formatColumn(grdSpxx2_, column, QStringLiteral("0.00"));
    // Moving the grid's current line tells the session which line the price and level keys act on.
    connect(datZdk_, &db::RecordsetModel::currentRowChanged, this, [this](int) { session_.lineChanged(); });
    auto *zdgl = new QVBoxLayout(fraZdgl_);
    zdgl->setContentsMargins(0, 0, 0, 0);
    zdgl->addWidget(fraSpxx_);
    zdgl->addWidget(grdSpxx2_, 1);

    fraWjzd_ = named<QFrame>(QStringLiteral("fraWjzd"), this);
    fraWjzd_->setFrameShape(QFrame::Box);
    lstWjzd_ = named<QListWidget>(QStringLiteral("lstWjzd"), fraWjzd_);
    lstJsfs_ = named<QListWidget>(QStringLiteral("lstJsfs"), fraWjzd_);
    auto *lists = new QVBoxLayout(fraWjzd_);
    lists->addWidget(lstWjzd_);
    lists->addWidget(lstJsfs_);
    // Both lists start visible at the collapsed height of 300 twips in a 990-twip frame.
    // `showPayMethods()` and `showUnsettled()` enlarge one of them, and every path back restores
    // these figures.
    setFrameHeights(300, 990, nullptr);

    chkPrint_ = named<QCheckBox>(QStringLiteral("chkPrint"), QStringLiteral("打印(&P)"), this);
    chkDelivery_ = named<QCheckBox>(QStringLiteral("chk送货"), QStringLiteral("送货(&S)"), this);
    connect(chkPrint_, &QCheckBox::clicked, this, &SalesWindow::printSwitch);
    connect(chkDelivery_, &QCheckBox::clicked, &session_, &BillSession::setDelivery);

    auto *legend = named<QFrame>(QStringLiteral("Frame3"), this);
    legend->setFrameShape(QFrame::Box);
    auto *legendLayout = new QGridLayout(legend);
    const char *keys[] = {"[F2]-挂单", "[F3]-结算方式", "[End]-结帐", "[F7]-取单",
                          "[+]-修改数量", "[Del]-帐单作废", "[F6]-单品作废", "[F9]-商品查询"};
    // The eight key hints fill four rows of two: i / 2 gives the row and i % 2 the column.
    for (int i = 0; i < 8; ++i)
        legendLayout->addWidget(new QLabel(QString::fromUtf8(keys[i]), legend), i / 2, i % 2);

    cmdExit_ = named<QPushButton>(QStringLiteral("cmdEXit"), layout_.exitCaption, this);
    connect(cmdExit_, &QPushButton::clicked, this, &SalesWindow::reject);

    lblMess_ = named<QLabel>(QStringLiteral("lblMess"), QStringLiteral("消息"), this);
    lblMess_->setFont(label);
    lblMess_->setFrameShape(QFrame::Panel);
    lblMess_->setFrameShadow(QFrame::Sunken);

    // The pick list and the member-unit panel float over the lines until they are needed.
    datTm_ = new db::RecordsetModel(this);
    datTm_->setColumns({QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                        QStringLiteral("单价1")},
                       {QStringLiteral("编  码"), QStringLiteral("    品   名"), QStringLiteral("规格"), QStringLiteral("单位"),
                        QStringLiteral("单价 ")});
    fraTm_ = named<QFrame>(QStringLiteral("fraTm"), this);
    fraTm_->setFrameShape(QFrame::Box);
    fraTm_->setAutoFillBackground(true);
    grdTm_ = grid(QStringLiteral("grdTm"), datTm_, fraTm_);
    formatColumn(grdTm_, 4, QStringLiteral("Standard"));
    connect(grdTm_, &QTableView::doubleClicked, this, [this] { pickGoods(); });
    (new QVBoxLayout(fraTm_))->addWidget(grdTm_);
    // Placed by hand in twips and hidden, so the panel floats over the grid instead of taking a
    // place in the layout.
    fraTm_->setGeometry(px(5400), px(2760), px(6000), px(3000));
    fraTm_->hide();

    datHydw_ = new db::RecordsetModel(this);
    datHydw_->setColumns({QStringLiteral("外码"), QStringLiteral("客户名称"), QStringLiteral("帐号封锁")},
                         {QStringLiteral("外码"), QStringLiteral("客户名称"), QStringLiteral("封锁")});
    fraHydw_ = named<QFrame>(QStringLiteral("fraHydw"), this);
    fraHydw_->setFrameShape(QFrame::Box);
    fraHydw_->setAutoFillBackground(true);
    txtWm_ = named<QLineEdit>(QStringLiteral("txtWm"), fraHydw_);
    // The member-unit code is one character, which `memberUnitKey()` writes itself.
    txtWm_->setMaxLength(1);
    grdHydw_ = grid(QStringLiteral("grdHydw"), datHydw_, fraHydw_);
    connect(grdHydw_, &QTableView::doubleClicked, this, [this] { memberUnitChosen(); });
    auto *hydw = new QGridLayout(fraHydw_);
    hydw->addWidget(new QLabel(QStringLiteral("请输入会员单位外码"), fraHydw_), 0, 0);
    hydw->addWidget(txtWm_, 0, 1);
    hydw->addWidget(grdHydw_, 1, 0, 1, 2);
    fraHydw_->setGeometry(px(5400), px(2760), px(4500), px(855));
    fraHydw_->hide();

    auto *figures = new QHBoxLayout;
    figures->addLayout(xhBox);
    figures->addLayout(slBox);
    figures->addLayout(jbBox);
    figures->addWidget(lblHj_, 1);
    auto *sidePanel = named<QWidget>(QStringLiteral("sidePanel"), this);
    auto *side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(fraWjzd_);
    side->addWidget(chkPrint_);
    side->addWidget(chkDelivery_);
    side->addWidget(legend);
    side->addStretch();
    side->addWidget(cmdExit_);
    // The design's width, or what the key legend needs in the font in use: its texts are never cut.
    sidePanel->setMaximumWidth(std::max(px(3600), sidePanel->minimumSizeHint().width()));
    auto *middle = new QHBoxLayout;
    middle->addWidget(fraZdgl_, 1);
    middle->addWidget(sidePanel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(figures);
    main->addLayout(middle, 1);
    main->addWidget(lblMess_);

    // Enter and Esc belong to the boxes and the window, never to a default button.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    colourFocus(this);
    // The window sees the keys of every control that can have the focus before that control does.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    // At 96 dpi a twip is 1/15 of a pixel, so a design of 12000 × 9000 twips opens at 800 × 600.
    resize(px(layout_.designTwips.width()), px(layout_.designTwips.height()));
}

void SalesWindow::buildMenu()
{
    auto *bar = named<QMenuBar>(QStringLiteral("MenuBar"), this);
    QMenu *menu = bar->addMenu(QStringLiteral("(&D)帐单管理"));
    menu->setObjectName(QStringLiteral("mnuZdgl"));
    struct Entry {
        const char *name;
        const char *caption;
        QKeyCombination key;
        void (SalesWindow::*handler)();
    };
    // A null name marks a separator. Entries with a null handler get a closure through `on()`
    // below.
    const Entry entries[] = {
        {"mnuNew", "挂    单", QKeyCombination(Qt::Key_F2), nullptr},
        {"mnuJsfs", "结算方式", QKeyCombination(Qt::Key_F3), &SalesWindow::showPayMethods},
        {"mnuBkjz", "结    帐  (End)", QKeyCombination(Qt::Key_F4), &SalesWindow::settle},
        {"mnuHydw", "会员单位", QKeyCombination(Qt::Key_F5), &SalesWindow::memberUnitPanel},
        {"mnuDelete", "单品作废", QKeyCombination(Qt::Key_F6), nullptr},
        {"mnuWjzd", "取    单", QKeyCombination(Qt::Key_F7), &SalesWindow::showUnsettled},
        {"mnuDeleteAll", "帐单作废", QKeyCombination(Qt::Key_Delete), nullptr},
        {"mnuSl", "录入数量  ( + )", QKeyCombination(Qt::Key_F12), nullptr},
        {"mnuPzcx", "商品查询", QKeyCombination(Qt::Key_F9), &SalesWindow::lookUpGoods},
        {"mnuSet", "选择商品", QKeyCombination(Qt::Key_F8), nullptr},
        {"mnuBm", "录入编码", QKeyCombination(Qt::Key_F11), nullptr},
        {"mnu票据重印", "票据重印", QKeyCombination(Qt::ControlModifier, Qt::Key_P), &SalesWindow::reprint},
        {nullptr, nullptr, {}, nullptr},
        {"mnu计算器", "计算器", QKeyCombination(Qt::ControlModifier, Qt::Key_L), &SalesWindow::calculator},
        {nullptr, nullptr, {}, nullptr},
        {"munExit", "退    出  (Esc)", QKeyCombination(Qt::ControlModifier, Qt::Key_X), nullptr},
    };
    for (const Entry &e : entries) {
        if (!e.name) {
            menu->addSeparator();
            continue;
        }
        // The key is shown beside the caption; the window itself takes it (see menuKey), so that
        // a box with the focus never keeps Delete or a function key from the menu.
        QAction *action = menu->addAction(QString::fromUtf8(e.caption) + QLatin1Char('\t') +
                                          QKeySequence(e.key).toString(QKeySequence::NativeText));
        action->setObjectName(QString::fromUtf8(e.name));
        action->setData(QKeySequence(e.key));
        if (e.handler)
            connect(action, &QAction::triggered, this, e.handler);
        menuActions_ << action;
    }
    // Connects a closure to the action with the given object name. It relies on the loop above
    // having filled `menuActions_`.
    auto on = [this](const char *name, auto handler) {
        for (QAction *a : menuActions_)
            if (a->objectName() == QString::fromUtf8(name))
                connect(a, &QAction::triggered, this, handler);
    };
    on("mnuNew", [this] { session_.park(); });
    on("mnuDelete", [this] {
        // Voiding may ask a question, so the timers are held off until it returns.
        Busy busy(busy_);
        session_.voidLine();
    });
    on("mnuDeleteAll", [this] {
        Busy busy(busy_);
        // The focus moves before voiding when the bill has no lines.
        if (!session_.hasLines())
            txtBm_->setFocus();
        session_.voidBill();
    });
    on("mnuSl", [this] { txtSl_->setFocus(); });
    on("mnuSet", [this] {
        if (session_.hasLines())
            grdSpxx2_->setFocus();
    });
    on("mnuBm", [this] { txtBm_->setFocus(); });
    on("munExit", [this] { QDialog::reject(); });
    // Kept so the filter can disable settling while the quantity box has the focus.
    for (QAction *a : menuActions_)
        if (a->objectName() == QStringLiteral("mnuBkjz"))
            mnuBkjz_ = a;
    // The menu bar goes into the main layout made in `build()`, so `build()` must have run first
    // or the cast yields null.
    qobject_cast<QVBoxLayout *>(QDialog::layout())->setMenuBar(bar);
}

void SalesWindow::openBill()
{
    // The window's place: top left, the screen's width, the inner height of the menu it opens over
    // less 50 twips, its title bar and frame included, so that the message line at its foot stays
    // on the screen.
    if (QWidget *menu = parentWidget()) {
        // For a parent of 800 × 600 pixels, 50 twips is about 3 pixels, giving an outer size of
        // about 800 × 597 before the frame is taken off. The height never goes below 100.
        const QSize outer(menu->width(), std::max(100, menu->height() - px(50)));
        resize(outer.shrunkBy(helpers::ExpectedFrame(this)));
        move(0, 0);
    }
    // Each opening starts the bill at price level 1.
    TillOperator.BillPriceLevel = QStringLiteral("1");
    chkPrint_->setChecked(TillSettings.PrintEnabled);
    try {
        openDevices();
        session_.open();
    } catch (...) {
        // The exception is rethrown only to tell what it is. A corrupt-database error gets its own
        // text, and any other error, or a database error with another number, gets the generic
        // text with its detail.
        const std::exception_ptr failure = std::current_exception();
        QString text;
        try {
            std::rethrow_exception(failure);
        } catch (const db::Error &e) {
            if (e.number() == db::jet::Corrupt)
                text = QStringLiteral("数据库【Mis】被损坏,系统不能正常使用！\r\n\r\n请使用最新备份数据库替换,并恢复当前销售数据！");
        } catch (...) {
        }
        if (text.isEmpty())
            text = QStringLiteral("未知错误！\r\n\r\n错误信息") + errorDetail(failure);
        disableAfterFailure(text);
        return;
    }
    // The models are attached only after the session opened; after a failure they stay empty.
    datZdk_->setRecordset(&session_.lines());
    datHydw_->setRecordset(&session_.memberUnits());
    if (session_.exhausted()) {
        fraSpxx_->setEnabled(false);
        ui::message(this, QStringLiteral("商品销售已超出系统最大范围，请暂停使用！！！"), QStringLiteral("【帐单管理】"),
                    ui::Buttons::Ok, ui::Icon::Warning);
    }
    // A device that is not prepared keeps its timer still.
    for (QTimer *device : {timBarcode_, timDzjjc_})
        if (device->interval() > 0)
            device->start();
    // Created after the devices and the session. If opening failed, this line is never reached and
    // `Timer1_` stays null, which `closeDevices()` allows for.
    Timer1_ = named<QTimer>(QStringLiteral("Timer1"), this);
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &SalesWindow::promotionTick);
    Timer1_->start();
    refresh();
}

void SalesWindow::disableAfterFailure(const QString &text)
{
    // Set first, so that `refresh()`, the key filter and the timers all stop acting on the closed
    // session.
    failed_ = true;
    closeDevices();
    session_.close();
    ui::message(this, text, programTitle(), ui::Buttons::Ok, ui::Icon::Warning);
    fraZdgl_->setEnabled(false);
    for (QAction *a : menuActions_)
        a->setEnabled(a->objectName() == QStringLiteral("munExit"));
    lblMess_->setText(QStringLiteral("系统错误，请按[Esc]退出，不能进行收银操作！"));
}

void SalesWindow::openDevices()
{
    // The ports and timers are created even when no device is configured, so the ticks and
    // `closeDevices()` always have objects to test.
    comBarcode_ = named<QSerialPort>(QStringLiteral("comBarcode"), this);
    comDzc_ = named<QSerialPort>(QStringLiteral("comDzc"), this);
    timBarcode_ = named<QTimer>(QStringLiteral("timBarcode"), this);
    timDzjjc_ = named<QTimer>(QStringLiteral("timDzjjc"), this);
    connect(timBarcode_, &QTimer::timeout, this, &SalesWindow::readerTick);
    connect(timDzjjc_, &QTimer::timeout, this, &SalesWindow::scaleTick);
    if (PriceScale.Enabled) {
        serial::openPort(*comDzc_, PriceScale.Port, PriceScale.Settings, PriceScale.Handshaking);
        timDzjjc_->setInterval(1000);
    }
    // Only a port name starting with COM opens the reader. A number that cannot be parsed falls
    // back to port 0.
    if (BarcodeDevice.Port.left(3) == QStringLiteral("COM")) {
        serial::openPort(*comBarcode_, serial::comPortNumber(BarcodeDevice.Port).value_or(0), BarcodeDevice.Settings,
                         BarcodeDevice.Handshaking);
        // A fresh reader buffer with the configured line-end stripping.
        reader_ = ReaderInput(BarcodeDevice.StripCrLf);
        timBarcode_->setInterval(500);
    }
}

void SalesWindow::closeDevices()
{
    // The null checks cover a window closed before `openDevices()` or `openBill()` created these
    // objects.
    for (QTimer *t : {timBarcode_, timDzjjc_, Timer1_})
        if (t)
            t->stop();
    for (QSerialPort *port : {comBarcode_, comDzc_})
        if (port && port->isOpen())
            port->close();
}

void SalesWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!failed_)
        txtBm_->setFocus();
}

void SalesWindow::closeEvent(QCloseEvent *event)
{
    closeDevices();
    QDialog::closeEvent(event);
}

// Both accept and reject end here. The models drop their recordsets before the session closes
// them, and the devices stop before either.
void SalesWindow::done(int result)
{
    closeDevices();
    datZdk_->setRecordset(nullptr);
    datTm_->setRecordset(nullptr);
    datHydw_->setRecordset(nullptr);
    session_.close();
    QDialog::done(result);
}

void SalesWindow::refresh()
{
    if (failed_)
        return;
    lblXh_->setText(session_.billNumber());
    lblSl_->setText(session_.itemCount().toString());
    lblZkjb_->setText(session_.level());
    lblHj_->setText(session_.total().toFixed(2));
    lblMess_->setText(session_.message());
    // `Keep` leaves the colour of the previous message. `Done` turns the line blue, and any other
    // tone turns it red.
    if (session_.tone() != BillSession::Tone::Keep) {
        QPalette p = lblMess_->palette();
        p.setColor(QPalette::WindowText, session_.tone() == BillSession::Tone::Done ? Qt::blue : Qt::red);
        lblMess_->setPalette(p);
    }
    chkDelivery_->setChecked(session_.delivery());
    refreshLists();
    // The grid follows the recordset's position; a closed recordset gives -1 and leaves the
    // selection as it is.
    const int row = session_.lines().isOpen() ? session_.lines().absolutePosition() : -1;
    if (row >= 0)
        grdSpxx2_->selectRow(row);
}

void SalesWindow::refreshLists()
{
    // The list is rebuilt only when its texts differ, which keeps its scroll position. The signal
    // blockers keep rebuilding and reselecting from firing the list's handlers.
    auto fill = [](QListWidget *list, const QStringList &entries, int selected) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        if (shown != entries) {
            const QSignalBlocker quiet(list);
            list->clear();
            list->addItems(entries);
        }
        // A selection that is out of range, including -1, leaves the list's current row untouched.
        if (selected >= 0 && selected < list->count() && list->currentRow() != selected) {
            const QSignalBlocker quiet(list);
            list->setCurrentRow(selected);
        }
    };
    fill(lstWjzd_, session_.unsettledBills(), session_.unsettledSelection());
    fill(lstJsfs_, session_.payMethods(), session_.payMethod());
}

// With a null `list`, both lists show at 300 twips each. Otherwise only `list` shows, at
// `listTwips`. For example, `showPayMethods()` gives the payment list about 87 pixels inside a
// frame of about 133, each raised if one row or the lists need more.
void SalesWindow::setFrameHeights(int listTwips, int frameTwips, QListWidget *list)
{
    // The design's heights, but never less than a whole row of the font in use, and a frame that
    // holds its lists whole.
    for (QListWidget *l : {lstWjzd_, lstJsfs_}) {
        l->setVisible(!list || l == list);
        // One row is the first item's size hint or the line spacing plus 4, whichever is larger,
        // plus the top and bottom frame.
        const int row = std::max(l->count() > 0 ? l->sizeHintForRow(0) : 0, l->fontMetrics().lineSpacing() + 4) +
                        2 * l->frameWidth();
        l->setFixedHeight(std::max(l == list ? px(listTwips) : px(300), row));
    }
    // Hiding a list changes the layout's minimum, which must be recomputed before the frame's
    // height is taken from it.
    fraWjzd_->layout()->invalidate();
    fraWjzd_->setFixedHeight(std::max(px(frameTwips), fraWjzd_->layout()->minimumSize().height()));
    // A list shrunk to one row shows its chosen entry, not whatever row happens to be on top.
    fraWjzd_->layout()->activate();
    for (QListWidget *l : {lstWjzd_, lstJsfs_})
        if (l->currentItem())
            l->scrollToItem(l->currentItem());
}

// ---- keys

bool SalesWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // After a failure every event passes through untouched.
    if (!widget || failed_)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        if (widget == txtBm_)
            txtBm_->clear();
        if (widget == txtSl_) {
            txtSl_->clear();
            // Settling is disabled while the quantity box has the focus and enabled again when it
            // loses it.
            if (mnuBkjz_)
                mnuBkjz_->setEnabled(true);
        }
        if (widget == lstWjzd_)
            unsettledLeft();
    } else if (event->type() == QEvent::FocusIn && widget == txtSl_ && mnuBkjz_) {
        mnuBkjz_->setEnabled(false);
    } else if (event->type() == QEvent::FocusIn && widget == lstWjzd_) {
        // However the list got the focus, leaving it recalls the bill chosen there.
        recallOnLeave_ = true;
    }
    // The drawer key is Shift pressed and released alone: a Shift held for a capital, or for any
    // other key, never opens the drawer.
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // `shiftAlone_` is set only by a Shift press that is not a repeat, and any other key press
        // clears it. So only a press and release of Shift with nothing between opens the drawer.
        if (key->key() == Qt::Key_Shift && !key->isAutoRepeat() && shiftAlone_) {
            shiftAlone_ = false;
            // Shift in either list never opens the drawer.
            if (widget != lstJsfs_ && widget != lstWjzd_)
                openDrawer();
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Shift) {
        if (!key->isAutoRepeat())
            shiftAlone_ = true;
        return QDialog::eventFilter(watched, event);
    }
    shiftAlone_ = false;
    // Menu keys come first, so any focused box hands its function keys and Delete to the menu.
    if (menuKey(key))
        return true;
    // The lists are skipped so that the arrow and paging keys move within them rather than through
    // the bill.
    if (widget != lstJsfs_ && widget != lstWjzd_ && previewKey(widget, key))
        return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The member-unit box takes every key press, so none reaches the box itself; `memberUnitKey()`
    // writes its text.
    if (widget == txtWm_) {
        memberUnitKey(key);
        return true;
    }
    if (!enter)
        return QDialog::eventFilter(watched, event);
    if (widget == txtBm_) {
        enterGoods(txtBm_->text());
    } else if (widget == txtSl_) {
        enterQuantity();
    } else if (widget == grdTm_) {
        pickGoods();
    } else if (widget == grdHydw_) {
        memberUnitChosen();
    } else if (widget == lstJsfs_) {
        payMethodChosen();
    } else if (widget == lstWjzd_ || widget == chkPrint_ || widget == chkDelivery_) {
        // Enter in a list or a check box only sends the focus back to the code box. Leaving the
        // unsettled list is what recalls a bill.
        txtBm_->setFocus();
    } else {
        return QDialog::eventFilter(watched, event);
    }
    return true;
}

bool SalesWindow::menuKey(QKeyEvent *key)
{
    const QKeySequence typed(key->keyCombination());
    for (QAction *a : menuActions_) {
        if (a->data().value<QKeySequence>() == typed) {
            if (a->isEnabled())
                a->trigger();
            // A key matching a disabled action is still taken, so it never reaches the focused
            // box.
            return true;
        }
    }
    return false;
}

bool SalesWindow::previewKey(QWidget *target, QKeyEvent *key)
{
    const bool lines = session_.hasLines();
    // The keypad flag is ignored. Shift is allowed only when it produces a plus sign; any other
    // modifier passes the key on.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && !(mods == Qt::ShiftModifier && key->text() == QStringLiteral("+")))
        return false;
    switch (key->key()) {
    case Qt::Key_Plus:
        // Only the keypad plus moves to the quantity box, and only when the bill has lines; the
        // main keyboard's plus is left to the box.
        if (key->modifiers() & Qt::KeypadModifier && lines) {
            txtSl_->setFocus();
            return true;
        }
        return false;
    case Qt::Key_End:
        if (lines)
            settle();
        // Without lines, End goes on to the focused box.
        return lines;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!lines)
            return false;
        session_.moveLine(key->key() == Qt::Key_Up ? -1 : 1);
        txtBm_->setFocus();
        return true;
    case Qt::Key_PageUp:
        if (lines)
            discountCard();
        return lines;
    case Qt::Key_PageDown:
        if (lines)
            session_.stepLevel();
        return lines;
    case Qt::Key_Space:
        // Space and slash belong to the current line only when the session allows price keys on
        // it; otherwise they are typed.
        if (!session_.lineTakesPriceKeys())
            return false;
        priceChange();
        return true;
    case Qt::Key_Slash:
        if (!session_.lineTakesPriceKeys())
            return false;
        session_.stepLineLevel();
        return true;
    default:
        break;
    }
    // Any other key in the code box goes to `codeBoxKey()`.
    if (target == txtBm_)
        return codeBoxKey(txtBm_, key);
    return false;
}

// ---- handlers

void SalesWindow::enterGoods(const QString &text)
{
    // Raised before the empty check, so the timers also wait out an empty Enter.
    Busy busy(busy_);
    if (text.isEmpty())
        return;
    showEntryResult(session_.enterGoods(text), text);
}

void SalesWindow::showEntryResult(BillSession::Entry entry, const QString &text)
{
    using Entry = BillSession::Entry;
    switch (entry) {
    case Entry::UnknownBarcode:
        // The box is shown again until Yes is chosen.
        while (ui::message(this, QStringLiteral("无条码为【") + text + QStringLiteral("】的商品！\r\n\r\n是否继续输入？"),
                           QStringLiteral("警告："), ui::Buttons::YesNo, ui::Icon::Information, ui::Button::No) != ui::Button::Yes) {
        }
        txtBm_->clear();
        break;
    // The entry matched several goods: the pick list floats over the grid with its first row
    // selected, waiting for Enter or a double click.
    case Entry::PickList:
        datTm_->setRecordset(&session_.pickList());
        datTm_->refresh();
        fraTm_->show();
        fraTm_->raise();
        grdTm_->setFocus();
        grdTm_->selectRow(0);
        break;
    case Entry::Exhausted:
        fraSpxx_->setEnabled(false);
        ui::message(this, QStringLiteral("商品销售已超出系统最大范围，请暂停使用！！！"), QStringLiteral("【帐单管理】"),
                    ui::Buttons::Ok, ui::Icon::Warning);
        break;
    // `Kept` leaves the typed text in the box.
    case Entry::Kept:
        break;
    case Entry::Ignored:
    case Entry::Done:
        txtBm_->clear();
        break;
    }
}

void SalesWindow::pickGoods()
{
    Busy busy(busy_);
    // A double click and an Enter can both arrive; only the first finds the list visible.
    if (!fraTm_->isVisible())
        return;
    fraTm_->hide();
    // The code of the pick list's current row, or empty if the list is closed or past its end.
    const QString code = session_.pickList().isOpen() && !session_.pickList().eof()
                             ? session_.pickList().value(QStringLiteral("编码")).toString()
                             : QString();
    // The grid lets go of the pick list before the session acts on the choice.
    datTm_->setRecordset(nullptr);
    txtBm_->setText(code);
    showEntryResult(session_.enterPicked(), code);
    txtBm_->setFocus();
}

void SalesWindow::enterQuantity()
{
    Busy busy(busy_);
    using Q = BillSession::Quantity;
    // `TooLarge` clears the box but keeps the focus there, `NotWhole` keeps the text for
    // correction, and every other result clears the box and returns to the code box.
    switch (session_.changeQuantity(txtSl_->text())) {
    case Q::TooLarge:
        txtSl_->clear();
        return;
    case Q::NotWhole:
        return;
    default:
        txtSl_->clear();
        txtBm_->setFocus();
    }
}

void SalesWindow::settle()
{
    Busy busy(busy_);
    if (!session_.maySettle())
        return;
    // The layout supplies the settlement dialog, which is deleted when it goes out of scope after
    // the modal run.
    const std::unique_ptr<QDialog> settlement = layout_.makeSettlement(session_, this);
    ui::runModal(settlement.get());
    txtBm_->setFocus();
}

void SalesWindow::showPayMethods()
{
    setFrameHeights(1300, 2000, lstJsfs_);
    lstJsfs_->setFocus();
}

void SalesWindow::payMethodChosen()
{
    session_.selectPayMethod(lstJsfs_->currentRow());
    // Choosing a payment method collapses both lists back to their small heights.
    setFrameHeights(300, 990, nullptr);
    txtBm_->setFocus();
}

void SalesWindow::showUnsettled()
{
    setFrameHeights(1700, 1900, lstWjzd_);
    lstWjzd_->setFocus();
}

void SalesWindow::unsettledLeft()
{
    // `recallOnLeave_` is set each time the list gains the focus, so leaving it recalls a bill
    // once per visit.
    if (!recallOnLeave_)
        return;
    recallOnLeave_ = false;
    // The lists collapse before the recall, so the recalled bill's redraw uses the normal layout.
    setFrameHeights(300, 990, nullptr);
    Busy busy(busy_);
    session_.recall(lstWjzd_->currentRow());
    refresh();
}

void SalesWindow::memberUnitPanel()
{
    if (!session_.hasLines()) {
        session_.say(QStringLiteral("未输入商品，不能选择会员单位！"));
        return;
    }
    // At this height the grid is hidden and only the code box shows; Enter enlarges the panel to
    // show the matches.
    fraHydw_->setFixedHeight(px(855));
    grdHydw_->hide();
    fraHydw_->show();
    fraHydw_->raise();
    txtWm_->clear();
    txtWm_->setFocus();
}

void SalesWindow::memberUnitKey(QKeyEvent *key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Esc goes through `reject()`, which hides this panel before anything else.
    if (key->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (enter) {
        session_.listMemberUnits(txtWm_->text());
        datHydw_->refresh();
        fraHydw_->setFixedHeight(px(4815));
        grdHydw_->show();
        // The focus moves to the grid only when something matched, so an empty result leaves it in
        // the code box.
        if (session_.memberUnits().recordCount() > 0) {
            grdHydw_->setFocus();
            grdHydw_->selectRow(0);
        }
        return;
    }
    if (key->key() == Qt::Key_Backspace) {
        txtWm_->clear();
        return;
    }
    // One letter, digit or asterisk replaces the code, since the box holds a single character. A 0
    // clears the member unit and closes the panel.
    const QString typed = key->text().toUpper();
    if (typed.size() != 1)
        return;
    const QChar c = typed[0];
    if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit() || c == QLatin1Char('*')))
        return;
    txtWm_->setText(typed);
    if (c == QLatin1Char('0')) {
        fraHydw_->hide();
        txtBm_->setFocus();
        session_.clearMemberUnit();
    }
}

void SalesWindow::memberUnitChosen()
{
    Busy busy(busy_);
    // Enter or a double click on an empty grid chooses nothing.
    if (session_.memberUnits().recordCount() == 0)
        return;
    session_.chooseMemberUnit();
    // After the choice the list goes back to the unfiltered query, ready for the next time the
    // panel opens.
    session_.listMemberUnits(QString());
    datHydw_->refresh();
    fraHydw_->hide();
    txtBm_->setFocus();
}

void SalesWindow::priceChange()
{
    Busy busy(busy_);
    // No prompt means the session refuses a price change on this line. A cancelled box passes an
    // empty string.
    const std::optional<QString> prompt = session_.priceChangePrompt();
    if (!prompt)
        return;
    const std::optional<QString> answer = ui::inputBox(this, *prompt, QStringLiteral("变价销售"));
    session_.changePrice(answer.value_or(QString()));
    txtBm_->setFocus();
}

void SalesWindow::discountCard()
{
    Busy busy(busy_);
    const std::optional<QString> answer =
        ui::inputBox(this, QStringLiteral("请[刷卡]或[输入][优惠卡卡号]："), QStringLiteral("优惠卡折扣"));
    session_.discountCard(answer.value_or(QString()));
    txtBm_->setFocus();
}

void SalesWindow::reprint()
{
    Busy busy(busy_);
    if (!session_.mayReprint())
        return;
    const std::optional<QString> answer =
        ui::inputBox(this, QStringLiteral("请输入需要重印的票据号："), QStringLiteral("票据重印"));
    session_.reprint(answer.value_or(QString()));
    txtBm_->setFocus();
}

void SalesWindow::openDrawer()
{
    Busy busy(busy_);
    // The drawer opens only while printing is enabled and the session allows it.
    if (!TillSettings.PrintEnabled || !session_.mayOpenDrawer())
        return;
    openCashDrawer(this);
}

void SalesWindow::calculator()
{
    const QString program = calculatorProgram();
    if (program.isEmpty() || !shell::startProgram(program))
        session_.say(QStringLiteral("计算器无法启动！"), BillSession::Tone::Refused);
}

void SalesWindow::lookUpGoods()
{
    Busy busy(busy_);
    // When the lookup window cannot open, the focus is left where it was.
    if (!openWindow(QStringLiteral("Spcx"), this))
        return;
    txtBm_->setFocus();
}

void SalesWindow::printSwitch(bool on)
{
    TillSettings.PrintEnabled = on;
    // Shows the print state in status panel 7.
    setPanelText(7, on ? QStringLiteral("打印:连通") : QStringLiteral("打印:断开"));
}

void SalesWindow::reject()
{
    // Esc closes one layer at a time: the pick list first, then the member-unit panel, and only
    // then the window.
    txtBm_->setFocus();
    if (fraTm_->isVisible()) {
        fraTm_->hide();
        datTm_->setRecordset(nullptr);
        session_.pickList().close();
        return;
    }
    if (fraHydw_->isVisible()) {
        fraHydw_->hide();
        // After a failure the session is closed and is not queried again.
        if (!failed_) {
            session_.listMemberUnits(QString());
            datHydw_->refresh();
        }
        return;
    }
    QDialog::reject();
}

// ---- timers

// The timers wait while a handler of the window runs or a box or window stands over it: a tick
// never breaks into goods entry, and what the reader sends meanwhile is entered afterwards.
void SalesWindow::readerTick()
{
    QWidget *modal = QApplication::activeModalWidget();
    // Returning early leaves the bytes in the port, so the next tick reads them.
    if (busy_ || failed_ || (modal && modal != this) || !comBarcode_->isOpen())
        return;
    Busy busy(busy_);
    // One read can complete several entries, each entered in turn exactly as if typed, with its
    // result shown.
    for (const QString &entry : reader_.tick(comBarcode_->readAll())) {
        txtBm_->setText(entry);
        showEntryResult(session_.enterGoods(entry), entry);
    }
}

void SalesWindow::scaleTick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (busy_ || failed_ || (modal && modal != this) || !comDzc_->isOpen())
        return;
    Busy busy(busy_);
    // The scale's parser turns the bytes into a reading for the session.
    session_.scaleTick(scale_.tick(comDzc_->readAll()));
}

void SalesWindow::promotionTick()
{
    // Called by `Timer1_` once a second, with the same busy and failure guard as the device ticks.
    if (busy_ || failed_)
        return;
    Busy busy(busy_);
    session_.promotionTick();
}

} // namespace till
