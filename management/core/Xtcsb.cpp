#include "management/core/Xtcsb.h"

#include "management/core/Globals.h"
#include "management/core/MDIFrm.h"
#include "management/core/Parameters.h"
#include "management/core/WriteLog.h"
#include "management/forms/DataGrid.h"
#include "management/forms/FormSupport.h"
#include "platform/db/RecordEdit.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString Table = QStringLiteral("系统参数信息");
const QString Code = QStringLiteral("参数编码");
const QString Meaning = QStringLiteral("参数说明");
const QString Content = QStringLiteral("参数内容");

} // namespace

using forms::named;

Xtcsb::Xtcsb(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Xtcsb"));
    setWindowTitle(QStringLiteral("系统参数管理"));

    datXtcsb_ = new forms::DataGrid(QStringLiteral("datXtcsb"), QStringLiteral("grdXtcs"), this);
    datXtcsb_->setColumns({Meaning, Content}, {QStringLiteral("       项  目  名  称"), QStringLiteral("    参数内容")});
    QTableView *grdXtcs = datXtcsb_->grid();

    fraXtcs_ = named<QFrame>(QStringLiteral("fraXtcs"), this);
    fraXtcs_->setFrameShape(QFrame::StyledPanel);
    txt_xmmc_ = named<QLineEdit>(QStringLiteral("txt_xmmc"), fraXtcs_);
    txt_xmmc_->setReadOnly(true);
    txt_csnr_ = named<QLineEdit>(QStringLiteral("txt_csnr"), fraXtcs_);
    cmdSave_ = named<QPushButton>(QStringLiteral("cmdXtcs(2)"), QStringLiteral("保存(&S)"), fraXtcs_);
    cmdCancel_ = named<QPushButton>(QStringLiteral("cmdXtcs(3)"), QStringLiteral("取消(&C)"), fraXtcs_);
    auto *fraLayout = new QHBoxLayout(fraXtcs_);
    fraLayout->addWidget(new QLabel(QStringLiteral("项目名称"), fraXtcs_));
    fraLayout->addWidget(txt_xmmc_, 2);
    fraLayout->addWidget(new QLabel(QStringLiteral("参数内容"), fraXtcs_));
    fraLayout->addWidget(txt_csnr_, 1);
    fraLayout->addWidget(cmdSave_);
    fraLayout->addWidget(cmdCancel_);
    fraXtcs_->hide();

    cmdModify_ = named<QPushButton>(QStringLiteral("cmdXtcs(1)"), QStringLiteral("修改(&M)"), this);
    cmdEXit_ = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    for (QPushButton *b : {cmdSave_, cmdCancel_, cmdModify_, cmdEXit_})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdXtcs);
    layout->addWidget(fraXtcs_);
    layout->addLayout(forms::buttonRow({cmdModify_, cmdEXit_}));
    resize(620, 460);

    (new helpers::EnterChain(this))->add(txt_csnr_).finishOn(cmdSave_);

    connect(cmdModify_, &QPushButton::clicked, this, &Xtcsb::modify);
    connect(grdXtcs, &QTableView::doubleClicked, this, &Xtcsb::modify);
    connect(cmdSave_, &QPushButton::clicked, this, &Xtcsb::save);
    connect(cmdCancel_, &QPushButton::clicked, this, &Xtcsb::cancel);
    connect(cmdEXit_, &QPushButton::clicked, this, &QDialog::close);

    datXtcsb_->open(Table);
    grdXtcs->setColumnWidth(0, 300);
}

void Xtcsb::modify()
{
    // An empty table leaves nothing to edit.
    if (!datXtcsb_->hasCurrentRow())
        return;
    const db::Recordset &rs = datXtcsb_->recordset();
    cmdModify_->hide();
    datXtcsb_->grid()->setEnabled(false);
    fraXtcs_->show();
    txt_xmmc_->setText(rs.value(Meaning).toString());
    txt_csnr_->setText(rs.value(Content).toString());
    txt_csnr_->setFocus();
    txt_csnr_->selectAll();
}

void Xtcsb::browse()
{
    fraXtcs_->hide();
    cmdModify_->show();
    datXtcsb_->grid()->setEnabled(true);
    datXtcsb_->grid()->setFocus();
}

void Xtcsb::cancel() { browse(); }

void Xtcsb::save()
{
    browse();
    const QString typed = txt_csnr_->text();
    db::Recordset &rs = datXtcsb_->recordset();
    try {
        // The row is logged before the value is checked, so a refused branch code leaves its row too.
        WriteLog(QStringLiteral("修改系统参数：") + rs.value(Meaning).toString().trimmed() + QStringLiteral("->")
                 + helpers::CutToWidth(typed.trimmed(), 30));
        if (storeValue(typed))
            datXtcsb_->refresh();
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
}

bool Xtcsb::storeValue(const QString &typed)
{
    db::Recordset &rs = datXtcsb_->recordset();
    const QString code = rs.value(Code).toString().trimmed().toUpper();
    QString value;
    // What the running program keeps of the value; applied once the row is stored.
    std::function<void()> apply = [] {};
    if (code == QLatin1String("SPXXBMCD")) {
        const short length = parameters::goodsCodeLength(typed, parameters::EditedLength);
        // The box shows the corrected length; a length typed within the bounds stays as typed.
        if (parameters::goodsCodeLength(typed, parameters::StoredLength) != length)
            txt_csnr_->setText(QString::number(length));
        value = QString::number(length);
        apply = [length] { AppInfo.GoodsCodeLength = length; };
    } else if (code == QLatin1String("SPXXBMGZ")) {
        value = parameters::goodsCodeRule(typed);
        apply = [value] { AppInfo.GoodsCodeRule = value; };
    } else if (code == QLatin1String("XTDATE")) {
        const std::optional<QString> date = parameters::businessDate(typed);
        if (!date) {
            ui::message(this, QStringLiteral("日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]"),
                        ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
            return false;
        }
        value = *date;
        apply = [this, value] {
            AppInfo.BusinessDate = value;
            if (MDIFrm *frame = MDIFrm::of(this))
                frame->setPanelText(2, value);
        };
    } else if (code == QLatin1String("FDBM")) {
        const std::optional<QString> branch = parameters::typedBranchCode(typed);
        if (!branch) {
            ui::message(this, QStringLiteral("请输入[4位]的分店编码"), QStringLiteral("分店编码"), ui::Buttons::Ok,
                        ui::Icon::Information);
            return false;
        }
        value = *branch;
        apply = [value] { AppInfo.BranchCode = value; };
    } else {
        value = helpers::CutToWidth(typed.trimmed(), 30);
    }
    db::RecordEdit change(rs, db::RecordEdit::Edit);
    rs.setValue(Content, value);
    change.update();
    apply();
    return true;
}
