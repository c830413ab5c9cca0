#include "management/masterdata/Fjzkgl.h"

#include "management/forms/DataGrid.h"
#include "management/forms/FormSupport.h"
#include "platform/db/RecordEdit.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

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
const QString Title = QStringLiteral("分级折扣管理");

// The amount in the box when it holds a number and nothing else.
std::optional<double> amountIn(const QLineEdit *box)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(box->text().trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool positive(const QLineEdit *box)
{
    const std::optional<double> amount = amountIn(box);
    return amount && *amount > 0;
}

} // namespace

Fjzkgl::Fjzkgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fjzkgl"));
    setWindowTitle(Title);

    auto *fraCx = named<QFrame>(QStringLiteral("fraCx"), this);
    fraCx->setFrameShape(QFrame::StyledPanel);
    datUser_ = new forms::DataGrid(QStringLiteral("datUser"), QStringLiteral("grdUser"), this);
    datUser_->setColumns({QStringLiteral("操作员"), QStringLiteral("姓名")}, {QStringLiteral("操作员"), QStringLiteral("姓名")});
    auto *left = new QVBoxLayout(fraCx);
    left->addWidget(datUser_->grid());

    auto *fraTj = named<QFrame>(QStringLiteral("fraTj"), this);
    fraTj->setFrameShape(QFrame::StyledPanel);
    datZk_ = new forms::DataGrid(QStringLiteral("datZk"), QStringLiteral("DBGrid1"), this);
    datZk_->setColumns({QStringLiteral("折扣级别"), QStringLiteral("消费金额"), QStringLiteral("折扣限额")},
                       {QStringLiteral("级别"), QStringLiteral("消费金额"), QStringLiteral("折扣限额")});
    datZk_->setColumnFormat(1, forms::ColumnFormat::Standard);
    datZk_->setColumnFormat(2, forms::ColumnFormat::Standard);
    txtTjbm_ = named<QLineEdit>(QStringLiteral("txtTjbm"), fraTj);
    txtTjbm_->setMaxLength(2);
    txtTjpm_ = named<QLineEdit>(QStringLiteral("txtTjpm"), fraTj);
    txtTjyj_ = named<QLineEdit>(QStringLiteral("txtTjyj"), fraTj);
    for (QLineEdit *box : {txtTjbm_, txtTjpm_, txtTjyj_})
        helpers::KeyFilter::install(box, helpers::KeyFilter::Numeric);
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("级别"), txtTjbm_);
    boxes->addRow(QStringLiteral("消费金额"), txtTjpm_);
    boxes->addRow(QStringLiteral("折扣限额"), txtTjyj_);
    auto *right = new QVBoxLayout(fraTj);
    right->addWidget(datZk_->grid(), 1);
    right->addLayout(boxes);

    cmdAdd_ = forms::arrayButton(QStringLiteral("cmdTj"), 0, QStringLiteral("增加(&A)"), this);
    cmdVoid_ = forms::arrayButton(QStringLiteral("cmdTj"), 1, QStringLiteral("作废(&D)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    cmdExit->setAutoDefault(false);

    auto *frames = new QHBoxLayout;
    frames->addWidget(fraCx, 2);
    frames->addWidget(fraTj, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(forms::buttonRow({cmdAdd_, cmdVoid_, cmdExit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(720, 460);

    (new helpers::EnterChain(this))->add(txtTjbm_).add(txtTjpm_).add(txtTjyj_).finishOn(cmdAdd_);
    connect(cmdAdd_, &QPushButton::clicked, this, &Fjzkgl::addTier);
    connect(cmdVoid_, &QPushButton::clicked, this, &Fjzkgl::voidTier);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(datUser_, &forms::DataGrid::currentRowChanged, this, &Fjzkgl::showTiers);

    datUser_->open(QStringLiteral("select 操作员,姓名 from 操作员表 order by 操作员"));
    if (datUser_->isEmpty()) {
        cmdAdd_->hide();
        cmdVoid_->hide();
        return;
    }
    showTiers();
}

void Fjzkgl::showTiers()
{
    if (!datUser_->hasCurrentRow())
        return;
    const QString code = datUser_->recordset().value(QStringLiteral("操作员")).toString();
    try {
        datZk_->open(QStringLiteral("select * from 分级折扣 where 操作员 = ? order by 折扣级别"), {code});
    } catch (const db::Error &e) {
        datZk_->close();
        showError(e);
    }
    cmdVoid_->setVisible(!datZk_->isEmpty());
}

void Fjzkgl::refuse(const QString &message, QLineEdit *box)
{
    ui::message(this, message, Title, ui::Buttons::Ok, ui::Icon::Information);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void Fjzkgl::showError(const db::Error &error)
{
    ui::message(this, QStringLiteral("未知错误！\r\n错误信息：%1").arg(error.detail()), Title, ui::Buttons::Ok,
                ui::Icon::Warning);
}

void Fjzkgl::addTier()
{
    if (!datUser_->hasCurrentRow() || !datZk_->recordset().isOpen())
        return;
    const QString level = txtTjbm_->text();
    if (level.size() != 2)
        return refuse(QStringLiteral("请输入[2位]折扣级别！"), txtTjbm_);
    if (!positive(txtTjpm_))
        return refuse(QStringLiteral("消费金额输入错误！"), txtTjpm_);
    if (!positive(txtTjyj_))
        return refuse(QStringLiteral("折扣限额输入错误！"), txtTjyj_);
    const QString duplicate = QStringLiteral("折扣级别输入重复！");
    db::Recordset &tiers = datZk_->recordset();
    try {
        if (tiers.findFirst(QStringLiteral("折扣级别 = ?"), {level}))
            return refuse(duplicate, txtTjbm_);
        {
            db::RecordEdit tier(tiers, db::RecordEdit::AddNew);
            tiers.setValue(QStringLiteral("操作员"), datUser_->recordset().value(QStringLiteral("操作员")));
            tiers.setValue(QStringLiteral("折扣级别"), level);
            tiers.setValue(QStringLiteral("消费金额"), *amountIn(txtTjpm_));
            tiers.setValue(QStringLiteral("折扣限额"), *amountIn(txtTjyj_));
            tier.update();
        }
        tiers.moveLast();
    } catch (const db::Error &e) {
        // Another PC gave the operator this tier meanwhile: the table's key refuses it.
        if (e.number() == db::jet::DuplicateKey)
            return refuse(duplicate, txtTjbm_);
        return showError(e);
    }
    cmdVoid_->show();
    for (QLineEdit *box : {txtTjbm_, txtTjpm_, txtTjyj_})
        box->clear();
    txtTjbm_->setFocus();
}

void Fjzkgl::voidTier()
{
    if (!datZk_->hasCurrentRow())
        return;
    try {
        datZk_->removeCurrentRow();
    } catch (const db::Error &e) {
        showError(e);
    }
}
