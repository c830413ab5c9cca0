/*
 * Print form of the shortage query, laid out on three tabs: goods short of stock (datSpxx_), an
 * attachment list stored in 商品缺货附表 (datFb_), and the report preview that holds the control.
 * handOver reads both lists, decides which buttons show, and opens the one template with the main
 * connection. The preview buttons then load either list's statement into the control. 转附表 copies
 * the current shortage row into the attachment; its rows can be voided one at a time or all
 * together. Database write failures are reported through tellWriteFailure.
 */
#include "management/stock/Kcqhcx2.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/reports/ReportHandOver.h"
#include "management/stock/Kcqhcx.h"
#include "management/stock/LimitQuery.h"
#include "platform/com/ControlHost.h"
#include "platform/db/RecordEdit.h"
#include "platform/ui/Ui.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kCode = QStringLiteral("编码");

// The columns both lists show: the shortage statement and the attachment table name them alike.
const QStringList kFields = {QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"),
                             QStringLiteral("最高补货量"), QStringLiteral("最低补货量"), QStringLiteral("正常补货量")};
// Matched to kFields by position.
const QStringList kCaptions = {QStringLiteral("编  码"), QStringLiteral("    品    名"), QStringLiteral("规格"),
                               QStringLiteral("单位"), QStringLiteral("最高补货量"), QStringLiteral("最低补货量"),
                               QStringLiteral("正常补货量")};

forms::DataGrid *shortageGrid(const QString &control, const QString &grid, QWidget *form)
{
    auto *list = new forms::DataGrid(control, grid, form);
    list->setColumns(kFields, kCaptions);
    // Columns 4 to 6 are the three 补货量 quantities and use the standard number format; columns 0 to
    // 3 are left as they are.
    for (int column = 4; column < 7; ++column)
        list->setColumnFormat(column, forms::ColumnFormat::Standard);
    return list;
}

// A tab page with an optional grid, which takes the extra height, above a row of buttons. The
// preview tab passes no grid; placeControl adds the control to it later.
QWidget *tab(QWidget *grid, std::initializer_list<QWidget *> buttons)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    if (grid)
        layout->addWidget(grid, 1);
    layout->addLayout(forms::buttonRow(buttons));
    return page;
}

} // namespace

Kcqhcx2::Kcqhcx2(Kcqhcx &criteria)
    : StockPrintForm(QStringLiteral("Kcqhcx2"), QStringLiteral("库存缺货信息"), QStringLiteral("cmdSpxx(6)"),
                     QStringLiteral("cmdSpxx(5)"), &criteria),
      criteria_(criteria)
{
    // Index i becomes button cmdSpxx(i): preview shortage, copy to attachment, preview attachment,
    // void one row, void all. cmdSpxx(5) and (6) are the buttons passed to the base form.
    const QString captions[5] = {QStringLiteral("报表预览"), QStringLiteral("转附表(&Z)"), QStringLiteral("报表预览"),
                                 QStringLiteral("单品作废(&E)"), QStringLiteral("全部作废(&D)")};
    for (int i = 0; i < 5; ++i)
        cmdSpxx_[i] = forms::arrayButton(QStringLiteral("cmdSpxx"), i, captions[i], this);
    datSpxx_ = shortageGrid(QStringLiteral("datSpxx"), QStringLiteral("grdSpxx"), this);
    datFb_ = shortageGrid(QStringLiteral("datFb"), QStringLiteral("grdFb"), this);

    // 打印(&P) lies on the report's tab; 退出(&X) stays under the tabs.
    for (int i = 0; i < formLayout()->count(); ++i)
        if (QLayout *row = formLayout()->itemAt(i)->layout())
            row->removeWidget(printButton());
    tabBb_ = forms::named<QTabWidget>(QStringLiteral("tabBb"), this);
    tabBb_->addTab(tab(datSpxx_->grid(), {cmdSpxx_[0], cmdSpxx_[1]}), QStringLiteral("库存信息"));
    tabBb_->addTab(tab(datFb_->grid(), {cmdSpxx_[2], cmdSpxx_[3], cmdSpxx_[4]}), QStringLiteral("附表信息"));
    // Starts with only the print button. placeControl inserts the control above it.
    previewTab_ = tab(nullptr, {printButton()});
    tabBb_->addTab(previewTab_, QStringLiteral("报表预览"));
    // The tabs go first in the form's layout, with stretch 1, above the button row the base form
    // laid out.
    formLayout()->insertWidget(0, tabBb_, 1);

    // Uses the condition_ saved by the last handOver, so the preview matches the rows that
    // handOver listed.
    connect(cmdSpxx_[0], &QPushButton::clicked, this, [this] { preview(stock::shortageReportSelect(condition_)); });
    connect(cmdSpxx_[1], &QPushButton::clicked, this, &Kcqhcx2::toAttachment);
    connect(cmdSpxx_[2], &QPushButton::clicked, this, [this] {
        preview(QStringLiteral("select * from 商品缺货附表 order by 编码"));
        datFb_->grid()->setFocus();
    });
    connect(cmdSpxx_[3], &QPushButton::clicked, this, &Kcqhcx2::voidAttachmentRow);
    connect(cmdSpxx_[4], &QPushButton::clicked, this, &Kcqhcx2::voidAttachment);
}

void Kcqhcx2::placeControl(com::ControlHost *control)
{
    // The cast holds because tab() gave the page a QVBoxLayout. The control goes at index 0, above
    // the print button, with stretch 1.
    static_cast<QVBoxLayout *>(previewTab_->layout())->insertWidget(0, control, 1);
}

void Kcqhcx2::handOver(reports::ReportHandOver &handOver)
{
    // The attachment is reread on every handOver, and its buttons show only when it has rows.
    datFb_->open(QStringLiteral("select * from 商品缺货附表 order by 编码"));
    showAttachmentButtons(!datFb_->isEmpty());
    // Kept so later previews reuse the same condition; its parameters are bound separately through
    // params().
    condition_ = stock::shortageCondition(criteria_.criteria());
    datSpxx_->open(stock::shortageSelect(condition_), condition_.params());
    const bool shortage = !datSpxx_->isEmpty();
    // Both preview and 转附表 are hidden when no goods are short.
    cmdSpxx_[0]->setVisible(shortage);
    cmdSpxx_[1]->setVisible(shortage);
    // One template for both lists: they have the same columns.
    handOver.openTemplate(QStringLiteral("库存缺货明细表.vO"));
    handOver.setConnection(reports::misConnectionString());
}

void Kcqhcx2::preview(const QString &select)
{
    reports::ReportHandOver handOver(*control());
    handOver.setSelect(select);
    handOver.setHeadings(reports::Headings::current());
    expectLoad();
    handOver.startLoad();
    // Switches to the preview tab right after the load starts, without waiting for it to finish.
    tabBb_->setCurrentWidget(previewTab_);
}

void Kcqhcx2::toAttachment()
{
    if (!datSpxx_->hasCurrentRow())
        return;
    const db::Recordset &shortage = datSpxx_->recordset();
    db::Recordset &attachment = datFb_->recordset();
    const QString code = shortage.value(kCode).toString();
    try {
        // Checks the rows the list already holds. A row another station has added since the list
        // was read shows up as DuplicateKey below.
        if (attachment.findFirst(QStringLiteral("编码 = ?"), {code})) {
            ui::message(this, QStringLiteral("该商品已转入附表信息。"), QStringLiteral("Lumora管理系统"));
            return;
        }
        db::RecordEdit row(attachment, db::RecordEdit::AddNew);
        // Copies fields by name, including 条码, which the grid doesn't show. The row is written at
        // update.
        for (const char *field : {"编码", "条码", "品名2", "规格", "单位", "最高补货量", "最低补货量", "正常补货量"})
            attachment.setValue(QString::fromUtf8(field), shortage.value(QString::fromUtf8(field)));
        row.update();
        attachment.moveLast();
    } catch (const db::Error &e) {
        // Another station has put the goods in the list meanwhile.
        if (e.number() == db::jet::DuplicateKey) {
            // Rereads the list so it shows the row the other station wrote.
            datFb_->refresh();
            ui::message(this, QStringLiteral("该商品已转入附表信息。"), QStringLiteral("Lumora管理系统"));
        } else {
            tellWriteFailure(e);
        }
        return;
    }
    // After a copy the attachment holds at least one row, so its buttons show.
    showAttachmentButtons(true);
}

void Kcqhcx2::voidAttachmentRow()
{
    // With no current row nothing is deleted, but the buttons and focus are still updated.
    if (datFb_->hasCurrentRow()) {
        try {
            datFb_->removeCurrentRow();
        } catch (const db::Error &e) {
            tellWriteFailure(e);
        }
    }
    // Removing the last row hides the attachment's three buttons.
    showAttachmentButtons(!datFb_->isEmpty());
    datFb_->grid()->setFocus();
}

void Kcqhcx2::voidAttachment()
{
    // The rows the list shows, in one transaction: all of them go or none.
    try {
        db::Recordset &attachment = datFb_->recordset();
        QStringList codes;
        // Codes are collected first, then deleted by statement, so the recordset isn't walked
        // while its rows go. Rows another station added after the read are left in place.
        for (attachment.moveFirst(); !attachment.eof(); attachment.moveNext())
            codes << attachment.value(kCode).toString();
        db::Database &mis = datFb_->database();
        db::Transaction transaction(mis);
        for (const QString &code : std::as_const(codes))
            mis.execute(QStringLiteral("delete from 商品缺货附表 where 编码 = ?"), {code});
        // Commit is reached only after every delete has run without throwing.
        transaction.commit();
        // Rereads the rows from the database, then refreshes the grid to show them.
        attachment.requery();
        datFb_->refresh();
    } catch (const db::Error &e) {
        tellWriteFailure(e);
    }
    showAttachmentButtons(!datFb_->isEmpty());
    datFb_->grid()->setFocus();
}

void Kcqhcx2::showAttachmentButtons(bool shown)
{
    // Indices 2 to 4 are the attachment tab's buttons; 0 and 1 are set in handOver.
    for (int i = 2; i < 5; ++i)
        cmdSpxx_[i]->setVisible(shown);
}

// Passes the database error's number and message to the base form's tellFailure.
void Kcqhcx2::tellWriteFailure(const db::Error &error) { tellFailure(error.number(), error.message()); }
