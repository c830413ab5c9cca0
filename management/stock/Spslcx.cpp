/*
 * A dialog that lists the goods categories with their stored retail and whole-package counts, and
 * shows the sums of those counts below the grid. On opening it loads the category table and adds
 * up the stored counts. The recount button rewrites every category's counts from the goods table
 * in one transaction, then shows totals taken straight from the goods table. A failed load leaves
 * zeros and hides the recount button; a failed recount is only reported.
 */
#include "management/stock/Spslcx.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/stock/StockPrintForm.h"
#include "platform/db/Error.h"
#include "platform/ui/Ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

// The title of every message box this dialog shows.
const QString kTitle = QStringLiteral("【商品数量查询】");

// A goods is a retail goods when it is its own stock unit, a whole-package goods when another
// goods holds its stock; a goods without a stock code is neither.
const QString kRetail = QStringLiteral("商品信息.编码 = 商品信息.库存编码");
const QString kPackage = QStringLiteral("商品信息.编码 <> 商品信息.库存编码");

QLineEdit *totalBox(const QString &name, QWidget *parent)
{
    auto *box = named<QLineEdit>(name, parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

Spslcx::Spslcx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Spslcx"));
    setWindowTitle(QStringLiteral("商品数量查询"));
    datPzlb_ = new forms::DataGrid(QStringLiteral("datPzlb"), QStringLiteral("grdPzlb"), this);
    datPzlb_->setColumns({QStringLiteral("编码"), QStringLiteral("类别名称"), QStringLiteral("零售"), QStringLiteral("整件")},
                         {QStringLiteral("编码"), QStringLiteral("    类 别 名 称"), QStringLiteral("零售"), QStringLiteral("整件")});
    txtLs_ = totalBox(QStringLiteral("txtLs"), this);
    txtZj_ = totalBox(QStringLiteral("txtZj"), this);
    cmdPzlb_ = named<QPushButton>(QStringLiteral("cmdPzlb"), QStringLiteral("重新统计(&T)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    // A focused button does not become the dialog's default for Enter.
    for (QPushButton *b : {cmdPzlb_, cmdExit})
        b->setAutoDefault(false);

    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(QStringLiteral("合计："), this), 0, 0);
    totals->addWidget(new QLabel(QStringLiteral("零售商品"), this), 0, 1);
    totals->addWidget(txtLs_, 0, 2);
    totals->addWidget(new QLabel(QStringLiteral("整件商品"), this), 0, 3);
    totals->addWidget(txtZj_, 0, 4);
    auto *layout = new QVBoxLayout(this);
    // Stretch 1 gives the grid all the spare height, so the totals row and the buttons keep their
    // size.
    layout->addWidget(datPzlb_->grid(), 1);
    layout->addLayout(totals);
    layout->addLayout(forms::buttonRow({cmdPzlb_, cmdExit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(520, 420);

    connect(cmdPzlb_, &QPushButton::clicked, this, &Spslcx::recount);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // A database error from either opening the grid or summing its counts ends up in the catch
    // below.
    try {
        datPzlb_->open(QStringLiteral("select * from 品种类别 order by 编码"));
        showStoredTotals();
    } catch (const db::Error &e) {
        // The form opens empty, with nothing to count.
        ui::message(this, stock::queryFailureText(e.number(), e.message()), kTitle, ui::Buttons::Ok, ui::Icon::Information);
        txtLs_->setText(QStringLiteral("0"));
        txtZj_->setText(QStringLiteral("0"));
        cmdPzlb_->hide();
    }
}

void Spslcx::showStoredTotals()
{
    db::Recordset &categories = datPzlb_->recordset();
    // With no category there is nothing to recount, so the button goes and both totals show 0.
    if (categories.recordCount() == 0) {
        cmdPzlb_->hide();
        txtLs_->setText(QStringLiteral("0"));
        txtZj_->setText(QStringLiteral("0"));
        return;
    }
    // A category never counted yet holds no count: it adds nothing.
    std::int64_t retail = 0;
    std::int64_t packages = 0;
    // For example, two categories holding 3/1 and 5/0 give a retail total of 8 and a package total
    // of 1.
    for (categories.moveFirst(); !categories.eof(); categories.moveNext()) {
        retail += categories.value(QStringLiteral("零售")).toInt();
        packages += categories.value(QStringLiteral("整件")).toInt();
    }
    // Moves back to the first record so the grid's current row does not rest past the end.
    categories.moveFirst();
    txtLs_->setText(QString::number(retail));
    txtZj_->setText(QString::number(packages));
}

void Spslcx::recount()
{
    db::Database &mis = datPzlb_->database();
    try {
        // Every category's two counts in one statement and one transaction: a recount that fails
        // leaves the stored counts as they were.
        db::Transaction transaction(mis);
        // The placeholders %1 and %2 take the retail and package conditions. For example, goods A
        // and B of one category, both with 库存编码 A, give that category 零售 1 and 整件 1.
        mis.execute(QStringLiteral("update 品种类别 set 零售 = (select count(*) from 商品信息 where %1 and 商品信息.品种类别 = 品种类别.编码), "
                                   "整件 = (select count(*) from 商品信息 where %2 and 商品信息.品种类别 = 品种类别.编码)")
                        .arg(kRetail, kPackage));
        // Read on the same connection before the commit, so the totals come from the same state as
        // the counts just written.
        const std::int64_t retail = mis.scalar(QStringLiteral("select count(*) from 商品信息 where ") + kRetail).toInt();
        const std::int64_t packages = mis.scalar(QStringLiteral("select count(*) from 商品信息 where ") + kPackage).toInt();
        transaction.commit();
        // The totals count every goods, those of a category the table lacks as well.
        txtLs_->setText(QString::number(retail));
        txtZj_->setText(QString::number(packages));
        // The totals and the grid change only after the commit has succeeded, so a failed update
        // leaves both as they were shown.
        datPzlb_->recordset().requery();
        datPzlb_->refresh();
    } catch (const db::Error &e) {
        // A failed recount is only reported, and the values on screen stay as they were.
        ui::message(this, QStringLiteral("未知错误！\r\n\r\n错误信息") + db::errorDetail(e.number(), e.message()), kTitle,
                    ui::Buttons::Ok, ui::Icon::Warning);
    }
}
