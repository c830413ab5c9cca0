/*
 * Builds and runs the data-maintenance dialog, which empties chosen groups of tables in the main
 * database and can then compact it. A fixed list of thirteen groups drives everything. The
 * constructor makes one check box per group in list order and keeps the boxes in groups_, so
 * groups_[g] and tableGroups()[g] always describe the same group. clear() first deletes every row
 * of each ticked group's tables inside one transaction. Only then does it compact the file, if
 * asked, and write the log. A db::Error from any of these steps shows a warning in place of the
 * success message.
 */
#include "management/core/Sjwh.h"

#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/records/MainDatabase.h"
#include "management/records/WriteLog.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// One tickable group: control is the check box's object name, caption its text, and tables are
// emptied in the order listed.
struct TableGroup {
    const char *control;
    const char *caption;
    std::vector<const char *> tables;
};

// The groups in the order they are emptied.
const std::array<TableGroup, 13> &tableGroups()
{
    // The order here is also the order of groups_, because the constructor walks this array.
    // Moving an entry moves its box on the grid and changes when its tables are emptied.
    static const std::array<TableGroup, 13> groups{{
        {"chkCb", "营业成本", {"成本统计总表"}},
        {"chkCk", "出库信息", {"出库单表头", "出库单明细"}},
        {"chk促销信息", "促销信息", {"促销时间表", "特价促销商品信息", "赠品促销商品信息", "赠品促销赠品信息", "帐单促销赠品信息"}},
        {"chkDb", "调拨信息", {"调拨单表头", "调拨单明细"}},
        {"chk供应商信息", "供应商信息", {"供应商类别", "供应商信息"}},
        {"chk客户信息", "客户信息", {"客户帐卡"}},
        {"chkKcql", "库存清零", {"库存管理", "库存信息"}},
        {"chkRk", "入库信息", {"入库单表头", "入库单明细"}},
        {"chkSpxx", "商品信息", {"商品信息", "品种类别", "商品缺货附表"}},
        {"chkYysr", "营业收入", {"统计类别总表"}},
        {"chk一卡通信息", "一卡通信息", {"一卡通充值信息", "一卡通购物信息", "一卡通积分信息", "一卡通积分赠品信息", "一卡通信息"}},
        {"chk优惠信息", "优惠信息", {"优惠信息"}},
        {"chkZdk", "帐单库", {"帐单库", "帐单头库"}},
    }};
    return groups;
}

namespace sjwh {
const QString Title = QStringLiteral("【数据维护】");
} // namespace sjwh

// The window's picture: a database drum.
QPixmap databasePicture()
{
    // A 72 by 96 transparent canvas. The body runs from y 14 to 82; the bottom ellipse at y 72 to
    // 92 rounds its base.
    QPixmap picture(72, 96);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen line(QColor(0x30, 0x50, 0x80), 2);
    const QRectF top(4, 4, 64, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa8, 0xc4, 0xe8));
    p.drawRect(QRectF(4, 14, 64, 68));
    p.drawEllipse(top.translated(0, 68));
    p.setPen(line);
    p.drawLine(QPointF(4, 14), QPointF(4, 82));
    p.drawLine(QPointF(68, 14), QPointF(68, 82));
    // Each ring is the lower half of the top ellipse. Qt angles are in sixteenths of a degree, so
    // this is a 180° arc starting at 180°, shifted down by 24, 46 and 68. The last ring traces the
    // bottom edge.
    for (int ring : {24, 46, 68})
        p.drawArc(top.translated(0, ring), 180 * 16, 180 * 16);
    // The lighter top ellipse is drawn last so it covers the upper ends of the side lines.
    p.setBrush(QColor(0xd8, 0xe6, 0xf6));
    p.drawEllipse(top);
    return picture;
}

} // namespace

Sjwh::Sjwh(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sjwh"));
    setWindowTitle(QStringLiteral("数据维护"));

    auto *picture = forms::named<QLabel>(QStringLiteral("picSjwh"), this);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    picture->setMinimumSize(120, 200);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(databasePicture());

    auto *checks = new QGridLayout;
    int i = 0;
    // The boxes fill two columns, row i / 2 and column i % 2. For example, the thirteenth group (i
    // = 12) goes to row 6, column 0.
    for (const TableGroup &group : tableGroups()) {
        auto *box = forms::named<QCheckBox>(QString::fromUtf8(group.control), QString::fromUtf8(group.caption), this);
        checks->addWidget(box, i / 2, i % 2);
        groups_.push_back(box);
        ++i;
    }
    // Compaction is no group of tables: it stands apart, under a line.
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // After the loop i is 13. The line therefore takes row 7 across both columns, and the
    // compaction box takes row 8.
    checks->addWidget(line, i / 2 + 1, 0, 1, 2);
    chkYssj_ = forms::named<QCheckBox>(QStringLiteral("chkYssj"), QStringLiteral("压缩数据"), this);
    checks->addWidget(chkYssj_, i / 2 + 2, 0);

    cmdClear_ = forms::named<QPushButton>(QStringLiteral("cmdSjwh(0)"), QStringLiteral("清空(&A)"), this);
    cmdExit_ = forms::named<QPushButton>(QStringLiteral("cmdSjwh(1)"), QStringLiteral("退出(&X)"), this);
    cmdClear_->setAutoDefault(false);
    cmdExit_->setDefault(true); // and the cancel button: Escape closes the dialog as well

    auto *right = new QVBoxLayout;
    right->addLayout(checks);
    right->addStretch();
    right->addLayout(forms::buttonRow({cmdClear_, cmdExit_}));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right);

    connect(cmdClear_, &QPushButton::clicked, this, &Sjwh::clear);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);
    forms::fixDialogSize(this);
}

void Sjwh::emptyTickedGroups()
{
    db::Database db = openMis();
    // All ticked groups go together or not at all: a failure half way must not leave, say, the
    // bill lines emptied under bill headers that are still there.
    db::Transaction transaction(db);
    // g indexes both groups_ and tableGroups(), which line up as built in the constructor.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (!groups_[g]->isChecked())
            continue;
        // Each table loses every row. An exception from any delete leaves the loop before commit()
        // is reached.
        for (const char *table : tableGroups()[g].tables)
            db.execute(QStringLiteral("delete from ") + QString::fromUtf8(table));
    }
    transaction.commit();
}

// Runs the emptying, then the compaction, then the log, in that order. The emptying is committed
// before compaction starts, so a failed compaction leaves the deleted rows gone. WriteLog is
// inside the try as well, so a db::Error from it also gets the warning and no success message.
void Sjwh::clear()
{
    try {
        ui::WaitCursor wait;
        emptyTickedGroups();
        // The compacted copy replaces the main database only once it is complete; a failure leaves
        // the file as it was.
        if (chkYssj_->isChecked())
            db::compactInPlace(misPath(), QStringLiteral("MisBAK"));
        WriteLog(QStringLiteral("数据维护！"));
    } catch (const db::Error &e) {
        // An in-use file gets its own message; any other db::Error shows its detail after the
        // general text.
        const QString text = e.isInUse()
            ? QStringLiteral("数据库正在被其它程序所使用，请稍候进行压缩操作！")
            : QStringLiteral("操作不能正常进行！\r\n\r\n错误信息") + e.detail();
        ui::message(this, text, sjwh::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::message(this, QStringLiteral("【Lumora管理系统】数据维护完毕！"), sjwh::Title, ui::Buttons::Ok, ui::Icon::Information);
}
