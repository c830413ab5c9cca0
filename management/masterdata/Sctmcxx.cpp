/*
 * Builds the criteria dialog and hands its values to the scale transfer form. The frame holds the
 * weighed tick, a category list, a code range and a read-only supplier box that only the supplier
 * pop-up fills. 确定 builds a ScaleCriteria from these and runs the transfer form modally. supplier_
 * holds the supplier's code while the box shows its name: picking a supplier sets both, and
 * closing the pop-up without a pick clears both. Either way, the pop-up is hidden and reloaded.
 */
#include "management/masterdata/Sctmcxx.h"

#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/PickList.h"
#include "management/masterdata/Sctmcxx2.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using forms::named;

namespace {


} // namespace

Sctmcxx::Sctmcxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sctmcxx"));
    setWindowTitle(QStringLiteral("生成条码称信息"));

    auto *A = named<QFrame>(QStringLiteral("A"), this);
    auto *B = named<QFrame>(QStringLiteral("B"), this);
    chkCz_ = named<QCheckBox>(QStringLiteral("chkCz"), QStringLiteral("称重商品"), A);
    cboPzlb_ = named<QComboBox>(QStringLiteral("cboPzlb"), A);
    txtBmBegin_ = named<QLineEdit>(QStringLiteral("txtBmBegin"), A);
    txtBmEnd_ = named<QLineEdit>(QStringLiteral("txtBmEnd"), A);
    txtGys_ = named<QLineEdit>(QStringLiteral("txtGys"), A);
    // The supplier box takes no typing; its text changes only through the pop-up.
    txtGys_->setReadOnly(true);
    txtGys_->setEnabled(false);
    auto *cmdGys = named<QPushButton>(QStringLiteral("cmdGys"), QStringLiteral("…"), A);
    cmdOk_ = named<QPushButton>(QStringLiteral("cmdSpxx(0)"), QStringLiteral("确定(&O)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdSpxx(1)"), QStringLiteral("退出(&X)"), this);
    // No button becomes the default on focus, so Enter in a box is left to the Enter chain instead
    // of pressing a button.
    for (QPushButton *b : {cmdGys, cmdOk_, cmdExit})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(A);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(chkCz_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("品种类别"), A), 1, 0);
    grid->addWidget(cboPzlb_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("品种编码"), A), 2, 0);
    grid->addWidget(txtBmBegin_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), A), 2, 2);
    grid->addWidget(txtBmEnd_, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("供 应 商"), A), 3, 0);
    auto *supplier = new QHBoxLayout;
    supplier->addWidget(txtGys_, 1);
    supplier->addWidget(cmdGys);
    grid->addLayout(supplier, 3, 1, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(A);
    layout->addLayout(forms::buttonRow({cmdOk_, cmdExit}));
    helpers::EtchFrame(A, B);
    setFont(QFont(QStringLiteral("宋体"), 12));
    forms::fixDialogSize(this);

    forms::PickList::Names names{QStringLiteral("fraGys"), QStringLiteral("供应商名称"), QStringLiteral("txtCx"),
                                 QStringLiteral("cmdCx"), QStringLiteral("datGys"), QStringLiteral("grdGys")};
    names.findCaption = QStringLiteral("查询");
    names.okCaption = QStringLiteral("确定");
    names.closeCaption = QStringLiteral("退出");
    names.okIndex = 1;
    names.closeIndex = 2;
    names.errorTitle = windowTitle();
    fraGys_ = new forms::PickList(names, QStringLiteral("select 编码,供应商名称 from 供应商信息"), QStringLiteral("供应商名称"),
                                  {QStringLiteral("编码"), QStringLiteral("供应商名称")}, this);
    QPalette teal = fraGys_->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    fraGys_->setPalette(teal);
    // The pop-up sits 840 and 120 twips from the dialog's corner, converted to pixels for this
    // dialog.
    fraGys_->move(helpers::TwipsToPixels(840, this), helpers::TwipsToPixels(120, this));

    (new helpers::EnterChain(this))->add(chkCz_).add(cboPzlb_).add(txtBmBegin_).add(txtBmEnd_).finishOn(cmdOk_);
    // The … button is the only way to open the pop-up. The supplier box and supplier_ change only
    // through the picked and closed handlers.
    connect(cmdGys, &QPushButton::clicked, fraGys_, &forms::PickList::popUp);
    connect(fraGys_, &forms::PickList::picked, this, &Sctmcxx::supplierPicked);
    connect(fraGys_, &forms::PickList::closed, this, &Sctmcxx::supplierDropped);
    // After each search the search box is emptied.
    connect(fraGys_, &forms::PickList::searched, fraGys_->searchBox(), &QLineEdit::clear);
    connect(cmdOk_, &QPushButton::clicked, this, &Sctmcxx::openScaleTable);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    // Item 0 stands for all categories, which criteria() turns into no category filter.
    cboPzlb_->addItem(QStringLiteral("所有类别"));
    {
        db::Database db = openMis();
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from 品种类别 order by 编码")); !rs.eof(); rs.moveNext())
            cboPzlb_->addItem(rs.value(QStringLiteral("编码")).toString() + QLatin1Char(' ') + rs.value(QStringLiteral("类别名称")).toString());
    }
    cboPzlb_->setCurrentIndex(0);
    // The pop-up's supplier list is read once here, after the categories are filled.
    fraGys_->load();
}

ScaleCriteria Sctmcxx::criteria() const
{
    ScaleCriteria c;
    c.weighedOnly = chkCz_->isChecked();
    // Any item after the first gives its leading two characters; for example, an item "05 …"
    // filters on 05.
    if (cboPzlb_->currentIndex() > 0)
        c.category = cboPzlb_->currentText().left(2);
    // The code bounds are passed untrimmed; ScaleCriteria::condition trims them when it builds the
    // clause.
    c.firstCode = txtBmBegin_->text();
    c.lastCode = txtBmEnd_->text();
    c.supplier = supplier_;
    return c;
}

void Sctmcxx::openScaleTable()
{
    try {
        // Building the form opens both databases, so a db::Error from the constructor or from the
        // modal run is shown here. The form is deleted when the call ends.
        std::unique_ptr<Sctmcxx2> form = std::make_unique<Sctmcxx2>(criteria(), this);
        ui::runModal(form.get());
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
}

void Sctmcxx::supplierPicked()
{
    // The picked row is read before closeSuppliers reloads the list and moves it away.
    db::Recordset &suppliers = fraGys_->list()->recordset();
    supplier_ = suppliers.value(QStringLiteral("编码")).toString();
    txtGys_->setText(suppliers.value(QStringLiteral("供应商名称")).toString());
    closeSuppliers();
    // After the reload the list is moved back to the picked supplier, so that supplier is current
    // when the pop-up opens again.
    if (fraGys_->list()->recordset().isOpen())
        fraGys_->list()->recordset().findFirst(QStringLiteral("编码 = ?"), {supplier_});
}

void Sctmcxx::supplierDropped()
{
    // Closing without a pick removes the supplier filter as well as the name shown.
    supplier_.clear();
    txtGys_->clear();
    closeSuppliers();
}

void Sctmcxx::closeSuppliers()
{
    fraGys_->hide();
    fraGys_->searchBox()->clear();
    fraGys_->load();
    cmdOk_->setFocus();
}
