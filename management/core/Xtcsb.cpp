#include "management/core/Xtcsb.h"

#include "management/core/FormSupport.h"
#include "management/core/Globals.h"
#include "management/core/WriteLog.h"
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
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

const QString Table = QStringLiteral("系统参数信息");
const QString Code = QStringLiteral("参数编码");
const QString Meaning = QStringLiteral("参数说明");
const QString Content = QStringLiteral("参数内容");

// The number at the start of a text as the shop's old code read it: blanks skipped, then digits
// with at most one decimal point; 0 when there is none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

Xtcsb::Xtcsb(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Xtcsb"));
    setWindowTitle(QStringLiteral("系统参数管理"));

    datXtcsb_ = new db::RecordsetModel(this);
    datXtcsb_->setObjectName(QStringLiteral("datXtcsb"));
    datXtcsb_->setColumns({Meaning, Content},
                          {QStringLiteral("       项  目  名  称"), QStringLiteral("    参数内容")});

    grdXtcs_ = new QTableView(this);
    grdXtcs_->setObjectName(QStringLiteral("grdXtcs"));
    grdXtcs_->setModel(datXtcsb_);
    grdXtcs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdXtcs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdXtcs_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdXtcs_->horizontalHeader()->setStretchLastSection(true);
    grdXtcs_->setColumnWidth(0, 260);

    fraXtcs_ = new QFrame(this);
    fraXtcs_->setObjectName(QStringLiteral("fraXtcs"));
    fraXtcs_->setFrameShape(QFrame::StyledPanel);
    txt_xmmc_ = new QLineEdit(fraXtcs_);
    txt_xmmc_->setObjectName(QStringLiteral("txt_xmmc"));
    txt_xmmc_->setReadOnly(true);
    txt_csnr_ = new QLineEdit(fraXtcs_);
    txt_csnr_->setObjectName(QStringLiteral("txt_csnr"));
    cmdSave_ = button(QStringLiteral("cmdXtcs(2)"), QStringLiteral("保存(&S)"), fraXtcs_);
    cmdCancel_ = button(QStringLiteral("cmdXtcs(3)"), QStringLiteral("取消(&C)"), fraXtcs_);
    auto *fraLayout = new QHBoxLayout(fraXtcs_);
    fraLayout->addWidget(new QLabel(QStringLiteral("项目名称"), fraXtcs_));
    fraLayout->addWidget(txt_xmmc_, 2);
    fraLayout->addWidget(new QLabel(QStringLiteral("参数内容"), fraXtcs_));
    fraLayout->addWidget(txt_csnr_, 1);
    fraLayout->addWidget(cmdSave_);
    fraLayout->addWidget(cmdCancel_);
    fraXtcs_->hide();

    cmdModify_ = button(QStringLiteral("cmdXtcs(1)"), QStringLiteral("修改(&M)"), this);
    cmdEXit_ = button(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    for (QPushButton *b : {cmdSave_, cmdCancel_, cmdModify_, cmdEXit_})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdModify_);
    buttons->addWidget(cmdEXit_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdXtcs_);
    layout->addWidget(fraXtcs_);
    layout->addLayout(buttons);
    resize(620, 460);

    auto *chain = new helpers::EnterChain(this);
    chain->add(txt_csnr_).add(cmdSave_, [this] {
        cmdSave_->click();
        return false;
    });

    connect(cmdModify_, &QPushButton::clicked, this, &Xtcsb::modify);
    connect(grdXtcs_, &QTableView::doubleClicked, this, &Xtcsb::modify);
    connect(cmdSave_, &QPushButton::clicked, this, &Xtcsb::save);
    connect(cmdCancel_, &QPushButton::clicked, this, &Xtcsb::cancel);
    connect(cmdEXit_, &QPushButton::clicked, this, &QDialog::close);
    connect(grdXtcs_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    datXtcsb_->setCurrentRow(current.row());
            });

    try {
        db_ = core::openMainDatabase();
        rs_ = db_.openRecordset(Table);
        datXtcsb_->setRecordset(&rs_);
        if (datXtcsb_->rowCount() > 0)
            grdXtcs_->selectRow(0);
    } catch (const db::Error &e) {
        ui::message(this, QStringLiteral("未知错误！\r\n\r\n错误信息：") + core::errorDetail(e),
                    ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
    }
}

Xtcsb::~Xtcsb()
{
    datXtcsb_->setRecordset(nullptr);
    rs_.close();
    db_.close();
}

void Xtcsb::modify()
{
    // An empty table (or one that could not be read) leaves nothing to edit.
    if (!rs_.isOpen() || rs_.eof() || rs_.bof())
        return;
    cmdModify_->hide();
    grdXtcs_->setEnabled(false);
    fraXtcs_->show();
    txt_xmmc_->setText(rs_.value(Meaning).toString());
    txt_csnr_->setText(rs_.value(Content).toString());
    txt_csnr_->setFocus();
    txt_csnr_->selectAll();
}

void Xtcsb::browse()
{
    fraXtcs_->hide();
    cmdModify_->show();
    grdXtcs_->setEnabled(true);
    grdXtcs_->setFocus();
}

void Xtcsb::cancel() { browse(); }

void Xtcsb::save()
{
    browse();
    const QString typed = txt_csnr_->text();
    try {
        // The row is logged before the value is checked, so a refused branch code leaves its row too.
        WriteLog(QStringLiteral("修改系统参数：") + rs_.value(Meaning).toString().trimmed() + QStringLiteral("->")
                 + helpers::CutToWidth(typed.trimmed(), 30));
        if (storeValue(typed)) {
            const int row = datXtcsb_->currentRow();
            datXtcsb_->refresh();
            grdXtcs_->selectRow(row);
        }
    } catch (const db::Error &e) {
        if (rs_.isOpen() && rs_.editMode() != db::Recordset::EditMode::None)
            rs_.cancelUpdate();
        ui::message(this, QStringLiteral("未知错误！\r\n\r\n错误信息：") + core::errorDetail(e),
                    ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
    }
}

bool Xtcsb::storeValue(const QString &typed)
{
    const QString code = rs_.value(Code).toString().trimmed().toUpper();
    QString value;
    // What the running program keeps of the value; applied once the row is stored.
    std::function<void()> apply = [] {};
    if (code == QLatin1String("SPXXBMCD")) {
        const int read = int(std::floor(leadingNumber(typed)));
        const int length = std::clamp(read, 4, 6);
        if (length != read)
            txt_csnr_->setText(QString::number(length));
        value = QString::number(length);
        apply = [length] { AppInfo.GoodsCodeLength = short(length); };
    } else if (code == QLatin1String("SPXXBMGZ")) {
        value = typed.trimmed();
        apply = [value] { AppInfo.GoodsCodeRule = value; };
    } else if (code == QLatin1String("XTDATE")) {
        const std::optional<QDate> date = core::readDate(typed);
        if (!date) {
            ui::message(this, QStringLiteral("日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]"),
                        ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
            return false;
        }
        value = core::dateText(*date);
        apply = [this, value] {
            AppInfo.BusinessDate = value;
            emit businessDateChanged(value);
        };
    } else if (code == QLatin1String("FDBM")) {
        const QString v = typed.trimmed().toUpper();
        if (helpers::CutToWidth(v, 4).size() != 4) {
            ui::message(this, QStringLiteral("请输入[4位]的分店编码"), QStringLiteral("分店编码"), ui::Buttons::Ok,
                        ui::Icon::Information);
            return false;
        }
        value = v.left(4);
        apply = [value] { AppInfo.BranchCode = value; };
    } else {
        value = helpers::CutToWidth(typed.trimmed(), 30);
    }
    rs_.edit();
    rs_.setValue(Content, value);
    rs_.update();
    apply();
    return true;
}
