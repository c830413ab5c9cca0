/*
 * Builds the maintenance window for the 网络站点 table, with a grid of sites and a frame of four text
 * boxes and two check boxes. A RecordEditor binds the boxes to their columns and applies the
 * checks: a two-character code, a name, and an address that must be present when the site is
 * enabled and must fit the schema's column width. 增加 clears only the text boxes. 作废 runs through a
 * guard that reads the current row's 启用 value and refuses to void a site that is enabled.
 */
#include "management/storeops/Possz.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "platform/ui/Ui.h"
#include "shared/TextWidth.h"
#include "shared/schema/Shop.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>

using forms::named;

Possz::Possz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Possz"));
    setWindowTitle(QStringLiteral("网络站点管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datPos"), QStringLiteral("grdPos"), QStringLiteral("fraPos"), QStringLiteral("cmdPos"),
               QStringLiteral("cmdEXit")});
    forms::DataGrid *list = parts.list;
    list->setColumns({QStringLiteral("编码"), QStringLiteral("站点信息"), QStringLiteral("站点名称"), QStringLiteral("网络地址"),
                      QStringLiteral("启用"), QStringLiteral("收银")},
                     {QStringLiteral("编码"), QStringLiteral("站点信息"), QStringLiteral("站点名称"), QStringLiteral("网络地址"),
                      QStringLiteral("启用"), QStringLiteral("收银")});
    // Columns count from zero in the list above, so 4 and 5 are 启用 and 收银, and both show as
    // yes/no.
    list->setColumnFormat(4, forms::ColumnFormat::YesNo);
    list->setColumnFormat(5, forms::ColumnFormat::YesNo);
    auto *txtNo = named<QLineEdit>(QStringLiteral("txtNo"));
    auto *txtZdxx = named<QLineEdit>(QStringLiteral("txtZdxx"));
    auto *txtName = named<QLineEdit>(QStringLiteral("txtName"));
    auto *txtDz = named<QLineEdit>(QStringLiteral("txtDz"));
    auto *chkQy = named<QCheckBox>(QStringLiteral("chkQy"), QStringLiteral("启用"));
    auto *chkSy = named<QCheckBox>(QStringLiteral("chkSy"), QStringLiteral("收银"));
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("编    码"), txtNo},
                      {QStringLiteral("站点信息"), txtZdxx},
                      {QStringLiteral("站点名称"), txtName},
                      {QStringLiteral("地    址"), txtDz},
                      {QString(), chkQy},
                      {QString(), chkSy}},
                     parts.save, parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    resize(720, 480);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    editor->text(txtNo, QStringLiteral("编码")).filter(helpers::KeyFilter::Digits);
    editor->text(txtZdxx, QStringLiteral("站点信息")).cutTo(20);
    editor->text(txtName, QStringLiteral("站点名称")).cutTo(20);
    // The NoBlank filter and cutTo limit what can be typed. The width check further down still
    // catches a stored value that is too wide.
    editor->text(txtDz, QStringLiteral("网络地址")).filter(helpers::KeyFilter::NoBlank).cutTo(schema::SiteAddressColumns);
    editor->check(chkQy, QStringLiteral("启用"));
    editor->check(chkSy, QStringLiteral("收银"));
    editor->addCheck(forms::hasLength(txtNo, 2), QStringLiteral("请输入[2]位网络站点编码！"), txtNo);
    editor->addCheck(forms::isFilled(txtName), QStringLiteral("请输入网络站点名称！"), txtName);
    // Only an enabled site needs an address; a disabled site may be saved with the address blank.
    editor->addCheck([=] { return !chkQy->isChecked() || !txtDz->text().trimmed().isEmpty(); },
                     QStringLiteral("该网络站点一经启用，必须输入网络中计算机数据地址！"), txtDz);
    // Also an address 修改 leaves as it was stored: what is saved holds at most 30 columns.
    editor->addCheck([=] { return helpers::DisplayWidth(txtDz->text().trimmed()) <= schema::SiteAddressColumns; },
                     QStringLiteral("网络中计算机数据地址长度不能超过30个字节！"), txtDz);
    editor->addDuplicateCheck(QStringLiteral("网络站点编码重复！"));
    editor->setLogTexts(QStringLiteral("网络站点信息：["), QStringLiteral("作废网络站点信息：["), QStringLiteral("站点名称"));
    // 增加 empties the text boxes; the two check boxes keep what they show.
    editor->setAddKeepsBoxes(true);
    editor->setOnAdd([=] {
        // All four text boxes are cleared, so the new record starts from empty text while chkQy
        // and chkSy keep their last state.
        for (QLineEdit *box : {txtNo, txtZdxx, txtName, txtDz})
            box->clear();
    });
    // A site in use stays: the programs of a station whose site is gone no longer start.
    editor->setFocusesListAfterVoid(true);
    // The guard reads 启用 from the list's current record. A false value lets the void go ahead by
    // returning true.
    editor->setVoidGuard([this, list] {
        if (!list->recordset().value(QStringLiteral("启用")).toBool())
            return true;
        ui::message(this, QStringLiteral("此销售点正在使用，不能进行作废操作！"), ui::boxTitle(windowTitle()), ui::Buttons::Ok,
                    ui::Icon::Warning);
        // After a refused void the focus goes back to the grid, the same place a completed void
        // leaves it.
        list->grid()->setFocus();
        return false;
    });

    list->open(QStringLiteral("select * from 网络站点 order by 编码"));
    editor->start();
}
