/*
 * Builds the goods picker frame and runs its queries. fillCategories fills the category box from
 * 品种类别. popUp lists the goods under source_.allFilter, and query narrows source_.queryFilter by
 * the chosen category and name. load assembles the statement and opens the grid, and pick emits
 * the current row's 编码. The frame starts hidden; only popUp shows it.
 */
#include "management/stock/GoodsBrowser.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/LikePattern.h"
#include "management/forms/RecordEditor.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace stock {

using forms::named;

GoodsBrowser::GoodsBrowser(const Source &source, const QStringList &fields, const QStringList &captions, QWidget *form)
    : QFrame(form), source_(source)
{
    setObjectName(QStringLiteral("fraSpxx"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    cboPzlb_ = named<QComboBox>(QStringLiteral("cboPzlb"), this);
    txtPm_ = named<QLineEdit>(QStringLiteral("txtPm"), this);
    // With autoDefault off, Enter in the boxes presses no button. The EnterChain below routes
    // Enter instead.
    const auto button = [this](int index, const QString &caption) {
        auto *b = named<QPushButton>(QStringLiteral("cmdQuery(%1)").arg(index), caption, this);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *find = button(0, QStringLiteral("查询(&Q)"));
    QPushButton *close = button(1, QStringLiteral("关闭(&X)"));
    cmdOk_ = button(2, QStringLiteral("确定(&O)"));
    list_ = new forms::DataGrid(QStringLiteral("datSpxx"), QStringLiteral("grdSpxx"), this);
    list_->setColumns(fields, captions);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("品种类别"), this), 0, 0);
    layout->addWidget(cboPzlb_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("品名"), this), 1, 0);
    layout->addWidget(txtPm_, 1, 1);
    layout->addWidget(find, 1, 2);
    layout->addWidget(list_->grid(), 2, 0, 1, 3);
    layout->addLayout(forms::buttonRow({cmdOk_, close}), 3, 0, 1, 3);
    // Row 2, the grid, takes any extra height as the frame grows.
    layout->setRowStretch(2, 1);
    resize(520, 320);
    hide();

    // Enter in the category box goes to the name box, in the name box to 查询, where it searches.
    (new helpers::EnterChain(this))->add(cboPzlb_).add(txtPm_).finishOn(find);
    connect(find, &QPushButton::clicked, this, &GoodsBrowser::query);
    connect(cmdOk_, &QPushButton::clicked, this, &GoodsBrowser::pick);
    connect(close, &QPushButton::clicked, this, &GoodsBrowser::closed);
    forms::onRowChosen(list_->grid(), [this] { pick(); });
}

void GoodsBrowser::fillCategories(db::Database &db, const QString &separator)
{
    cboPzlb_->clear();
    // Index 0 is the all-categories item; query adds no category condition for it.
    cboPzlb_->addItem(QStringLiteral("所有品种类别"));
    for (db::Recordset rs = db.openRecordset(QStringLiteral("select 编码,类别名称 from 品种类别 order by 编码")); !rs.eof();
         rs.moveNext())
        cboPzlb_->addItem(rs.value(QStringLiteral("编码")).toString() + separator
                          + rs.value(QStringLiteral("类别名称")).toString());
    cboPzlb_->setCurrentIndex(0);
}

void GoodsBrowser::popUp()
{
    cboPzlb_->setCurrentIndex(0);
    txtPm_->clear();
    // popUp lists with allFilter and no parameters, not queryFilter. Its first list can therefore
    // differ from what 查询 shows with both boxes empty.
    load(source_.allFilter, {});
    forms::popUpInside(this);
    list_->grid()->setFocus();
}

void GoodsBrowser::dismiss()
{
    hide();
    list_->close();
}

void GoodsBrowser::query()
{
    QString filter = source_.queryFilter;
    db::Params params;
    const auto narrow = [&filter](const QString &condition) {
        // Conditions are joined with " and ". For example, queryFilter "商品信息.编码=库存编码" with both
        // boxes filled becomes "商品信息.编码=库存编码 and 品种类别 = ? and 品名2 like ?".
        filter += filter.isEmpty() ? condition : QStringLiteral(" and ") + condition;
    };
    if (cboPzlb_->currentIndex() > 0) {
        narrow(QStringLiteral("品种类别 = ?"));
        // The code is read back as the item's first two characters, e.g. "01" from "01 食品" when
        // the separator is a space. Parameters are pushed in the same order as their placeholders.
        params.push_back(cboPzlb_->currentText().left(2));
    }
    const QString name = txtPm_->text().trimmed();
    if (!name.isEmpty()) {
        narrow(QStringLiteral("品名2 like ?"));
        // The name is bound as a parameter, wrapped by likeContaining into a contains-match
        // pattern.
        params.push_back(db::likeContaining(name));
    }
    load(filter, params);
    list_->grid()->setFocus();
}

void GoodsBrowser::load(const QString &filter, const db::Params &params)
{
    QString sql = source_.select;
    // An empty filter adds no where clause, so an allFilter of "" lists every row of the select.
    if (!filter.isEmpty())
        sql += QStringLiteral(" where ") + filter;
    sql += QStringLiteral(" order by 编码");
    try {
        list_->open(sql, params);
    } catch (const db::Error &e) {
        // The grid is closed so no rows from an earlier read remain, and the box is shown on the
        // form that holds the frame.
        list_->close();
        ui::message(parentWidget(), forms::maintenanceErrorText(e), ui::boxTitle(QStringLiteral("商品浏览查询")),
                    ui::Buttons::Ok, ui::Icon::Information);
    }
    // 确定 is enabled only while the read left a current row, so an empty or failed list offers
    // nothing to pick.
    cmdOk_->setEnabled(list_->hasCurrentRow());
}

void GoodsBrowser::pick()
{
    // This also covers Enter or a double-click on an empty grid.
    if (!list_->hasCurrentRow())
        return;
    emit picked(list_->recordset().value(QStringLiteral("编码")).toString());
}

} // namespace stock
