/*
 * Looks up customer accounts by outside code as the code is typed and lists them with the amount
 * charged to them. From the chosen row it opens Khqkcx2 as a modal dialog, and when that dialog
 * closes the list is read again. The detail button shows only while the last search found rows.
 */
#include "management/reports/Khqkcx.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "management/reports/Khqkcx2.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/KeyFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

// Ends in a space so a where or order by clause can follow.
const QString kColumns = QStringLiteral("select 外码,帐号,客户名称,挂帐金额 from 客户帐卡 ");

} // namespace

Khqkcx::Khqkcx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Khqkcx"));
    setWindowTitle(QStringLiteral("客户欠款明细"));
    txtWm_ = named<QLineEdit>(QStringLiteral("txtWm"), this);
    // Letters typed into the code box become capitals.
    helpers::KeyFilter::install(txtWm_, helpers::KeyFilter::Upper);
    datKhxx_ = new forms::DataGrid(QStringLiteral("datKhxx"), QStringLiteral("grdKhxx"), this);
    datKhxx_->setColumns({QStringLiteral("外码"), QStringLiteral("帐号"), QStringLiteral("客户名称"), QStringLiteral("挂帐金额")},
                         {QStringLiteral("外码"), QStringLiteral("帐号"), QStringLiteral("客户名称"), QStringLiteral("挂帐金额")});
    datKhxx_->setColumnFormat(3, forms::ColumnFormat::Standard);
    cmdDetail_ = forms::arrayButton(QStringLiteral("cmdCx"), 0, QStringLiteral("明细(&L)"), this);
    auto *exit = forms::arrayButton(QStringLiteral("cmdCx"), 1, QStringLiteral("退出(&X)"), this);
    // Hidden until a search finds at least one customer.
    cmdDetail_->hide();

    auto *prompt = new QHBoxLayout;
    prompt->addWidget(new QLabel(QStringLiteral("请输入客户外码        [*]所有客户"), this));
    prompt->addWidget(txtWm_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(prompt);
    layout->addWidget(datKhxx_->grid(), 1);
    layout->addLayout(forms::buttonRow({cmdDetail_, exit}));
    resize(560, 420);

    // Every change of the text runs a new search, with no confirm step.
    connect(txtWm_, &QLineEdit::textChanged, this, &Khqkcx::listCustomers);
    connect(cmdDetail_, &QPushButton::clicked, this, &Khqkcx::showBills);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    forms::onRowChosen(datKhxx_->grid(), [this] { showBills(); });

    // Opened here on the same columns with an empty code bound, before anything is typed.
    datKhxx_->open(kColumns + QStringLiteral("where 外码 = ?"), {QString()});
}

void Khqkcx::listCustomers()
{
    const QString code = txtWm_->text();
    try {
        // Only a lone "*" lists every account; any other text, the empty text too, must equal 外码
        // exactly.
        if (code == QLatin1String("*"))
            datKhxx_->open(kColumns + QStringLiteral("order by 外码,帐号"));
        else
            datKhxx_->open(kColumns + QStringLiteral("where 外码 = ? order by 外码,帐号"), {code});
    } catch (const db::Error &e) {
        // On an error the grid and the detail button keep the state they had before the search.
        forms::showError(this, e);
        return;
    }
    const bool found = !datKhxx_->isEmpty();
    cmdDetail_->setVisible(found);
    if (found)
        datKhxx_->grid()->setFocus();
}

void Khqkcx::showBills()
{
    // Focus returns to the grid even when there is no current row and nothing opens.
    datKhxx_->grid()->setFocus();
    if (!datKhxx_->hasCurrentRow())
        return;
    const db::Recordset &customer = datKhxx_->recordset();
    // The dialog lives on the stack and takes the account and name of the current row.
    Khqkcx2 bills(customer.value(QStringLiteral("帐号")).toString(), customer.value(QStringLiteral("客户名称")).toString(), this);
    // When loading fails, no dialog is shown and the list is not read again.
    if (!bills.load())
        return;
    ui::runModal(&bills);
    // What the settlements took off the customer's amount shows in the list.
    datKhxx_->refresh();
}
