/*
 * Keeps the branch shops with the shared maintenance pattern: a list of 分店信息 in code order, an
 * edit frame of six boxes, and a record editor. The editor limits, filters and checks the boxes,
 * reports database errors in the general unexpected-error text, and logs each save and void by the
 * shop's name. A void guard reads the code of the list's current row and refuses the void when
 * that code is the shop's own branch code.
 */
#include "management/masterdata/Shop.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/records/Globals.h"
#include "platform/ui/UnexpectedError.h"

#include <QApplication>
#include <QLineEdit>

using forms::named;

Shop::Shop(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Shop"));
    setWindowTitle(QStringLiteral("分店管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datPos"), QStringLiteral("grdPos"), QStringLiteral("fraPos"), QStringLiteral("cmdPos"),
               QStringLiteral("cmdEXit")});
    // The first list gives the fields of 分店信息 and the second the captions in the same order; the
    // captions differ only by padding spaces.
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("分店名称"), QStringLiteral("分店地址"), QStringLiteral("电话"),
                            QStringLiteral("联系人"), QStringLiteral("传真")},
                           {QStringLiteral("编码"), QStringLiteral("分店名称"), QStringLiteral("分店地址"),
                            QStringLiteral("电    话"), QStringLiteral("联系人"), QStringLiteral("传  真")});
    auto *txtNo = named<QLineEdit>(QStringLiteral("txtNo"));
    auto *txtName = named<QLineEdit>(QStringLiteral("txtName"));
    auto *txtDz = named<QLineEdit>(QStringLiteral("txtDz"));
    auto *txtDh = named<QLineEdit>(QStringLiteral("txtDh"));
    auto *txtLxr = named<QLineEdit>(QStringLiteral("txtLxr"));
    auto *txtFax = named<QLineEdit>(QStringLiteral("txtFax"));
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("分店编码"), txtNo},
                      {QStringLiteral("分店名称"), txtName},
                      {QStringLiteral("分店地址"), txtDz},
                      {QStringLiteral("电    话"), txtDh},
                      {QStringLiteral("联 系 人"), txtLxr},
                      {QStringLiteral("传    真"), txtFax}},
                     parts.save, parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    // Only the edit frame is teal; the form keeps the system's colours.
    setPalette(QApplication::palette(this));
    setAutoFillBackground(false);
    resize(720, 480);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    // At most four digits can be typed, and the check below refuses fewer, so a saved code is
    // exactly four digits.
    editor->text(txtNo, QStringLiteral("编码")).maxLength(4).filter(helpers::KeyFilter::Digits);
    editor->text(txtName, QStringLiteral("分店名称")).cutTo(16);
    editor->text(txtDz, QStringLiteral("分店地址")).cutTo(20);
    editor->text(txtDh, QStringLiteral("电话")).cutTo(20);
    editor->text(txtLxr, QStringLiteral("联系人")).cutTo(20);
    editor->text(txtFax, QStringLiteral("传真")).cutTo(20);
    editor->addCheck(forms::hasLength(txtNo, 4), QStringLiteral("请输入[4]位分店编码！"), txtNo);
    editor->addCheck(forms::isFilled(txtName), QStringLiteral("请输入分店名称！"), txtName);
    editor->addDuplicateCheck(QStringLiteral("分店编码重复！"));
    editor->setErrorText([](const db::Error &e) { return ui::unexpectedErrorText(e.number(), e.message()); });
    editor->setLogTexts(QStringLiteral("分店信息：["), QStringLiteral("作废分店信息：["), QStringLiteral("分店名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前分店信息吗?"));
    // The shop's own branch code stands on every bill it sells and every report disk it sends.
    forms::DataGrid *list = parts.list;
    // The guard captures the list pointer rather than parts, which is local to this constructor.
    editor->setVoidGuard([this, list] {
        const QString code = list->recordset().value(QStringLiteral("编码")).toString();
        // Voiding is allowed when no branch code is set, or when the row's trimmed code differs
        // from it ignoring case. A stored "0003 " matches a branch code of "0003" and is refused.
        if (AppInfo.BranchCode.isEmpty() || code.trimmed().compare(AppInfo.BranchCode, Qt::CaseInsensitive) != 0)
            return true;
        ui::message(this, QStringLiteral("[%1]是本店的分店编码，不能作废！").arg(code.trimmed()), ui::boxTitle(windowTitle()),
                    ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    });

    // The editor is started only once the list is open.
    list->open(QStringLiteral("select * from 分店信息 order by 编码"));
    editor->start();
}
