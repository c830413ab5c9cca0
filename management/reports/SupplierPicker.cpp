/*
 * Builds the supplier condition on a host form and runs its pop-up frame. open() shows the frame,
 * and search() re-reads the grid filtered by name, or lists every supplier when nothing is typed.
 * choose() copies the current row's name into txtGys, reloads the full list and moves its current
 * row back to the chosen code. dismiss() clears the name. supplierCode() reads the code from the
 * grid's current row, so it relies on choose() leaving that row in place.
 */
#include "management/reports/SupplierPicker.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/LikePattern.h"
#include "platform/db/Recordset.h"
#include "shared/Decorations.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using forms::named;

namespace reports {

namespace {

// The unfiltered list, opened at construction, on an empty search and by showAll().
const QString kAllSuppliers = QStringLiteral("select 编码,供应商名称 from 供应商信息 order by 编码");

} // namespace

SupplierPicker::SupplierPicker(QWidget *form, int frameLeftTwips, int frameTopTwips) : QObject(form), form_(form)
{
    txtGys_ = named<QLineEdit>(QStringLiteral("txtGys"), form);
    // Only choose() fills the name and only dismiss() clears it.
    txtGys_->setReadOnly(true);
    cmdGys_ = named<QPushButton>(QStringLiteral("cmdGys"), QStringLiteral("…"), form);
    cmdGys_->setAutoDefault(false);

    fraGys_ = named<QFrame>(QStringLiteral("fraGys"), form);
    fraGys_->setFrameShape(QFrame::Panel);
    fraGys_->setFrameShadow(QFrame::Raised);
    // A filled background lets the frame cover the fields it pops up over.
    fraGys_->setAutoFillBackground(true);
    txtCx_ = named<QLineEdit>(QStringLiteral("txtCx"), fraGys_);
    datGys_ = new forms::DataGrid(QStringLiteral("datGys"), QStringLiteral("grdGys"), fraGys_);
    datGys_->setColumns({QStringLiteral("编码"), QStringLiteral("供应商名称")},
                        {QStringLiteral("编码"), QStringLiteral("供应商名称")});
    QPushButton *buttons[3];
    const QString captions[3] = {QStringLiteral("查询"), QStringLiteral("确定"), QStringLiteral("退出")};
    for (int i = 0; i < 3; ++i)
        buttons[i] = forms::arrayButton(QStringLiteral("cmdCx"), i, captions[i], fraGys_);

    auto *layout = new QGridLayout(fraGys_);
    layout->addWidget(new QLabel(QStringLiteral("供应商名称"), fraGys_), 0, 0);
    layout->addWidget(txtCx_, 0, 1, 1, 2);
    layout->addWidget(datGys_->grid(), 1, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(buttons[i], 2, i);
    fraGys_->resize(360, 260);
    // The frame's place is given in twips and converted against the form; its size is fixed in
    // pixels.
    fraGys_->move(helpers::TwipsToPixels(frameLeftTwips, form), helpers::TwipsToPixels(frameTopTwips, form));
    fraGys_->hide();

    connect(cmdGys_, &QPushButton::clicked, this, &SupplierPicker::open);
    connect(buttons[0], &QPushButton::clicked, this, &SupplierPicker::search);
    connect(buttons[1], &QPushButton::clicked, this, &SupplierPicker::choose);
    connect(buttons[2], &QPushButton::clicked, this, &SupplierPicker::dismiss);
    // Enter or a double click on a row works like 确定.
    forms::onRowChosen(datGys_->grid(), [this] { choose(); });

    // Throws db::Error when the main database cannot be read, so the picker is never built without
    // its list.
    datGys_->open(kAllSuppliers);
}

QString SupplierPicker::supplierCode() const
{
    // An empty name means no supplier even when the grid still has a current row, as after
    // dismiss().
    if (txtGys_->text().isEmpty() || !datGys_->hasCurrentRow())
        return {};
    return datGys_->recordset().value(QStringLiteral("编码")).toString();
}

void SupplierPicker::open()
{
    forms::popUpInside(fraGys_);
    if (searchFirst_)
        txtCx_->setFocus();
    else
        datGys_->grid()->setFocus();
}

void SupplierPicker::search()
{
    const QString typed = txtCx_->text().trimmed();
    // A search with nothing typed reloads every supplier; otherwise the name must contain the
    // typed text.
    if (typed.isEmpty())
        datGys_->open(kAllSuppliers);
    else
        datGys_->open(QStringLiteral("select 编码,供应商名称 from 供应商信息 where 供应商名称 like ? order by 编码"),
                      {db::likeContaining(typed)});
    // The search box is cleared after each search, so it no longer shows the text the grid was
    // filtered by.
    txtCx_->clear();
}

void SupplierPicker::choose()
{
    if (!datGys_->hasCurrentRow()) {
        // With no current row the frame stays open and only the search text is cleared.
        txtCx_->clear();
        return;
    }
    const db::Recordset &rs = datGys_->recordset();
    const QString code = rs.value(QStringLiteral("编码")).toString();
    txtGys_->setText(rs.value(QStringLiteral("供应商名称")).toString());
    // Reloading the full list loses the current row, so findFirst() puts it back on the chosen
    // code for supplierCode().
    showAll();
    datGys_->recordset().findFirst(QStringLiteral("编码 = ?"), {code});
    close();
}

void SupplierPicker::dismiss()
{
    // With the name cleared, supplierCode() returns empty.
    txtGys_->clear();
    showAll();
    close();
}

void SupplierPicker::close()
{
    txtCx_->clear();
    fraGys_->hide();
    // next_ is a QPointer, so it is null if it was never set or its widget has been destroyed.
    if (next_)
        next_->setFocus();
}

void SupplierPicker::showAll() { datGys_->open(kAllSuppliers); }

} // namespace reports
