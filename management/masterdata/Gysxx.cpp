/*
 * Builds the supplier dialog from the maintenance parts plus a sixth array button 确定 and a
 * category list filled once from 供应商类别. The shared PartnerBoxes supply the address, contact, bank
 * and remark fields, and all of these are laid out in three columns. A RecordEditor binds them to
 * 供应商信息, with 确定 in its view slot and a double-click calling view. The code box is the editor's
 * code field and must hold four characters.
 */
#include "management/masterdata/Gysxx.h"

#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/masterdata/PartnerBoxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using forms::named;

Gysxx::Gysxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Gysxx"));
    setWindowTitle(QStringLiteral("供应商信息管理"));

    forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datGysxx"), QStringLiteral("grdGysxx"), QStringLiteral("fraGysxx"), QStringLiteral("cmdGysxx"),
               QStringLiteral("cmdExit")});
    const QStringList columns = {QStringLiteral("类别"), QStringLiteral("外码"), QStringLiteral("编码"),
                                 QStringLiteral("供应商名称"), QStringLiteral("地址"), QStringLiteral("电话"),
                                 QStringLiteral("邮编"), QStringLiteral("联系人"), QStringLiteral("传真"),
                                 QStringLiteral("帐号"), QStringLiteral("开户行"), QStringLiteral("主要供应商品"),
                                 QStringLiteral("商品供应情况"), QStringLiteral("信誉情况"), QStringLiteral("销售及质量反馈")};
    parts.list->setColumns(columns, columns);
    // Named as member 5 of the cmdGysxx array the other buttons share.
    auto *cmdOk = named<QPushButton>(QStringLiteral("cmdGysxx(5)"), QStringLiteral("确定(&O)"), this);

    auto *cboLb = named<QComboBox>(QStringLiteral("cboLb"));
    const PartnerBoxes b = PartnerBoxes::make();
    b.txtNo->setMaxLength(4);
    // At most four characters, typed through the Code key filter; a check below asks for exactly
    // four.
    helpers::KeyFilter::install(b.txtNo, helpers::KeyFilter::Code);
    forms::fillFrameInColumns(parts.frame, 3,
                              {{QStringLiteral("类    别"), cboLb},
                               {QStringLiteral("外    码"), b.txtWm},
                               {QStringLiteral("编    码"), b.txtNo},
                               {QStringLiteral("供应商名称"), b.txtName},
                               {QStringLiteral("地    址"), b.txtAdd},
                               {QStringLiteral("联系电话"), b.txtTel},
                               {QStringLiteral("邮政编码"), b.txtPost},
                               {QStringLiteral("联 系 人"), b.txtLinkman},
                               {QStringLiteral("传    真"), b.txtFax},
                               {QStringLiteral("帐    号"), b.txtAccounts},
                               {QStringLiteral("开 户 行"), b.txtBank},
                               {QStringLiteral("信誉情况："), b.txtXyqk},
                               {QStringLiteral("主要供应商品："), b.txtScsp},
                               {QStringLiteral("商品供应情况："), b.txtSpgy},
                               {QStringLiteral("销售及质量反馈："), b.txtZlfk}},
                              {cmdOk, parts.save, parts.cancel});
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    forms::placeOverMainWindow(this, parent);

    // The categories as they stand when the form opens.
    {
        // The database and recordset live only in this block, so a category added later shows only
        // when the form is opened again.
        db::Database db = openMis();
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from 供应商类别 order by 编码")); !rs.eof();
             rs.moveNext())
            cboLb->addItem(rs.value(QStringLiteral("编码")).toString() + QLatin1Char(' ')
                           + rs.value(QStringLiteral("类别名称")).toString());
    }

    forms::RecordEditor::Controls controls = parts.controls();
    controls.view = cmdOk;
    auto *editor = new forms::RecordEditor(controls, this);
    // Stores the category as the first two characters of the chosen item, the category code that
    // heads it.
    editor->prefix(cboLb, QStringLiteral("类别"), 2);
    editor->text(b.txtWm, QStringLiteral("外码"));
    forms::EditField &code = editor->text(b.txtNo, QStringLiteral("编码"));
    editor->setCodeField(code);
    editor->text(b.txtName, QStringLiteral("供应商名称")).cutTo(20);
    // The bank account column of this table is 帐号; the customer form passes 银行帐号 for its own
    // table.
    b.addContactFields(*editor, QStringLiteral("帐号"));
    b.addRemarkFields(*editor, {QStringLiteral("主要供应商品"), QStringLiteral("商品供应情况"), QStringLiteral("信誉情况"),
                                QStringLiteral("销售及质量反馈")});
    // A blank code fails this test as well as the four-character one below, which alone refuses
    // one to three characters.
    editor->addCheck([b] { return !b.txtNo->text().isEmpty(); }, QStringLiteral("请输入供应商编码！"), b.txtNo);
    editor->addCheck(forms::isFilled(b.txtName), QStringLiteral("请输入供应商名称！"), b.txtName);
    editor->addCheck(forms::hasLength(b.txtNo, 4), QStringLiteral("请输入[4位]的供应商编码！"), b.txtNo);
    editor->addCheck(forms::hasLength(b.txtWm, 1), QStringLiteral("请输入[1位]供应商外码！"), b.txtWm);
    editor->addDuplicateCheck(QStringLiteral("供应商编码重复！"));
    editor->setLogTexts(QStringLiteral("供应商信息：["), QStringLiteral("作废供应商信息：["), QStringLiteral("供应商名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前供应商信息吗?"));
    editor->setFocusesListAfterVoid(true);
    connect(parts.list->grid(), &QTableView::doubleClicked, editor, &forms::RecordEditor::view);

    parts.list->open(QStringLiteral("select * from 供应商信息 order by 编码"));
    editor->start();
}
