/*
 * Shows the parameter rows (meaning and content) in a grid with an edit frame below, and lets a
 * RecordEditor run modify, save and cancel over them. On save, the typed content is first tested
 * by the date and branch checks, then converted by storedValue() according to the current row's
 * code. After the row is stored, keep() copies the stored form of the parameters that AppInfo
 * holds. The content box may then be reset to the stored length.
 */
#include "management/core/Xtcsb.h"

#include "management/records/Globals.h"
#include "management/core/Parameters.h"
#include "management/records/WriteLog.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/forms/RecordEditor.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/Ui.h"
#include "shared/TextWidth.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>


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
    // Column 0 is the meaning and column 1 the content, which is why column 0 is the one widened
    // at the end.
    datXtcsb_->setColumns({Meaning, Content}, {QStringLiteral("       项  目  名  称"), QStringLiteral("    参数内容")});
    QTableView *grdXtcs = datXtcsb_->grid();

    auto *fraXtcs = named<QFrame>(QStringLiteral("fraXtcs"), this);
    fraXtcs->setFrameShape(QFrame::StyledPanel);
    txt_xmmc_ = named<QLineEdit>(QStringLiteral("txt_xmmc"), fraXtcs);
    txt_xmmc_->setReadOnly(true);
    txt_xmmc_->setFocusPolicy(Qt::NoFocus);
    txt_csnr_ = named<QLineEdit>(QStringLiteral("txt_csnr"), fraXtcs);
    auto *cmdSave = named<QPushButton>(QStringLiteral("cmdXtcs(2)"), QStringLiteral("保存(&S)"), fraXtcs);
    auto *cmdCancel = named<QPushButton>(QStringLiteral("cmdXtcs(3)"), QStringLiteral("取消(&C)"), fraXtcs);
    auto *fraLayout = new QHBoxLayout(fraXtcs);
    fraLayout->addWidget(new QLabel(QStringLiteral("项目名称"), fraXtcs));
    fraLayout->addWidget(txt_xmmc_, 2);
    fraLayout->addWidget(new QLabel(QStringLiteral("参数内容"), fraXtcs));
    fraLayout->addWidget(txt_csnr_, 1);
    fraLayout->addWidget(cmdSave);
    fraLayout->addWidget(cmdCancel);

    auto *cmdModify = named<QPushButton>(QStringLiteral("cmdXtcs(1)"), QStringLiteral("修改(&M)"), this);
    auto *cmdEXit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"), this);
    cmdEXit->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdXtcs);
    layout->addWidget(fraXtcs);
    layout->addLayout(forms::buttonRow({cmdModify, cmdEXit}));
    resize(620, 460);

    editor_ = new forms::RecordEditor({datXtcsb_, fraXtcs, nullptr, cmdModify, cmdSave, cmdCancel, nullptr}, this);
    editor_->setCheckIcon(ui::Icon::Information);
    // The Content column is written from storedValue(), not from the raw box text, so each code
    // can convert or cut what was typed.
    editor_->text(txt_csnr_, Content).storedAs([this] { return storedValue(); });
    // The check passes for every code other than XTDATE; for XTDATE, the text must yield a
    // business date, and an empty optional fails it.
    editor_->addCheck([this] { return code() != QLatin1String("XTDATE") || parameters::businessDate(txt_csnr_->text()); },
                      QStringLiteral("日期输入错误！\r\n\r\n日期格式[yyyy-mm-dd]"), txt_csnr_);
    // Only FDBM is tested here; its text must give a branch code, and the refusal carries its own
    // box title.
    editor_->addCheck([this] { return code() != QLatin1String("FDBM") || parameters::typedBranchCode(txt_csnr_->text()); },
                      QStringLiteral("请输入[4位]的分店编码"), txt_csnr_, QStringLiteral("分店编码"));
    // The log shows the text as typed; it follows the stored row, so a refused value leaves none.
    editor_->setSaveLog([this] {
        // The meaning comes from the current row and is trimmed; the typed text is cut to a width
        // of 30, as plain parameters are stored.
        return QStringLiteral("修改系统参数：") + datXtcsb_->recordset().value(Meaning).toString().trimmed()
             + QStringLiteral("->") + helpers::CutToWidth(txt_csnr_->text().trimmed(), 30);
    });
    // keep() runs once the row is stored, so AppInfo takes the value the row now holds rather than
    // the box text.
    editor_->setOnStored([this](forms::RecordEditor::Mode) { keep(); });
    // The read-only name box is filled only when modifying begins, from the row the list stands
    // on.
    connect(editor_, &forms::RecordEditor::modeChanged, this, [this](forms::RecordEditor::Mode mode) {
        if (mode == forms::RecordEditor::Mode::Modify)
            txt_xmmc_->setText(datXtcsb_->recordset().value(Meaning).toString());
    });
    connect(editor_, &forms::RecordEditor::rowSaved, this, [this] {
        // The box shows the length that was stored when the typed one was out of bounds; a length
        // typed within them stays as typed.
        const QString typed = txt_csnr_->text();
        // For SPXXBMCD, the two readings of the typed length are compared. When they differ, the
        // box is replaced by the Content the row now holds.
        if (code() == QLatin1String("SPXXBMCD")
            && parameters::goodsCodeLength(typed, parameters::StoredLength)
                   != parameters::goodsCodeLength(typed, parameters::EditedLength))
            txt_csnr_->setText(datXtcsb_->recordset().value(Content).toString());
    });
    // A double-click on a row starts modifying it, as the modify button does.
    connect(grdXtcs, &QTableView::doubleClicked, editor_, &forms::RecordEditor::modify);
    connect(cmdEXit, &QPushButton::clicked, this, &QDialog::close);

    datXtcsb_->open(Table);
    editor_->start();
    grdXtcs->setColumnWidth(0, 300);
}

// Trimming and upper-casing let a padded or lower-case code in the table still match the
// capitalised names compared below.
QString Xtcsb::code() const { return datXtcsb_->recordset().value(Code).toString().trimmed().toUpper(); }

// Only four codes are converted. For XTDATE and FDBM, an unreadable text becomes an empty string
// through value_or. Every other code stores its trimmed text cut to width 30.
db::Value Xtcsb::storedValue() const
{
    const QString typed = txt_csnr_->text();
    const QString c = code();
    if (c == QLatin1String("SPXXBMCD"))
        return QString::number(parameters::goodsCodeLength(typed, parameters::EditedLength));
    if (c == QLatin1String("SPXXBMGZ"))
        return parameters::goodsCodeRule(typed);
    if (c == QLatin1String("XTDATE"))
        return parameters::businessDate(typed).value_or(QString());
    if (c == QLatin1String("FDBM"))
        return parameters::typedBranchCode(typed).value_or(QString());
    return helpers::CutToWidth(typed.trimmed(), 30);
}

void Xtcsb::keep()
{
    const QString c = code();
    // The value is read from the recordset rather than the box, so AppInfo gets the converted
    // form, such as the number string written for SPXXBMCD.
    const QString value = datXtcsb_->recordset().value(Content).toString();
    if (c == QLatin1String("SPXXBMCD")) {
        // toInt() gives 0 for text that is not a number, so such a stored value sets the length to
        // 0.
        AppInfo.GoodsCodeLength = short(value.toInt());
    } else if (c == QLatin1String("SPXXBMGZ")) {
        AppInfo.GoodsCodeRule = value;
    } else if (c == QLatin1String("XTDATE")) {
        AppInfo.BusinessDate = value;
        // The status bar is updated only when a context with a status bar has been set; the date
        // goes to panel 2.
        if (context_.status)
            context_.status->setPanelText(2, value);
    } else if (c == QLatin1String("FDBM")) {
        AppInfo.BranchCode = value;
    }
}
