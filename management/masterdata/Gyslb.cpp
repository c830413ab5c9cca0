/*
 * Builds the supplier-category dialog with the shared maintenance parts and a RecordEditor bound
 * to the 编码 and 类别名称 columns of 供应商类别. The editor clears the boxes after a save and puts the focus
 * back on the list after a void. A double-click on the list starts a modification.
 */
#include "management/masterdata/Gyslb.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"

#include <QLineEdit>
#include <QTableView>

using forms::named;

Gyslb::Gyslb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Gyslb"));
    setWindowTitle(QStringLiteral("供应商类别"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datLb"), QStringLiteral("grdLb"), QStringLiteral("fraLb"), QStringLiteral("cmdLb"),
               QStringLiteral("cmdEXit")});
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("类别名称")},
                           {QStringLiteral("编码"), QStringLiteral("类 别 名 称")});
    auto *txtLb = named<QLineEdit>(QStringLiteral("txtLb"));
    auto *txtLbsm = named<QLineEdit>(QStringLiteral("txtLbsm"));
    forms::fillFrame(parts.frame, {{QStringLiteral("编    码"), txtLb}, {QStringLiteral("类别名称"), txtLbsm}}, parts.save,
                     parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    resize(480, 420);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    // The box takes any number of digits; the first two make the code, and the duplicate test looks
    // for the code as it will be stored.
    editor->text(txtLb, QStringLiteral("编码")).cutTo(2).filter(helpers::KeyFilter::Digits);
    editor->text(txtLbsm, QStringLiteral("类别名称")).cutTo(16);
    // Only emptiness is tested, so a one-digit code such as "5" is accepted, unlike the two-digit
    // rule of the warehouse and payment forms.
    editor->addCheck(forms::isFilled(txtLb), QStringLiteral("供应商类别编码不能为空！"), txtLb);
    editor->addCheck(forms::isFilled(txtLbsm), QStringLiteral("供应商类别名称不能为空！"), txtLbsm);
    editor->addDuplicateCheck(QStringLiteral("供应商类别编码重复！"));
    editor->setLogTexts(QStringLiteral("供应商类别信息：["), QStringLiteral("作废供应商类别信息：["), QStringLiteral("类别名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前供应商类别吗?"));
    editor->setClearsAfterSave(true);
    editor->setFocusesListAfterVoid(true);
    // A double-click on a row calls the editor's modify slot for that row.
    connect(parts.list->grid(), &QTableView::doubleClicked, editor, &forms::RecordEditor::modify);

    parts.list->open(QStringLiteral("select * from 供应商类别 order by 编码"));
    editor->start();
}
