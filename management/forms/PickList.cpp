/*
 * A pop-up pick list that lives inside a form as a raised frame, hidden until popUp shows it. load
 * builds its query from the select text, an optional like-filter on the search column and an order
 * by 编码, and gives it to the DataGrid. It enables 确定 only when rows came back. 查询, 确定, a
 * double-click or Enter on the grid all end in signals that the form handles. picked is emitted
 * only while the grid has a current row.
 */
#include "management/forms/PickList.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/LikePattern.h"
#include "management/forms/RecordEditor.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace forms {

PickList::PickList(const Names &names, const QString &select, const QString &searchColumn, const QStringList &captions,
                   QWidget *form)
    : QFrame(form), select_(select), searchColumn_(searchColumn), errorTitle_(names.errorTitle)
{
    setObjectName(names.frame);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    search_ = named<QLineEdit>(names.search, this);
    auto *label = new QLabel(names.label, this);
    label->setBuddy(search_);
    const auto button = [&](int index, const QString &caption) {
        auto *b = named<QPushButton>(QStringLiteral("%1(%2)").arg(names.buttons).arg(index), caption, this);
        b->setAutoDefault(false);
        return b;
    };
    cmdFind_ = button(names.findIndex, names.findCaption);
    cmdClose_ = button(names.closeIndex, names.closeCaption);
    cmdOk_ = button(names.okIndex, names.okCaption);
    list_ = new DataGrid(names.data, names.grid, this);
    // The column list is the second space-separated word of the select. "select 编码,供应商名称 from
    // 供应商信息" gives 编码 and 供应商名称, so the column list must contain no spaces.
    const QStringList columns = select.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(','));
    list_->setColumns(columns, captions);
    // The grid is reparented to the frame so it pops up and hides with it.
    list_->grid()->setParent(this);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(search_, 1);
    top->addWidget(cmdFind_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_->grid(), 1);
    layout->addLayout(buttonRow({cmdOk_, cmdClose_}));
    // A starting size only; popUpInside sizes it against the form when it is shown.
    resize(420, 300);
    hide();

    // Enter in the search box moves to 查询, where Enter searches.
    (new helpers::EnterChain(this))->add(search_).finishOn(cmdFind_);
    // searched is emitted even when load fails, after the focus has gone to the grid.
    connect(cmdFind_, &QPushButton::clicked, this, [this] {
        load(search_->text().trimmed());
        list_->grid()->setFocus();
        emit searched();
    });
    connect(cmdOk_, &QPushButton::clicked, this, &PickList::pick);
    connect(cmdClose_, &QPushButton::clicked, this, &PickList::closed);
    connect(list_->grid(), &QTableView::doubleClicked, this, &PickList::pick);
    // The filter catches Enter on the grid, which otherwise would not pick a row.
    list_->grid()->installEventFilter(this);
}

bool PickList::load(const QString &search)
{
    // With select "select 编码,名称 from T", searchColumn 名称 and search "ab", the query becomes
    // "select 编码,名称 from T where 名称 like ? order by 编码", with one parameter built from "ab".
    QString sql = select_ + QLatin1Char(' ');
    db::Params params;
    if (!search.isEmpty()) {
        sql += QStringLiteral("where ") + searchColumn_ + QStringLiteral(" like ? ");
        params.push_back(db::likeContaining(search));
    }
    sql += QStringLiteral("order by 编码");
    try {
        list_->open(sql, params);
    } catch (const db::Error &e) {
        // On failure the list is emptied and 确定 disabled, so nothing stale can be picked; the
        // message is shown over the form.
        release();
        cmdOk_->setEnabled(false);
        ui::message(parentWidget(), maintenanceErrorText(e), ui::boxTitle(errorTitle_), ui::Buttons::Ok,
                    ui::Icon::Information);
        return false;
    }
    cmdOk_->setEnabled(!list_->isEmpty());
    return true;
}

void PickList::release() { list_->close(); }

void PickList::popUp()
{
    // Only the box is emptied; the list keeps the rows of the last load until 查询 runs again.
    search_->clear();
    popUpInside(this);
    list_->grid()->setFocus();
}

void PickList::pick()
{
    // With no current row, 确定 and Enter do nothing.
    if (!list_->hasCurrentRow())
        return;
    emit picked();
}

bool PickList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_->grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter pick, and the event is consumed so neither
        // the grid nor the dialog also acts on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace forms
