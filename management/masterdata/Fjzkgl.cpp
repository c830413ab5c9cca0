/*
 * Shows the operators on the left and, on the right, the discount tiers of the operator the left
 * list stands on, with three boxes to add a tier. The operator list's currentRowChanged signal
 * calls showTiers, which loads that operator's tiers into the EntryList. The EntryList writes
 * added rows under that operator and voids rows, with its own checks and message boxes. amountIn
 * and positive parse the two amount boxes, both for the checks and for the values stored.
 */
#include "management/masterdata/Fjzkgl.h"

#include "management/forms/DataGrid.h"
#include "management/forms/EntryList.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Error.h"
#include "platform/ui/Ui.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using forms::named;

namespace {

// This form's boxes bear its caption as their title, without the brackets of the other forms.
namespace fjzkgl {
const QString Title = QStringLiteral("分级折扣管理");
} // namespace fjzkgl

// The amount in the box when it holds a number and nothing else.
std::optional<double> amountIn(const QLineEdit *box)
{
    // Reads with the C locale, so the decimal point is always "." whatever the system's locale: "
    // 12.5 " gives 12.5, while "12,5", "" and "abc" give no value.
    bool ok = false;
    const double value = QLocale::c().toDouble(box->text().trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool positive(const QLineEdit *box)
{
    // Zero, a negative amount and a text that is no number all fail: "0" and "-3" give false,
    // "0.5" gives true.
    const std::optional<double> amount = amountIn(box);
    return amount && *amount > 0;
}

} // namespace

Fjzkgl::Fjzkgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fjzkgl"));
    setWindowTitle(fjzkgl::Title);

    auto *fraCx = named<QFrame>(QStringLiteral("fraCx"), this);
    fraCx->setFrameShape(QFrame::StyledPanel);
    datUser_ = new forms::DataGrid(QStringLiteral("datUser"), QStringLiteral("grdUser"), this);
    datUser_->setColumns({QStringLiteral("操作员"), QStringLiteral("姓名")}, {QStringLiteral("操作员"), QStringLiteral("姓名")});
    auto *left = new QVBoxLayout(fraCx);
    left->addWidget(datUser_->grid());

    auto *fraTj = named<QFrame>(QStringLiteral("fraTj"), this);
    fraTj->setFrameShape(QFrame::StyledPanel);
    auto *datZk = new forms::DataGrid(QStringLiteral("datZk"), QStringLiteral("DBGrid1"), this);
    datZk->setColumns({QStringLiteral("折扣级别"), QStringLiteral("消费金额"), QStringLiteral("折扣限额")},
                      {QStringLiteral("级别"), QStringLiteral("消费金额"), QStringLiteral("折扣限额")});
    datZk->setColumnFormat(1, forms::ColumnFormat::Standard);
    datZk->setColumnFormat(2, forms::ColumnFormat::Standard);
    auto *txtTjbm = named<QLineEdit>(QStringLiteral("txtTjbm"), fraTj);
    auto *txtTjpm = named<QLineEdit>(QStringLiteral("txtTjpm"), fraTj);
    auto *txtTjyj = named<QLineEdit>(QStringLiteral("txtTjyj"), fraTj);
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("级别"), txtTjbm);
    boxes->addRow(QStringLiteral("消费金额"), txtTjpm);
    boxes->addRow(QStringLiteral("折扣限额"), txtTjyj);
    auto *right = new QVBoxLayout(fraTj);
    right->addWidget(datZk->grid(), 1);
    right->addLayout(boxes);

    auto *cmdAdd = forms::arrayButton(QStringLiteral("cmdTj"), 0, QStringLiteral("增加(&A)"), this);
    auto *cmdVoid = forms::arrayButton(QStringLiteral("cmdTj"), 1, QStringLiteral("作废(&D)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    cmdExit->setAutoDefault(false);

    auto *frames = new QHBoxLayout;
    // The operators take two parts of the width and the tiers three.
    frames->addWidget(fraCx, 2);
    frames->addWidget(fraTj, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(forms::buttonRow({cmdAdd, cmdVoid, cmdExit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(720, 460);

    // The tiers of the operator on show: added from the three boxes, voided at once, no log row.
    tiers_ = new forms::EntryList({datZk, cmdAdd, cmdVoid}, this);
    // The tiers are rows of 分级折扣 picked by their 操作员 column, whose value showTiers passes to load.
    tiers_->setRows(QStringLiteral("分级折扣"), {QStringLiteral("操作员")}, QStringLiteral("折扣级别"));
    tiers_->checks().setTitle(fjzkgl::Title);
    tiers_->checks().setIcon(ui::Icon::Information);
    tiers_->checks().setErrorIcon(ui::Icon::Warning);
    tiers_->checks().setErrorText(
        [](const db::Error &e) { return QStringLiteral("未知错误！\r\n错误信息：") + e.detail(); });
    tiers_->setVoidOnlyWithRows(true);
    using Kind = helpers::KeyFilter::Kind;
    tiers_->text(txtTjbm, QStringLiteral("折扣级别")).maxLength(2).filter(Kind::Numeric);
    // Stores the parsed number, not the box's text; the checks below refuse a box that does not
    // hold a positive number.
    tiers_->number(txtTjpm, QStringLiteral("消费金额")).filter(Kind::Numeric).storedAs([txtTjpm] { return *amountIn(txtTjpm); });
    tiers_->number(txtTjyj, QStringLiteral("折扣限额")).filter(Kind::Numeric).storedAs([txtTjyj] { return *amountIn(txtTjyj); });
    // Exactly two characters: the box takes at most two, so a one-character level such as "5" is
    // refused.
    tiers_->addCheck([txtTjbm] { return txtTjbm->text().size() == 2; }, QStringLiteral("请输入[2位]折扣级别！"), txtTjbm);
    tiers_->addCheck([txtTjpm] { return positive(txtTjpm); }, QStringLiteral("消费金额输入错误！"), txtTjpm);
    tiers_->addCheck([txtTjyj] { return positive(txtTjyj); }, QStringLiteral("折扣限额输入错误！"), txtTjyj);
    tiers_->addDuplicateCheck(QStringLiteral("折扣级别输入重复！"));

    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // Every move of the operator list reloads the tiers on the right.
    connect(datUser_, &forms::DataGrid::currentRowChanged, this, &Fjzkgl::showTiers);

    datUser_->open(QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员"));
    // Shows the tiers of the row the list opened on without waiting for a row change.
    showTiers();
}

void Fjzkgl::showTiers()
{
    // With no operators there is no row to read, and the tiers on the right are left as they were.
    if (!datUser_->hasCurrentRow())
        return;
    try {
        tiers_->load({datUser_->recordset().value(QStringLiteral("操作员"))});
    } catch (const db::Error &e) {
        // Clears the tier list so it does not go on showing the previous operator's tiers, then
        // shows the error with the title, warning icon and "未知错误！" text set up in the constructor.
        tiers_->clear();
        tiers_->checks().showError(e);
    }
}
