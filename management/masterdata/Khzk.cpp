/*
 * Builds the customer account-card dialog on the same maintenance parts and PartnerBoxes as the
 * supplier form, adding the level list, the credit limit, the account lock and a remark. A
 * RecordEditor binds them all to 客户帐卡. The account number is the editor's code field: 增加 fills it
 * with nextAccount from the list's database. Instead of a duplicate test, a key violation is
 * reported against it. The level is stored as a number from 1 to 4 and the limit in whole units.
 */
#include "management/masterdata/Khzk.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/masterdata/PartnerBoxes.h"
#include "platform/text/Number.h"
#include "platform/ui/UnexpectedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <cmath>

using forms::named;

namespace {

// The column name of the account, used for the list column and the editor field alike.
const QString Account = QStringLiteral("帐号");

// The number 增加 proposes: one above the highest account, six digits with leading zeros.
QString nextAccount(db::Database &db)
{
    const db::Value highest = db.scalar(QStringLiteral("select max(帐号) from 客户帐卡"));
    // For a highest account "000123", the leading number 123 plus one gives 124, written as
    // "000124". A text holding no number counts as 0, giving "000001". A number past 999999 comes
    // out with more than six digits, as the width is only a minimum.
    const auto next = std::int64_t(std::floor(text::leadingNumber(highest.toString()))) + 1;
    return QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
}

} // namespace

Khzk::Khzk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Khzk"));
    setWindowTitle(QStringLiteral("客户帐卡"));

    // The same object names as the supplier form's list, frame and buttons.
    forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datGysxx"), QStringLiteral("grdGysxx"), QStringLiteral("fraGysxx"), QStringLiteral("cmdGysxx"),
               QStringLiteral("cmdExit")});
    parts.list->setColumns({Account, QStringLiteral("外码"), QStringLiteral("客户名称"), QStringLiteral("客户级别"),
                            QStringLiteral("挂帐限额"), QStringLiteral("挂帐金额"), QStringLiteral("帐号封锁"),
                            QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("联系人"), QStringLiteral("备注")},
                           {QStringLiteral("帐号"), QStringLiteral("外码"), QStringLiteral("客户名称"),
                            QStringLiteral("客户级别"), QStringLiteral("挂帐限额"), QStringLiteral("挂帐金额"),
                            QStringLiteral("帐号封锁"), QStringLiteral("地址"), QStringLiteral("电话"),
                            QStringLiteral("联系人"), QStringLiteral("备注")});
    // Columns 4 and 5 are the limit and the amount on account; column 6 is the lock, shown as yes
    // or no.
    parts.list->setColumnFormat(4, forms::ColumnFormat::Standard);
    parts.list->setColumnFormat(5, forms::ColumnFormat::Standard);
    parts.list->setColumnFormat(6, forms::ColumnFormat::YesNo);
    auto *cmdOk = named<QPushButton>(QStringLiteral("cmdGysxx(5)"), QStringLiteral("确定(&O)"), this);

    const PartnerBoxes b = PartnerBoxes::make();
    auto *cboKhjb = named<QComboBox>(QStringLiteral("cboKhjb"));
    cboKhjb->addItems({QStringLiteral("一级"), QStringLiteral("二级"), QStringLiteral("三级"), QStringLiteral("四级")});
    auto *txtGzxe = named<QLineEdit>(QStringLiteral("txtGzxe"));
    auto *chkZhfs = named<QCheckBox>(QStringLiteral("chkZhfs"), QStringLiteral("帐号封锁"));
    auto *txtBz = named<QLineEdit>(QStringLiteral("txtBz"));
    forms::fillFrameInColumns(parts.frame, 3,
                              {{QStringLiteral("外    码"), b.txtWm},
                               {QStringLiteral("帐    号"), b.txtNo},
                               {QStringLiteral("名    称"), b.txtName},
                               {QStringLiteral("地    址"), b.txtAdd},
                               {QStringLiteral("联系电话"), b.txtTel},
                               {QStringLiteral("邮政编码"), b.txtPost},
                               {QStringLiteral("联 系 人"), b.txtLinkman},
                               {QStringLiteral("传    真"), b.txtFax},
                               {QStringLiteral("银行帐号"), b.txtAccounts},
                               {QStringLiteral("开户银行"), b.txtBank},
                               {QStringLiteral("客户级别"), cboKhjb},
                               {QStringLiteral("商誉情况："), b.txtXyqk},
                               {QStringLiteral("挂帐限额"), txtGzxe},
                               {QString(), chkZhfs},
                               {QStringLiteral("备    注"), txtBz},
                               {QStringLiteral("主要销售商品："), b.txtScsp},
                               {QStringLiteral("商品销售情况："), b.txtSpgy},
                               {QStringLiteral("销售及质量反馈："), b.txtZlfk}},
                              {cmdOk, parts.save, parts.cancel});
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    forms::placeOverMainWindow(this, parent);

    forms::RecordEditor::Controls controls = parts.controls();
    controls.view = cmdOk;
    auto *editor = new forms::RecordEditor(controls, this);
    forms::EditField &account = editor->text(b.txtNo, Account);
    editor->text(b.txtWm, QStringLiteral("外码"));
    editor->text(b.txtName, QStringLiteral("客户名称")).cutTo(20);
    b.addContactFields(*editor, QStringLiteral("银行帐号"));
    // Stores the level as its position plus one: 一级 is 1 and 四级 is 4.
    editor->position(cboKhjb, QStringLiteral("客户级别")).storedAs([cboKhjb] { return db::Value(cboKhjb->currentIndex() + 1); });
    b.addRemarkFields(*editor, {QStringLiteral("主要销售商品"), QStringLiteral("商品销售情况"), QStringLiteral("商誉情况"),
                                QStringLiteral("销售及质量反馈")});
    // The limit is kept in whole units: the fraction typed is dropped.
    editor->number(txtGzxe, QStringLiteral("挂帐限额")).storedAs([txtGzxe] {
        // For example "1234.9" stores 1234 and "-5.7" stores -5.
        return db::Value(std::trunc(text::leadingNumber(txtGzxe->text())));
    });
    editor->check(chkZhfs, QStringLiteral("帐号封锁"));
    editor->text(txtBz, QStringLiteral("备注")).cutTo(50);
    editor->setCodeField(account);
    // 增加 puts the caret in the outer code box, since the account is already proposed.
    editor->setFocusOnAdd(b.txtWm);

    // The outer code must be exactly one character; the account has no length check of its own
    // here.
    editor->addCheck(forms::hasLength(b.txtWm, 1), QStringLiteral("请输入[1位]客户外码！"), b.txtWm);
    editor->addCheck(forms::isFilled(b.txtName), QStringLiteral("请输入客户名称！"), b.txtName);
    // No duplicate test of its own: the table's key refuses an account number that is taken.
    editor->setDuplicateKeyMessage(QStringLiteral("客户帐号重复！\r\n\r\n请输入其他帐号。"), b.txtNo);
    // Unexpected errors show their number and message in the shared unexpected-error text.
    editor->setErrorText([](const db::Error &e) { return ui::unexpectedErrorText(e.number(), e.message()); });
    editor->setBoxTitle(ui::boxTitle(QStringLiteral("客户帐卡管理")));
    editor->setLogTexts(QStringLiteral("客户帐卡：["), QStringLiteral("作废客户帐卡：["), QStringLiteral("客户名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前客户帐卡吗?"));
    editor->setFocusesListAfterVoid(true);
    forms::DataGrid *list = parts.list;
    editor->setOnAdd([editor, list, cboKhjb, txtNo = b.txtNo] {
        // Resets the level before the lookup, so a new card starts at 一级 even when the next number
        // cannot be read. A failure leaves the account box as it was and shows the error through
        // the editor.
        cboKhjb->setCurrentIndex(0);
        try {
            txtNo->setText(nextAccount(list->database()));
        } catch (const db::Error &e) {
            editor->showError(e);
        }
    });
    // A double-click on a row calls the editor's view slot.
    connect(parts.list->grid(), &QTableView::doubleClicked, editor, &forms::RecordEditor::view);

    parts.list->open(QStringLiteral("select * from 客户帐卡 order by 帐号"));
    editor->start();
}
