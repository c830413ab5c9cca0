/*
 * Builds the gift maintenance window on the shared maintenance skeleton. A record editor binds
 * five boxes to 一卡通积分赠品信息 and handles add, change, void, logging and duplicate codes. The checks
 * of 保存 run in the order added and stop at the first failure, focusing its box. The list is opened
 * only after the bindings and checks are in place, and start then sets the buttons by the rows
 * there are.
 */
#include "management/cards/Yktjfzpgl.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "platform/text/Number.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using forms::named;

Yktjfzpgl::Yktjfzpgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Yktjfzpgl"));
    setWindowTitle(QStringLiteral("积分赠品管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datZp"), QStringLiteral("grdZp"), QStringLiteral("fraZp"), QStringLiteral("cmdZp"),
               QStringLiteral("cmdExit")});
    // The first list holds the fields and the second the headings, so the field 赠品名称 is headed
    // 赠品信息.
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("赠品名称"), QStringLiteral("累计购物"), QStringLiteral("赠品单价"),
                            QStringLiteral("备注")},
                           {QStringLiteral("编码"), QStringLiteral("赠品信息"), QStringLiteral("累计购物"), QStringLiteral("赠品单价"),
                            QStringLiteral("备注")});
    for (int column : {2, 3})
        parts.list->setColumnFormat(column, forms::ColumnFormat::Standard);

    // The boxes are made without a parent; fillFrame places them in the entry frame with save and
    // cancel.
    auto *txtZpjb = named<QLineEdit>(QStringLiteral("txtZpjb"));
    auto *txtZp = named<QLineEdit>(QStringLiteral("txtZp"));
    auto *txtLjje = named<QLineEdit>(QStringLiteral("txtLjje"));
    auto *txtZpdj = named<QLineEdit>(QStringLiteral("txtZpdj"));
    auto *txtBz = named<QLineEdit>(QStringLiteral("txtBz"));
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("编    码"), txtZpjb}, {QStringLiteral("赠    品"), txtZp}, {QStringLiteral("累计购物"), txtLjje},
                      {QStringLiteral("赠品单价"), txtZpdj}, {QStringLiteral("备    注"), txtBz}},
                     parts.save, parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, false);
    resize(640, 480);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    // The code takes digits, "-" and "." (never a blank), two at most.
    editor->text(txtZpjb, QStringLiteral("编码")).maxLength(2).filter(helpers::KeyFilter::Numeric);
    editor->text(txtZp, QStringLiteral("赠品名称")).cutTo(20);
    editor->number(txtLjje, QStringLiteral("累计购物"));
    editor->number(txtZpdj, QStringLiteral("赠品单价"));
    editor->text(txtBz, QStringLiteral("备注")).cutTo(20);

    // Both amounts are read again each time a check runs, so the checks see what is typed at 保存.
    const auto points = [txtLjje] { return text::leadingNumber(txtLjje->text()); };
    const auto price = [txtZpdj] { return text::leadingNumber(txtZpdj->text()); };
    editor->addCheck([txtZpjb] { return !txtZpjb->text().isEmpty(); }, QStringLiteral("请输入赠品编码！"), txtZpjb);
    editor->addCheck(forms::isFilled(txtZp), QStringLiteral("请输入赠品名称！"), txtZp);
    editor->addCheck([points] { return points() > 0; }, QStringLiteral("累计购物输入错误！"), txtLjje);
    editor->addCheck([price] { return price() > 0; }, QStringLiteral("赠品单价输入错误！"), txtZpdj);
    // This runs after both amounts passed as positive: the points must exceed the price, so 500
    // against 20 passes and 20 against 20 is refused.
    editor->addCheck([points, price] { return points() > price(); }, QStringLiteral("累计购物不能小于等于赠品单价！"), txtLjje);
    // A code taken is told as the database's duplicate-key error.
    editor->addDuplicateCheck(QStringLiteral("未知错误！\r\n\r\n错误信息[3022][]"));
    editor->setDuplicateOnKeyError(true);
    // The log prefixes for a save and for a void, and the field the log names.
    editor->setLogTexts(QStringLiteral("赠品信息：["), QStringLiteral("作废赠品信息：["), QStringLiteral("赠品名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前赠品信息吗?"));
    editor->setFocusesListAfterVoid(true);

    parts.list->open(QStringLiteral("select * from 一卡通积分赠品信息 order by 编码"));
    editor->start();
    parts.list->grid()->setFocus();
}
