/*
 * Runs the scale transfer form. The upper grid lists main-database goods that match the criteria,
 * the lower grid lists the rows of the scale table, and the side holds the presets and the column
 * choice. Copying inserts the current goods, or a code range of them, into the scale table,
 * together with the presets and a price in yuan or fen. Voiding deletes scale rows, and writing
 * turns the whole scale table into the text file in the program folder. ticked_ carries the column
 * order from the tick boxes to writeFile, and the button visibility follows whether each grid has
 * rows.
 */
#include "management/masterdata/Sctmcxx2.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"
#include "shared/TextWidth.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using forms::named;

namespace {

const QString Caption = QStringLiteral("条码称信息管理");
namespace sctmcxx2 {
// Title heads the information boxes of this form, while the error boxes take Caption itself.
const QString Title = ui::boxTitle(Caption);
} // namespace sctmcxx2

} // namespace

// Adds one term for each criterion given and pushes one parameter for each placeholder, in the
// same order. The params therefore match the clause only if they started empty. With no criteria
// the result is empty. For example, weighed goods of category 05 give "where 称重商品 = True and 品种类别
// = ? " with params {05}; the trailing blank lets the caller append "order by".
QString ScaleCriteria::condition(db::Params &params) const
{
    QStringList terms;
    // The flag is written as a literal, so it adds no parameter.
    if (weighedOnly)
        terms << QStringLiteral("称重商品 = True");
    if (!category.isEmpty()) {
        terms << QStringLiteral("品种类别 = ?");
        params.push_back(category);
    }
    // A bound made only of blanks counts as absent.
    if (!firstCode.trimmed().isEmpty()) {
        terms << QStringLiteral("编码 >= ?");
        params.push_back(firstCode.trimmed());
    }
    if (!lastCode.trimmed().isEmpty()) {
        terms << QStringLiteral("编码 <= ?");
        params.push_back(lastCode.trimmed());
    }
    if (!supplier.isEmpty()) {
        terms << QStringLiteral("供应商 = ?");
        params.push_back(supplier);
    }
    return terms.isEmpty() ? QString() : QStringLiteral("where ") + terms.join(QStringLiteral(" and ")) + QLatin1Char(' ');
}

Sctmcxx2::Sctmcxx2(const ScaleCriteria &criteria, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sctmcxx2"));
    setWindowTitle(QStringLiteral("生成条码称信息"));

    // The builders create the grids and buttons that openLists uses, so openLists runs last.
    QGroupBox *goodsFrame = buildGoodsList();
    QGroupBox *scaleFrame = buildScaleList();
    QGroupBox *presetFrame = buildPresets();
    QGroupBox *columnFrame = buildColumnChoice();
    QHBoxLayout *buttons = buildButtons();
    layOut(goodsFrame, scaleFrame, presetFrame, columnFrame, buttons);
    openLists(criteria);
}

QGroupBox *Sctmcxx2::buildGoodsList()
{
    auto *goodsFrame = new QGroupBox(QStringLiteral("商品信息"), this);
    datSpxx_ = new forms::DataGrid(QStringLiteral("datSpxx"), QStringLiteral("grdSpxx"), this);
    datSpxx_->setColumns({QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("单价1"),
                          QStringLiteral("品种类别")},
                         {QStringLiteral("编  码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                          QStringLiteral("单价"), QStringLiteral("类别")});
    // Index 4 is 单价1, shown with two decimals under the heading 单价.
    datSpxx_->setColumnFormat(4, forms::ColumnFormat::Fixed2);
    (new QVBoxLayout(goodsFrame))->addWidget(datSpxx_->grid());
    return goodsFrame;
}

QGroupBox *Sctmcxx2::buildScaleList()
{
    auto *scaleFrame = new QGroupBox(QStringLiteral("条码称信息"), this);
    datFb_ = new forms::DataGrid(QStringLiteral("datFb"), QStringLiteral("grdFb"), this);
    datFb_->setColumns({QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("保质期"), QStringLiteral("称重标志"),
                        QStringLiteral("商品部门"), QStringLiteral("商品数量"), QStringLiteral("单位编号")},
                       {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("保质期"), QStringLiteral("称重标志"),
                        QStringLiteral("商品部门"), QStringLiteral("商品数量"), QStringLiteral("单位编号")});
    // Index 2 is the scale price, in yuan or in fen as it was copied.
    datFb_->setColumnFormat(2, forms::ColumnFormat::Fixed2);
    (new QVBoxLayout(scaleFrame))->addWidget(datFb_->grid());
    return scaleFrame;
}

QGroupBox *Sctmcxx2::buildPresets()
{
    // The presets every transfer writes.
    auto *presetFrame = new QGroupBox(QStringLiteral("预设信息"), this);
    // Each preset box gets a length limit and, when it is numeric, the numeric key filter; the
    // unit number box alone accepts any keys.
    const auto preset = [presetFrame](const char *name, int limit, bool numeric) {
        auto *box = named<QLineEdit>(QString::fromUtf8(name), presetFrame);
        box->setMaxLength(limit);
        if (numeric)
            helpers::KeyFilter::install(box, helpers::KeyFilter::Numeric);
        return box;
    };
    txtBzq_ = preset("txtBzq", 4, true);
    txtCsfs_ = preset("txtCsfs", 1, true);
    txtSl_ = preset("txtSl", 4, true);
    txtDw_ = preset("txtDw", 4, false);
    txtBm_ = preset("txtBm", 4, true);
    // Focusing one of these three selects its text, so a typed value replaces the old one.
    for (QLineEdit *box : {txtBzq_, txtCsfs_, txtSl_})
        helpers::SelectAllOnFocus(box);
    auto *optYuan = named<QRadioButton>(QStringLiteral("optDj(0)"), QStringLiteral("元"), presetFrame);
    optFen_ = named<QRadioButton>(QStringLiteral("optDj(1)"), QStringLiteral("分"), presetFrame);
    // Yuan is the default, so prices are copied unchanged unless 分 is chosen.
    optYuan->setChecked(true);
    auto *presets = new QGridLayout(presetFrame);
    // The label and box pairs fill the grid rows in this order, and the price unit radios take the
    // row after the last.
    const std::pair<const char *, QWidget *> presetRows[] = {{"保 质 期", txtBzq_}, {"称重标志", txtCsfs_}, {"商品数量", txtSl_},
                                                             {"单位编号", txtDw_},  {"部门名称", txtBm_}};
    int row = 0;
    for (const auto &[label, box] : presetRows) {
        presets->addWidget(new QLabel(QString::fromUtf8(label), presetFrame), row, 0);
        presets->addWidget(box, row++, 1);
    }
    auto *priceUnit = new QHBoxLayout;
    priceUnit->addWidget(optYuan);
    priceUnit->addWidget(optFen_);
    presets->addWidget(new QLabel(QStringLiteral("单价"), presetFrame), row, 0);
    presets->addLayout(priceUnit, row, 1);
    return presetFrame;
}

QGroupBox *Sctmcxx2::buildColumnChoice()
{
    // The columns of the file: 编码 and 品名 always, numbered 1 and 2; the others as ticked.
    auto *columnFrame = new QGroupBox(this);
    auto *columnGrid = new QGridLayout(columnFrame);
    const auto numberBox = [columnFrame](const QString &name) {
        auto *box = named<QLineEdit>(name, columnFrame);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        // Wide enough for three zeros plus 12 pixels.
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        return box;
    };
    int columnRow = 0;
    for (const auto &[name, caption, number] :
         {std::tuple{"Bm", "编    码", "1"}, std::tuple{"Pm", "品    名", "2"}}) {
        auto *check = named<QCheckBox>(QStringLiteral("chk") + QString::fromUtf8(name), QString::fromUtf8(caption), columnFrame);
        check->setChecked(true);
        // A click that unticks 编码 or 品名 ticks it again at once. These two are kept out of columns_
        // and ticked_, because fileText writes them on every line.
        connect(check, &QCheckBox::clicked, check, [check] { check->setChecked(true); });
        QLineEdit *box = numberBox(QStringLiteral("txtc") + QString::fromUtf8(name));
        box->setText(QString::fromUtf8(number));
        columnGrid->addWidget(check, columnRow, 0);
        columnGrid->addWidget(box, columnRow++, 1);
    }
    for (const auto &[column, name, caption] : {std::tuple{scale::Column::Price, "Dj", "单    价"},
                                                std::tuple{scale::Column::WeighFlag, "Cz", "称重标志"},
                                                std::tuple{scale::Column::ShelfLife, "Bzq", "保 质 期"},
                                                std::tuple{scale::Column::Department, "Spbm", "商品部门"},
                                                std::tuple{scale::Column::Quantity, "Spsl", "商品数量"},
                                                std::tuple{scale::Column::UnitNumber, "Dwbh", "单位编号"},
                                                std::tuple{scale::Column::Barcode, "Txm", "条 形 码"}}) {
        auto *check = named<QCheckBox>(QStringLiteral("chk") + QString::fromUtf8(name), QString::fromUtf8(caption), columnFrame);
        QLineEdit *box = numberBox(QStringLiteral("txtc") + QString::fromUtf8(name));
        // The number box stays hidden until its column is ticked.
        box->hide();
        columns_[column] = {check, box};
        // A lambda cannot capture a structured binding before C++20, so the column is copied into
        // c first.
        const scale::Column c = column;
        // toggled, unlike clicked, also fires when the tick changes in code, so ticked_ follows
        // every change.
        connect(check, &QCheckBox::toggled, this, [this, c](bool on) { columnTicked(c, on); });
        columnGrid->addWidget(check, columnRow, 0);
        columnGrid->addWidget(box, columnRow++, 1);
    }
    return columnFrame;
}

QHBoxLayout *Sctmcxx2::buildButtons()
{
    const auto button = [this](int index, const char *caption) {
        return forms::arrayButton(QStringLiteral("cmdSpxx"), index, QString::fromUtf8(caption), this);
    };
    QPushButton *cmdFind = button(0, "商品查询(&L)");
    cmdCopyOne_ = button(1, "单品转称(&Z)");
    QPushButton *cmdCopyRange = button(2, "批量转称(&A)");
    cmdVoidOne_ = button(3, "单品作废(&D)");
    cmdVoidAll_ = button(4, "全部作废(&A)");
    QPushButton *cmdExit = button(5, "退出(&X)");
    QPushButton *cmdWrite = button(6, "写文件(&W)");

    connect(cmdFind, &QPushButton::clicked, this, &Sctmcxx2::findAsked);
    connect(cmdCopyOne_, &QPushButton::clicked, this, &Sctmcxx2::copyOne);
    connect(cmdCopyRange, &QPushButton::clicked, this, &Sctmcxx2::copyRange);
    connect(cmdVoidOne_, &QPushButton::clicked, this, &Sctmcxx2::voidOne);
    connect(cmdVoidAll_, &QPushButton::clicked, this, &Sctmcxx2::voidAll);
    connect(cmdWrite, &QPushButton::clicked, this, &Sctmcxx2::writeFile);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    // The row shows 写文件 before 退出, although its index is 6.
    return forms::buttonRow({cmdFind, cmdCopyOne_, cmdCopyRange, cmdVoidOne_, cmdVoidAll_, cmdWrite, cmdExit});
}

void Sctmcxx2::layOut(QGroupBox *goodsFrame, QGroupBox *scaleFrame, QGroupBox *presetFrame, QGroupBox *columnFrame,
                      QHBoxLayout *buttons)
{
    auto *grids = new QVBoxLayout;
    grids->addWidget(goodsFrame, 1);
    grids->addWidget(scaleFrame, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(presetFrame);
    side->addWidget(columnFrame);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addLayout(grids, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    forms::maintenanceLook(this, nullptr, false);
    resize(980, 640);
}

void Sctmcxx2::openLists(const ScaleCriteria &criteria)
{
    // openScaleGoods creates the scale file or its table when either is missing, so the lower grid
    // always has a table to open.
    datFb_->setDatabase(scale::openScaleGoods(AppInfo.DataPath));
    datFb_->open(QStringLiteral("商品信息"));
    // With the scale table empty there is nothing to void. showScaleGoods and voidOne show these
    // buttons again once rows exist.
    if (datFb_->isEmpty()) {
        cmdVoidOne_->hide();
        cmdVoidAll_->hide();
    }
    db::Params params;
    // The clause ends with a blank so that "order by 编码" can follow it directly; params hold its
    // values in placeholder order.
    const QString where = criteria.condition(params);
    datSpxx_->open(QStringLiteral("select 编码,品名,规格,单位,单价1,品种类别 from 商品信息 ") + where + QStringLiteral("order by 编码"),
                   params);
    // With no matching goods, only the single copy is hidden. The range copy stays and reports the
    // missing start goods itself.
    if (datSpxx_->isEmpty())
        cmdCopyOne_->hide();
}

void Sctmcxx2::message(const QString &text) { ui::message(this, text, sctmcxx2::Title, ui::Buttons::Ok, ui::Icon::Information); }

// ticked_ gains a newly ticked column at its end and loses an unticked one, so fileText writes the
// columns in the order of ticking. For example, ticking 单价, then 条形码, then 称重标志 numbers them 3, 4
// and 5; unticking 单价 then renumbers 条形码 as 3 and 称重标志 as 4.
void Sctmcxx2::columnTicked(scale::Column column, bool ticked)
{
    const auto at = std::find(ticked_.begin(), ticked_.end(), column);
    if (ticked && at == ticked_.end())
        ticked_.push_back(column);
    else if (!ticked && at != ticked_.end())
        ticked_.erase(at);
    // The ticked columns keep the numbers 3 on in the order they were ticked.
    for (auto &[c, choice] : columns_) {
        const auto place = std::find(ticked_.begin(), ticked_.end(), c);
        choice.number->setVisible(place != ticked_.end());
        choice.number->setText(place == ticked_.end() ? QString() : QString::number(3 + (place - ticked_.begin())));
    }
}

// Checks the boxes in this order and stops at the first empty one, showing its message and
// focusing it. The department box comes last, so withDepartment false ends the loop before it:
// copyOne asks for all five boxes, copyRange for the first four.
bool Sctmcxx2::presetsGiven(bool withDepartment)
{
    const std::pair<QLineEdit *, const char *> checks[] = {{txtBzq_, "请输入保质期！"},
                                                           {txtCsfs_, "请输入出售方式！"},
                                                           {txtSl_, "请输入数量！"},
                                                           {txtDw_, "请输入称重单位编码！"},
                                                           {txtBm_, "请输入商品部门信息！"}};
    for (const auto &[box, text] : checks) {
        if (box == txtBm_ && !withDepartment)
            break;
        if (box->text().isEmpty()) {
            message(QString::fromUtf8(text));
            box->setFocus();
            return false;
        }
    }
    return true;
}

void Sctmcxx2::insertCurrentGoods()
{
    const db::Recordset &goods = datSpxx_->recordset();
    // Each preset is cut to width 4 before it is stored.
    const auto cut = [](const QLineEdit *box) { return helpers::CutToWidth(box->text(), 4); };
    // The values follow the column list: 保质期 from txtBzq_, 称重标志 from txtCsfs_, 商品部门 from txtBm_,
    // 商品数量 from txtSl_ and 单位编号 from txtDw_. The price is 单价1 converted by scalePrice, in fen when
    // 分 is chosen.
    datFb_->database().execute(
        QStringLiteral("insert into 商品信息 (编码,品名,单价,保质期,称重标志,商品部门,商品数量,单位编号) "
                       "values (?,?,?,?,?,?,?,?)"),
        {goods.value(QStringLiteral("编码")), goods.value(QStringLiteral("品名")),
         scale::scalePrice(goods.value(QStringLiteral("单价1")), optFen_->isChecked()), cut(txtBzq_), cut(txtCsfs_),
         cut(txtBm_), cut(txtSl_), cut(txtDw_)});
}

void Sctmcxx2::showScaleGoods()
{
    db::Recordset &rs = datFb_->recordset();
    // Requeries so the grid sees rows written straight to the database, then moves to the last row
    // when there is one. The void buttons show only while rows exist.
    rs.requery();
    if (rs.recordCount() > 0)
        rs.moveLast();
    cmdVoidOne_->setVisible(rs.recordCount() > 0);
    cmdVoidAll_->setVisible(rs.recordCount() > 0);
}

void Sctmcxx2::findAsked()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入商品编码："), sctmcxx2::Title);
    // A cancelled box gives no value and so an empty code, which searches nothing; focus returns
    // to the goods grid either way.
    const QString wanted = answer.value_or(QString()).trimmed();
    if (!wanted.isEmpty() && datSpxx_->recordset().isOpen()) {
        try {
            // findFirst makes the matching row current; when it finds none, the message follows.
            if (!datSpxx_->recordset().findFirst(QStringLiteral("编码 = ?"), {wanted}))
                message(QStringLiteral("无此商品信息！"));
        } catch (const db::Error &e) {
            forms::showError(this, e, Caption);
        }
    }
    datSpxx_->grid()->setFocus();
}

void Sctmcxx2::copyOne()
{
    // Needs all five presets and a current goods row; without either, nothing is copied.
    if (!presetsGiven(true) || !datSpxx_->hasCurrentRow())
        return;
    try {
        const db::Value code = datSpxx_->recordset().value(QStringLiteral("编码"));
        // A goods already in the scale table is not copied a second time here; only the range copy
        // replaces rows.
        if (datFb_->database().scalar(QStringLiteral("select count(*) from 商品信息 where 编码 = ?"), {code}).toInt() > 0)
            return message(QStringLiteral("该商品已转入。"));
        insertCurrentGoods();
        showScaleGoods();
    } catch (const db::Error &e) {
        forms::showError(this, e, Caption);
    }
}

void Sctmcxx2::copyRange()
{
    if (!presetsGiven(false))
        return;
    const std::optional<QString> answer =
        ui::inputBox(this, QStringLiteral("请输入商品编码段：\r\n\r\n如：010001-010050"), sctmcxx2::Title);
    const QString range = answer.value_or(QString()).trimmed();
    if (range.isEmpty())
        return;
    // The range splits at the first dash, each half trimmed: "010001-010050" gives first 010001
    // and last 010050. Text without a dash brings back the example as a hint.
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return message(QStringLiteral("请输入商品编码段！\r\n\r\n如：010001-010050"));
    const QString first = range.left(dash).trimmed();
    const QString last = range.mid(dash + 1).trimmed();
    db::Recordset &goods = datSpxx_->recordset();
    try {
        // The walk starts from the row that findFirst makes current. The first code must therefore
        // be in the goods grid, which holds only the goods matching the criteria.
        if (!goods.isOpen() || !goods.findFirst(QStringLiteral("编码 = ?"), {first}))
            return message(QStringLiteral("无此起始商品信息！"));
        // The whole range or nothing: a goods copied again replaces its row.
        db::Database &scaleDb = datFb_->database();
        db::Transaction transaction(scaleDb);
        // The goods grid is ordered by code. The loop copies rows while their code, compared as
        // text and ignoring case, is at most the last code; with last 010050 it stops at the first
        // code above that, or at the end.
        for (; !goods.eof() && goods.value(QStringLiteral("编码")).toString().compare(last, Qt::CaseInsensitive) <= 0; goods.moveNext()) {
            // Deleting first makes a repeated copy replace its row, where copyOne refuses instead.
            scaleDb.execute(QStringLiteral("delete from 商品信息 where 编码 = ?"), {goods.value(QStringLiteral("编码"))});
            insertCurrentGoods();
        }
        transaction.commit();
        // A walk that ran past the end leaves the goods grid on its last row rather than past it.
        if (goods.eof())
            goods.moveLast();
        showScaleGoods();
    } catch (const db::Error &e) {
        forms::showError(this, e, Caption);
        // The scale grid is requeried after a failure too, so it shows what the table holds once
        // the transfer has failed.
        try {
            showScaleGoods();
        } catch (const db::Error &) {
            // The message above has told the failure; the list shows what it held.
        }
    }
    datSpxx_->grid()->setFocus();
}

void Sctmcxx2::voidOne()
{
    // Removes the current scale row. The void buttons then follow whether any rows remain, even
    // when the removal failed.
    if (datFb_->hasCurrentRow()) {
        try {
            datFb_->removeCurrentRow();
        } catch (const db::Error &e) {
            forms::showError(this, e, Caption);
        }
        cmdVoidOne_->setVisible(!datFb_->isEmpty());
        cmdVoidAll_->setVisible(!datFb_->isEmpty());
    }
    datFb_->grid()->setFocus();
}

void Sctmcxx2::voidAll()
{
    try {
        // Deletes every row of the scale table; the requery then finds none and hides both void
        // buttons.
        datFb_->database().execute(QStringLiteral("delete from 商品信息"));
        showScaleGoods();
    } catch (const db::Error &e) {
        forms::showError(this, e, Caption);
    }
    datFb_->grid()->setFocus();
}

void Sctmcxx2::writeFile()
{
    std::vector<scale::Goods> goods;
    try {
        // The file is built from the table as stored, not from the grid.
        goods = scale::readScaleGoods(datFb_->database());
    } catch (const db::Error &e) {
        return forms::showError(this, e, Caption);
    }
    // With an empty table no file is written, and any existing file stays as it was.
    if (goods.empty())
        return message(QStringLiteral("无商品信息，无法写文件！"));
    const QString folder = AppInfo.ProgramFolder;
    // Written whole or not at all: the scale software never reads half a file.
    QSaveFile file(QDir(folder).filePath(scale::FileName));
    // The optional columns follow ticked_, which is the order of ticking; the barcode uses the
    // program's scale barcode prefix.
    const QByteArray bytes = scale::fileText(goods, ticked_, AppInfo.ScaleBarcodePrefix);
    // A failed open, a short write or a failed commit all end here with the file's error text.
    // Without a commit, QSaveFile leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return message(QStringLiteral("文件写入失败！\r\n\r\n%1").arg(file.errorString()));
    // The success message shows the folder with the system's separators, followed by the file
    // name.
    message(QStringLiteral("文件写入成功！\r\n\r\n文件位置[%1]\r\n\r\n文 件 名[%2]").arg(QDir::toNativeSeparators(folder), scale::FileName));
}
