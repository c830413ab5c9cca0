/*
 * Builds the goods category dialog from the shared maintenance parts. These are a list over 品种类别
 * ordered by code, an edit frame with the code, the name, the two statistics flags and the
 * delivery fee rate, and a record editor that binds each box to its column. The list columns,
 * formats, frame and editor checks are all set up first. The list is then opened on the table, and
 * the editor is started last.
 */
#include "management/masterdata/Pzlb.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/masterdata/GoodsFlags.h"

#include <QComboBox>
#include <QLineEdit>

using forms::named;

namespace {

// One name serves as both the list column and the editor column, so the two stay on the same
// field.
const QString FeeRate = QStringLiteral("送货服务费率");

} // namespace

Pzlb::Pzlb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Pzlb"));
    setWindowTitle(QStringLiteral("品种类别管理"));

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datPzlb"), QStringLiteral("grdPzlb"), QStringLiteral("fraPzlb"), QStringLiteral("cmdPzlb"),
               QStringLiteral("cmdEXit")});
    // The first list gives the stored columns and the second gives the headings, in the same
    // order; the format indexes below count from 0 in this order.
    parts.list->setColumns({QStringLiteral("编码"), QStringLiteral("类别名称"), QStringLiteral("积分统计"),
                            QStringLiteral("库存统计"), FeeRate},
                           {QStringLiteral("编码"), QStringLiteral("类 别 名 称"), QStringLiteral("积分统计"),
                            QStringLiteral("库存统计"), QStringLiteral("送货服务费率(%)")});
    // Indexes 2 and 3 are the two flags, shown as yes or no; index 4 is the rate, shown with two
    // decimals.
    parts.list->setColumnFormat(2, forms::ColumnFormat::YesNo);
    parts.list->setColumnFormat(3, forms::ColumnFormat::YesNo);
    parts.list->setColumnFormat(4, forms::ColumnFormat::Fixed2);

    auto *txtLb = named<QLineEdit>(QStringLiteral("txtLb"));
    auto *txtLbsm = named<QLineEdit>(QStringLiteral("txtLbsm"));
    QComboBox *cboJfk = statisticsFlagList(QStringLiteral("cboJfk"));
    QComboBox *cboKc = statisticsFlagList(QStringLiteral("cboKc"));
    auto *txtFwfl = named<QLineEdit>(QStringLiteral("txtFwfl"));
    txtLb->setAlignment(Qt::AlignCenter);
    txtFwfl->setAlignment(Qt::AlignCenter);
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("编    码"), txtLb},
                      {QStringLiteral("类别名称"), txtLbsm},
                      {QStringLiteral("积分统计"), cboJfk},
                      {QStringLiteral("库存统计"), cboKc},
                      {QStringLiteral("送货服务费率          (%)"), txtFwfl}},
                     parts.save, parts.cancel);
    forms::layOutMaintenance(this, parts);
    forms::maintenanceLook(this, parts.frame, true);
    resize(640, 480);

    auto *editor = new forms::RecordEditor(parts.controls(), this);
    editor->setCheckIcon(ui::Icon::Information);
    // The code is stored as typed, one character or two, without a padding blank.
    editor->text(txtLb, QStringLiteral("编码")).firstChars(2).maxLength(2).filter(helpers::KeyFilter::Digits);
    editor->text(txtLbsm, QStringLiteral("类别名称")).cutTo(16);
    editor->yesNo(cboJfk, QStringLiteral("积分统计"));
    editor->yesNo(cboKc, QStringLiteral("库存统计"));
    // The value stored is what typedFeeRate reads from the box, not the raw text. Typing is
    // limited to numeric keys and two decimals.
    editor->number(txtFwfl, FeeRate).decimals(2).filter(helpers::KeyFilter::Numeric).storedAs([txtFwfl] {
        return typedFeeRate(txtFwfl);
    });
    // Each check pairs a test with its message and with the box that takes focus when it fails.
    // The tests refuse an empty code, an empty name, or a rate that feeRateAccepted refuses.
    editor->addCheck([txtLb] { return !txtLb->text().isEmpty(); }, QStringLiteral("品种类别编码不能为空！"), txtLb);
    editor->addCheck([txtLbsm] { return !txtLbsm->text().isEmpty(); }, QStringLiteral("品种类别名称不能为空！"), txtLbsm);
    editor->addCheck([txtFwfl] { return feeRateAccepted(txtFwfl); }, FeeRateRefused, txtFwfl);
    // A code already in the table is refused with the duplicate message.
    editor->addDuplicateCheck(QStringLiteral("品种类别编码重复！"));
    editor->setLogTexts(QStringLiteral("品种类别信息：["), QStringLiteral("作废品种类别信息：["), QStringLiteral("类别名称"));
    editor->setVoidQuestion(QStringLiteral("确认要作废当前品种类别吗?"));
    editor->setFocusesListAfterVoid(true);

    parts.list->open(QStringLiteral("select * from 品种类别 order by 编码"));
    editor->start();
}
