/*
 * Builds the warehouse dialog from the shared maintenance parts. buildMaintenance makes the list,
 * edit frame and buttons, and fillFrame puts the code and name boxes into the frame. A
 * RecordEditor then ties those boxes to the 编码 and 仓库名称 columns of 仓库信息, with its checks, log
 * texts and void question. The list is opened on the table, sorted by code, before the editor is
 * started.
 */
#include "management/masterdata/Ckxxgl.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"

#include <QLineEdit>

using forms::named;

Ckxxgl::Ckxxgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Ckxxgl"));
    setWindowTitle(QStringLiteral("仓库信息管理"));

    // The button array and the frame bear the names of the receive-and-issue form.
    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datCkxx"), QStringLiteral("grdCkxx"), QStringLiteral("fraSflb"), QStringLiteral("cmdSflb"),
               QStringLiteral("cmdEXit")});
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("仓库名称")},
                           {QStringLiteral("编码"), QStringLiteral("仓 库 名 称")});
    auto *txtBm = named<QLineEdit>(QStringLiteral("txtBm"));
    auto *txtBmmc = named<QLineEdit>(QStringLiteral("txtBmmc"));
    forms::fillFrame(parts.frame, {{QStringLiteral("仓库编码"), txtBm}, {QStringLiteral("仓库名称"), txtBmmc}}, parts.save,
                     parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    resize(480, 420);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    // The box takes at most two digits and the check below asks for exactly two, so "7" is refused
    // and "07" accepted.
    editor->text(txtBm, QStringLiteral("编码")).maxLength(2).filter(helpers::KeyFilter::Digits);
    editor->text(txtBmmc, QStringLiteral("仓库名称")).cutTo(16);
    editor->addCheck(forms::hasLength(txtBm, 2), QStringLiteral("请输入两位仓库编码！"), txtBm);
    editor->addCheck(forms::isFilled(txtBmmc), QStringLiteral("仓库名称不能为空！"), txtBmmc);
    editor->addDuplicateCheck(QStringLiteral("仓库编码重复！"));
    editor->setLogTexts(QStringLiteral("仓库编码：["), QStringLiteral("作废仓库编码信息：["), QStringLiteral("仓库名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前编码信息吗?"));

    parts.list->open(QStringLiteral("select * from 仓库信息 order by 编码"));
    editor->start();
}
