/*
 * Holds the frame that lists several matching goods. The constructor builds the grid and the 确定/关闭
 * buttons and hides the frame. showRows opens a query into the grid and shows the frame on top,
 * with focus on the grid. pick emits the current row's 编码, and dismiss hides the frame and closes
 * the grid.
 */
#include "management/stock/GoodsMatches.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

using forms::named;

GoodsMatches::GoodsMatches(const QStringList &fields, const QStringList &captions, QWidget *form) : QFrame(form)
{
    setObjectName(QStringLiteral("fraTm"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    list_ = new forms::DataGrid(QStringLiteral("datTm"), QStringLiteral("grdTm"), this);
    list_->setColumns(fields, captions);
    auto *ok = named<QPushButton>(QStringLiteral("cmdTm(0)"), QStringLiteral("确定(&O)"), this);
    auto *close = named<QPushButton>(QStringLiteral("cmdTm(1)"), QStringLiteral("关闭(&X)"), this);
    // Neither button is an auto-default, so Enter in the grid doesn't press one.
    for (QPushButton *b : {ok, close})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_->grid(), 1);
    layout->addLayout(forms::buttonRow({ok, close}));
    resize(460, 220);
    hide();

    connect(ok, &QPushButton::clicked, this, &GoodsMatches::pick);
    connect(close, &QPushButton::clicked, this, &GoodsMatches::closed);
    forms::onRowChosen(list_->grid(), [this] { pick(); });
}

void GoodsMatches::showRows(const QString &sql, const db::Params &params)
{
    // The query opens first, so if it throws, the frame is never raised or shown.
    list_->open(sql, params);
    // raise brings the frame above its sibling widgets on the form before it appears.
    raise();
    show();
    list_->grid()->setFocus();
}

void GoodsMatches::dismiss()
{
    hide();
    list_->close();
}

void GoodsMatches::pick()
{
    // With no current row, nothing is emitted.
    if (!list_->hasCurrentRow())
        return;
    emit picked(list_->recordset().value(QStringLiteral("编码")).toString());
}

} // namespace stock
