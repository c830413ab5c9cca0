/*
 * A goods lookup dialog that only displays results. The constructor builds a criteria row (code
 * box, two price boxes and a category combo), a results grid, and four buttons with matching menu
 * entries. It then opens station_ and fills the combo with the station's categories. search()
 * turns each filled criterion into a parameterised condition, reopens goods_ on station_ and binds
 * it to the grid through datSpxx_. Because datSpxx_ holds a pointer to goods_, the model is
 * detached before goods_ is replaced or destroyed. Buttons, menu entries and the F2 to F5 keys all
 * run the same four commands.
 */
#include "cashier/Spcx.h"

#include "cashier/model/TillDatabase.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "platform/db/RecordsetModel.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace till {
namespace {

// Buttons, MenuEntries and the commands array in the constructor are matched by index, and entry i
// is also key F(i+2). Index 3 has no command and closes the dialog.
const char *const Buttons[] = {"(F2)条件", "(F3)确定", "(F4)取消", "(F5)退出"};
const char *const MenuEntries[] = {"输入查询条件", "查询确认", "取消查询", "退出查询"};

// Reads std::current_exception, so it only gives useful detail when called from inside a catch
// handler.
void tellFailure(QWidget *parent, const QString &first, const QString &title)
{
    ui::message(parent, first + QStringLiteral("\r\n\r\n错误信息") + errorDetail(std::current_exception()), title,
                ui::Buttons::Ok, ui::Icon::Information);
}

} // namespace

Spcx::Spcx(QWidget *parent)
    : QDialog(parent), datSpxx_(new db::RecordsetModel(this)), txtBm_(named<QLineEdit>(QStringLiteral("txtBm"), this)),
      txtDj_(named<QLineEdit>(QStringLiteral("txtDj"), this)), txtDj2_(named<QLineEdit>(QStringLiteral("txtDj2"), this)),
      cboPzlb_(named<QComboBox>(QStringLiteral("cboPzlb"), this)),
      grdSpxx_(named<QTableView>(QStringLiteral("grdSpxx"), this))
{
    setObjectName(QStringLiteral("Spcx"));
    setWindowTitle(QStringLiteral("商品信息查询"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(helpers::TwipsToPixels(9120, nullptr), helpers::TwipsToPixels(4905, nullptr)); // the till's 96 dpi
    txtBm_->setAlignment(Qt::AlignCenter);

    auto *criteria = named<QFrame>(QStringLiteral("fraSpxx"), this);
    auto *row = new QHBoxLayout(criteria);
    row->addWidget(new QLabel(QStringLiteral("编(条)码"), criteria));
    row->addWidget(txtBm_);
    row->addWidget(new QLabel(QStringLiteral("单价"), criteria));
    row->addWidget(txtDj_);
    row->addWidget(new QLabel(QStringLiteral("-"), criteria));
    row->addWidget(txtDj2_);
    row->addWidget(new QLabel(QStringLiteral("类别"), criteria));
    row->addWidget(cboPzlb_);

    datSpxx_->setColumns({QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("助记码"), QStringLiteral("品名"),
                          QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("单价1")},
                         {QStringLiteral("编码"), QStringLiteral("条    码"), QStringLiteral("助记码"),
                          QStringLiteral("     品    名"), QStringLiteral("规格"), QStringLiteral("单位"),
                          QStringLiteral("单 价 ")});
    grdSpxx_->setModel(datSpxx_);
    grdSpxx_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSpxx_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 6 is 单价1, the seventh column given to setColumns.
    formatColumn(grdSpxx_, 6, QStringLiteral("Standard"));

    auto *buttons = new QHBoxLayout;
    auto *bar = named<QMenuBar>(QStringLiteral("MenuBar"), this);
    QMenu *menu = bar->addMenu(QStringLiteral("(&Q)查询"));
    // The null last entry stands for the exit command, which is wired to reject below instead of
    // to a member function.
    void (Spcx::*const commands[])() = {&Spcx::newCriteria, &Spcx::search, &Spcx::backToResults, nullptr};
    for (int i = 0; i < 4; ++i) {
        // The object names run cmdCx(0) to cmdCx(3). The Enter chain below looks up cmdCx(1) by
        // that name, so renaming it breaks that lookup.
        auto *button = named<QPushButton>(QStringLiteral("cmdCx(%1)").arg(i), QString::fromUtf8(Buttons[i]), this);
        button->setAutoDefault(false);
        QAction *entry = menu->addAction(QString::fromUtf8(MenuEntries[i]) + QStringLiteral("\tF%1").arg(i + 2));
        if (commands[i]) {
            connect(button, &QPushButton::clicked, this, commands[i]);
            connect(entry, &QAction::triggered, this, commands[i]);
        } else {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
            connect(entry, &QAction::triggered, this, &QDialog::reject);
        }
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(criteria);
    layout->addWidget(grdSpxx_, 1);
    layout->addLayout(buttons);

    auto *chain = new helpers::EnterChain(this);
    // Enter moves through the three boxes to the combo. Enter on the combo puts focus on the
    // confirm button rather than moving on.
    chain->add(txtBm_).add(txtDj_).add(txtDj2_).add(cboPzlb_, [this] {
        findChild<QPushButton *>(QStringLiteral("cmdCx(1)"))->setFocus();
        return false;
    });
    // Key presses in the code box go to codeBoxKey through eventFilter.
    txtBm_->installEventFilter(this);
    colourFocus(this);

    // Index 0 means no category filter; search only filters when the index is above 0. Each later
    // entry is "code name", and search takes the entry's first two characters as the category.
    cboPzlb_->addItem(QStringLiteral("所有类别"));
    // If the station or the category table fails to open, a message is shown and the dialog still
    // opens with only the all-categories entry.
    try {
        station_ = openStation();
        db::Recordset categories = station_.openRecordset(QStringLiteral("select * from 品种类别 order by 编码"));
        for (; !categories.eof(); categories.moveNext())
            cboPzlb_->addItem(categories.value(QStringLiteral("编码")).toString() + QLatin1Char(' ') +
                              categories.value(QStringLiteral("类别名称")).toString());
    } catch (...) {
        tellFailure(this, QStringLiteral("未知错误！！！"), QStringLiteral("商品查询"));
    }
    cboPzlb_->setCurrentIndex(0);
    newCriteria();
}

// goods_ is destroyed before the QDialog base deletes the child model, so the model must stop
// pointing at it first.
Spcx::~Spcx() { datSpxx_->setRecordset(nullptr); }

void Spcx::newCriteria()
{
    for (QLineEdit *box : {txtBm_, txtDj_, txtDj2_})
        box->clear();
    txtBm_->setFocus();
}

// Unlike newCriteria, this keeps the current results and only moves focus back to the grid.
void Spcx::backToResults()
{
    for (QLineEdit *box : {txtBm_, txtDj_, txtDj2_})
        box->clear();
    grdSpxx_->setFocus();
}

void Spcx::search()
{
    QStringList conditions;
    db::Params params;
    const QString code = txtBm_->text();
    // How the code is read, taking GoodsCodeLength 6 as an example. "6901234567892" is longer than
    // 6, so it is matched as a barcode. "ABC" starts with an upper-case letter, so it becomes the
    // mnemonic pattern "ABC*". "000123" is matched as the goods code. Lower-case input falls into
    // the goods-code case.
    if (!code.isEmpty()) {
        if (code.size() > TillSettings.GoodsCodeLength) {
            conditions << QStringLiteral("条码 = ?");
            params.push_back(code);
        } else if (code[0] >= QLatin1Char('A') && code[0] <= QLatin1Char('Z')) {
            conditions << QStringLiteral("助记码 like ?");
            params.push_back(code + QLatin1Char('*'));
        } else {
            conditions << QStringLiteral("编码 = ?");
            params.push_back(code);
        }
    }
    // Each price bound counts only when its leading number is above 0. Empty or non-numeric text
    // gives 0, which means no bound. If from is larger than to, no rows are returned.
    const double from = text::leadingNumber(txtDj_->text());
    const double to = text::leadingNumber(txtDj2_->text());
    if (from > 0) {
        conditions << QStringLiteral("单价1 >= ?");
        params.push_back(from);
    }
    if (to > 0) {
        conditions << QStringLiteral("单价1 <= ?");
        params.push_back(to);
    }
    if (cboPzlb_->currentIndex() > 0) {
        conditions << QStringLiteral("品种类别 = ?");
        params.push_back(cboPzlb_->currentText().left(2));
    }
    try {
        // With no criteria at all, every goods row is listed in code order.
        const QString where = conditions.isEmpty() ? QString() : QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
        // The model is detached before goods_ is reassigned so it never reads a recordset that is
        // being replaced.
        datSpxx_->setRecordset(nullptr);
        goods_ = station_.openRecordset(
            QStringLiteral("select 编码,条码,助记码,品名,规格,单位,单价1 from 商品信息 ") + where + QStringLiteral(" order by 编码"),
            params);
        datSpxx_->setRecordset(&goods_);
    } catch (...) {
        tellFailure(this, QStringLiteral("未知错误！"), QStringLiteral("【商品查询】"));
        return;
    }
    for (QLineEdit *box : {txtBm_, txtDj_, txtDj2_})
        box->clear();
    if (goods_.recordCount() > 0) {
        grdSpxx_->setFocus();
        grdSpxx_->selectRow(0);
        return;
    }
    // No matches: Yes starts new criteria, No closes the lookup.
    if (ui::message(this, QStringLiteral("无所要查询的商品！\r\n\r\n是否继续？"), QStringLiteral("【商品查询】"),
                    ui::Buttons::YesNo, ui::Icon::Question) == ui::Button::Yes)
        newCriteria();
    else
        reject();
}

bool Spcx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtBm_ && event->type() == QEvent::KeyPress)
        return codeBoxKey(txtBm_, static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void Spcx::keyPressEvent(QKeyEvent *event)
{
    // Plain keys that are not F2 to F5 pass on to the dialog's own handling.
    switch (event->key()) {
    case Qt::Key_F2: newCriteria(); return;
    case Qt::Key_F3: search(); return;
    case Qt::Key_F4: backToResults(); return;
    case Qt::Key_F5: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}

} // namespace till
