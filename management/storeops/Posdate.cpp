/*
 * Builds the maintenance window for the 收银日期信息 table, one row per till code. It pairs a grid
 * listing the rows by 编码 with a frame of four text boxes, and a RecordEditor binds each box to its
 * column. The editor receives its bindings, checks and log texts first, then the list is opened,
 * and only then is the editor started. Choosing a grid row switches the editor to modify. The date
 * box is rewritten to the editor's date form before it is stored, and it is refused if it falls
 * before the current business date.
 */
#include "management/storeops/Posdate.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Dates.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"

#include <QLineEdit>
#include <QTableView>

using forms::named;

Posdate::Posdate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Posdate"));
    setWindowTitle(QStringLiteral("收银日期管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datPos"), QStringLiteral("grdPos"), QStringLiteral("fraPos"), QStringLiteral("cmdPos"),
               QStringLiteral("cmdEXit")});
    forms::DataGrid *list = parts.list;
    list->setColumns({QStringLiteral("编码"), QStringLiteral("站点名称"), QStringLiteral("站点信息"), QStringLiteral("记帐日期")},
                     {QStringLiteral("编码"), QStringLiteral("站点名称"), QStringLiteral("站 店 信 息"), QStringLiteral("记帐日期")});
    auto *txtNo = named<QLineEdit>(QStringLiteral("txtNo"));
    auto *txtName = named<QLineEdit>(QStringLiteral("txtName"));
    auto *txtShop = named<QLineEdit>(QStringLiteral("txtShop"));
    auto *txtDate = named<QLineEdit>(QStringLiteral("txtDate"));
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("编    码"), txtNo},
                      {QStringLiteral("站点名称"), txtName},
                      {QStringLiteral("站点信息"), txtShop},
                      {QStringLiteral("记帐日期"), txtDate}},
                     parts.save, parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    resize(640, 440);

    // The date as the day end and the posting compare it: "yyyy-mm-dd", not before the business date.
    const auto typedDate = [txtDate]() -> std::optional<QString> {
        // readDate gives nothing for text it cannot parse, and that empty result travels through
        // both the stored value and the check below.
        const std::optional<QDate> d = forms::readDate(txtDate->text());
        if (!d)
            return std::nullopt;
        // Re-rendering through dateText makes the stored text and the compared text one normalised
        // form, whatever spelling the user typed.
        return forms::dateText(*d);
    };
    auto *editor = new forms::RecordEditor(parts.controls(), this);
    editor->text(txtNo, QStringLiteral("编码")).filter(helpers::KeyFilter::Digits);
    editor->text(txtName, QStringLiteral("站点名称")).cutTo(16);
    editor->text(txtShop, QStringLiteral("站点信息")).cutTo(20);
    // value_or turns an unreadable date into an empty string here.
    editor->text(txtDate, QStringLiteral("记帐日期")).storedAs([typedDate] { return db::Value(typedDate().value_or(QString())); });
    // Together with the Digits filter on the 编码 box, this leaves a code of two digit characters.
    editor->addCheck(forms::hasLength(txtNo, 2), QStringLiteral("请输入[2]位站点编码！"), txtNo);
    editor->addCheck(forms::isFilled(txtName), QStringLiteral("请输入站点名称！"), txtName);
    editor->addCheck(forms::isFilled(txtShop), QStringLiteral("请输入站点信息名称！"), txtShop);
    editor->addCheck(forms::isFilled(txtDate), QStringLiteral("请输入编码记帐日期！"), txtDate);
    // The comparison is between two strings. It orders dates correctly only because both sides are
    // in the same zero-padded year-month-day form; a date that cannot be read fails outright.
    editor->addCheck([typedDate] {
        const std::optional<QString> date = typedDate();
        return date && *date >= AppInfo.BusinessDate;
    }, QStringLiteral("网络站点记帐日期格式错误[yyyy-mm-dd]或日期早于今天！"), txtDate);
    editor->addDuplicateCheck(QStringLiteral("网络站点编码重复！"));
    editor->setLogTexts(QStringLiteral("记帐日期信息：["), QStringLiteral("作废记帐日期信息：["), QStringLiteral("站点名称"));
    editor->setFocusesListAfterVoid(true);
    // An empty grid has no current row, so choosing in it never puts the editor into modify.
    forms::onRowChosen(list->grid(), [editor, list] {
        if (list->hasCurrentRow())
            editor->modify();
    });

    // The list is loaded before start, so the editor begins with the rows already present.
    list->open(QStringLiteral("select * from 收银日期信息 order by 编码"));
    editor->start();
}
