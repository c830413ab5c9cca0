/*
 * Builds a property page of check boxes, line edits and one script editor from a table of field
 * rows. It reads their values from the first of the page's dispatch objects when it is
 * constructed. On apply it writes back to every object only the fields whose text changed. Each
 * Field keeps its table row, its widget and the text it showed after loading, and textOf gives one
 * text form for both that snapshot and the comparison. VorlynPropPageObject is the COM side: it
 * hands out the PropertyPage interface, creates the widget lazily and forwards apply to it.
 */
#include "reportcontrol/control/CVorlynPropPage.h"

#include "reportcontrol/control/VorlynIds.h"

#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace vorlyn {
namespace {

enum class Kind { Text, Script, Check, Integer };
enum class Group { General, Database, Print };

// One row of the page: dialogId goes onto the widget as a property, label is both the form label
// and the check box text, property names the dispatch property read and written, and min/max bound
// only Integer rows.
struct FieldSpec {
    int dialogId;
    const char *label;
    const char *property;
    Kind kind;
    Group group;
    int min = 0;
    int max = 0;
};

// In the order of the exchange: fields are filled and checked in this order.
constexpr FieldSpec kFields[] = {
    {203, "报表文件名", "FileName", Kind::Text, Group::General},
    {212, "报表初始化脚本", "Script", Kind::Script, Group::General},
    {211, "报表是否显示标尺", "Ruler", Kind::Check, Group::General},
    {207, "报表总行数", "Rows", Kind::Integer, Group::General, 0, 10000},
    {208, "报表总列数", "Cols", Kind::Integer, Group::General, 0, 200},
    {209, "不滚动行数", "NotScrollRows", Kind::Integer, Group::General, 0, 10},
    {210, "不滚动列数", "NotScrollCols", Kind::Integer, Group::General, 0, 10},
    {215, "连接串", "ConnectionString", Kind::Text, Group::Database},
    {216, "查询串", "DatabaseTableName", Kind::Text, Group::Database},
    {213, "是否激活数据库", "DatabaseActive", Kind::Check, Group::Database},
    {223, "多选", "MultiSelect", Kind::Check, Group::General},
    {221, "固定单元可选", "FixedCellSelect", Kind::Check, Group::General},
    {214, "打印单元背景", "PrintCellBackColor", Kind::Check, Group::Print},
    {218, "打印报表背景", "PrintVorlynBackColor", Kind::Check, Group::Print},
    {217, "打印页眉横线", "PrintHeaderLine", Kind::Check, Group::Print},
    {219, "打印页脚横线", "PrintFooterLine", Kind::Check, Group::Print},
    {224, "页脚", "PrintFooterText", Kind::Text, Group::Print},
    {222, "页眉", "PrintHeaderText", Kind::Text, Group::Print},
    {220, "打印页码", "PrintPageNo", Kind::Check, Group::Print},
    {225, "3D边框", "Border3D", Kind::Check, Group::General},
    {206, "报表自定义函数库文件：", "DefaultLibFileName", Kind::Text, Group::General},
    {226, "报表只读", "ReadOnly", Kind::Check, Group::General},
    {228, "报表充满整页纸", "PrintFullPage", Kind::Check, Group::Print},
    {229, "横向打印", "PrintDirectH", Kind::Check, Group::Print},
};

// Gives the widget's object name, e.g. "chkRuler" for the Ruler check box and "txtRows" for any
// other kind, such as the Rows integer edit.
QString objectNameOf(const FieldSpec &spec)
{
    return (spec.kind == Kind::Check ? QStringLiteral("chk") : QStringLiteral("txt")) + QLatin1String(spec.property);
}

} // namespace

CVorlynPropPage::CVorlynPropPage(const QList<com::DispatchPtr> &objects, QWidget *parent)
    : QWidget(parent), objects_(objects)
{
    setObjectName(QStringLiteral("CVorlynPropPage"));
    setProperty("dialogId", 200);
    auto *general = new QFormLayout;
    auto *database = new QFormLayout;
    auto *print = new QFormLayout;
    // Each table row becomes one widget, and fields_ gets a Field in the same order, so apply
    // checks and writes in table order.
    for (int index = 0; index < int(std::size(kFields)); ++index) {
        const FieldSpec &spec = kFields[index];
        QWidget *widget = nullptr;
        const QString label = QString::fromUtf8(spec.label);
        if (spec.kind == Kind::Check)
            widget = new QCheckBox(label, this);
        else if (spec.kind == Kind::Script)
            widget = new QPlainTextEdit(this);
        else
            widget = new QLineEdit(this);
        widget->setObjectName(objectNameOf(spec));
        widget->setProperty("dialogId", spec.dialogId);
        // Database and Print rows go to their own group boxes; every other row stays in the top
        // form.
        QFormLayout *form = spec.group == Group::Database ? database : spec.group == Group::Print ? print : general;
        QWidget *row = widget;
        // Rows 203 and 206 are both Text rows, so their widget is a QLineEdit and the cast below
        // holds.
        if (spec.dialogId == 203 || spec.dialogId == 206) {
            // The file fields have a browse button beside them.
            auto *edit = static_cast<QLineEdit *>(widget);
            row = new QWidget(this);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *browseButton = new QPushButton(QStringLiteral("浏览..."), row);
            // The buttons get their own dialog ids, 204 beside 203 and 227 beside 206.
            browseButton->setObjectName(spec.dialogId == 203 ? QStringLiteral("cmdBrowseFileName")
                                                             : QStringLiteral("cmdBrowseLibFileName"));
            browseButton->setProperty("dialogId", spec.dialogId == 203 ? 204 : 227);
            line->addWidget(edit, 1);
            line->addWidget(browseButton);
            // spec is captured as a copy of the table row; edit is the row's line edit, parented
            // to the page.
            connect(browseButton, &QPushButton::clicked, this, [this, spec, edit] {
                browse(edit, spec.dialogId == 203 ? QStringLiteral("通用报表文件 (*.vO)")
                                                  : QStringLiteral("自定义函数库文件 (*.vol)"));
            });
        }
        // A check box carries its own label text, so its row gets no separate label; other kinds
        // get the label at the left.
        if (spec.kind == Kind::Check)
            form->addRow(row);
        else
            form->addRow(label, row);
        // loaded starts empty and stays so for any property that load cannot read.
        fields_.push_back(Field{index, widget, {}});
    }
    auto *databaseBox = new QGroupBox(QStringLiteral("数据库选项"), this);
    databaseBox->setLayout(database);
    auto *printBox = new QGroupBox(QStringLiteral("打印选项"), this);
    printBox->setLayout(print);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(databaseBox);
    layout->addWidget(printBox);
    // Runs after every widget exists, since load fills them through fields_.
    load();
}

QString CVorlynPropPage::textOf(const Field &field) const
{
    // Integer rows fall to the default branch and give the raw line edit text; check boxes give
    // "1" or "0", the same form that load records and apply compares.
    switch (kFields[field.spec].kind) {
    case Kind::Check: return static_cast<QCheckBox *>(field.widget)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Script: return static_cast<QPlainTextEdit *>(field.widget)->toPlainText();
    default: return static_cast<QLineEdit *>(field.widget)->text();
    }
}

void CVorlynPropPage::load()
{
    // With no objects or a null first one there is nothing to read, and every field keeps an empty
    // widget and empty loaded text.
    if (objects_.isEmpty() || !objects_.front())
        return;
    for (Field &field : fields_) {
        const QString property = QLatin1String(kFields[field.spec].property);
        com::Variant value;
        try {
            // Values come from the first object only, while apply writes to all of them.
            value = com::getProperty(objects_.front(), property);
        } catch (const com::Exception &) {
            continue; // a property the object cannot tell keeps its field empty
        }
        switch (kFields[field.spec].kind) {
        case Kind::Check:
            // The value is converted to VT_BOOL before being read as a bool, so a non-boolean
            // property still sets the box.
            static_cast<QCheckBox *>(field.widget)->setChecked(value.converted(com::VT_BOOL).boolean());
            break;
        case Kind::Script:
            static_cast<QPlainTextEdit *>(field.widget)->setPlainText(value.toDisplayString());
            break;
        default: static_cast<QLineEdit *>(field.widget)->setText(value.toDisplayString()); break;
        }
        // Records the text as the widget now shows it, not the raw value, so an untouched field
        // compares equal in apply.
        field.loaded = textOf(field);
    }
}

void CVorlynPropPage::browse(QLineEdit *target, const QString &filter)
{
    const QString path = ui::openFileName(this, QString(), QString(), filter);
    // A cancelled dialog gives an empty path and leaves the edit's text as it was.
    if (!path.isEmpty())
        target->setText(path);
}

com::HResult CVorlynPropPage::apply()
{
    const QString title = ui::boxTitle(window()->windowTitle());
    // Every check first, so that a refused field leaves every property as it was.
    for (const Field &field : fields_) {
        // Only Integer rows have a check; text, script and check rows pass.
        if (kFields[field.spec].kind != Kind::Integer)
            continue;
        bool ok = false;
        // Trimmed before conversion, so " 12 " passes; with Rows bounded 0..10000, "10001" gets
        // the range message and "abc" the integer message.
        const int value = textOf(field).trimmed().toInt(&ok);
        QString problem;
        if (!ok)
            problem = QStringLiteral("请输入一个整数。");
        else if (value < kFields[field.spec].min || value > kFields[field.spec].max)
            problem = QStringLiteral("请输入 %1 到 %2 之间的整数。").arg(kFields[field.spec].min).arg(kFields[field.spec].max);
        if (!problem.isEmpty()) {
            ui::message(this, problem, title, ui::Buttons::Ok, ui::Icon::Warning);
            field.widget->setFocus();
            // Returns S_FALSE with focus on the refused field; no property has been written yet.
            return com::S_FALSE;
        }
    }
    for (Field &field : fields_) {
        const QString text = textOf(field);
        // Skips fields whose text equals what load recorded; a field that load could not read is
        // written only once its text is no longer empty.
        if (text == field.loaded)
            continue;
        com::Variant value;
        switch (kFields[field.spec].kind) {
        case Kind::Check: value = com::Variant(text == QLatin1String("1")); break;
        // Integers go out as 16-bit values; the check loop has already bounded every Integer row
        // to at most 10000, which fits.
        case Kind::Integer: value = com::Variant(qint16(text.trimmed().toInt())); break;
        default: value = com::Variant(text); break;
        }
        try {
            // Each object gets the value in list order; a throw stops at that object, and fields
            // handled before this one stay written with loaded updated.
            for (const com::DispatchPtr &object : std::as_const(objects_))
                com::putProperty(object, QLatin1String(kFields[field.spec].property), value);
        } catch (const com::Exception &e) {
            ui::message(this, e.description(), title, ui::Buttons::Ok, ui::Icon::Warning);
            field.widget->setFocus();
            return com::E_FAIL;
        }
        // Updating loaded makes a second apply without edits write nothing.
        field.loaded = text;
    }
    return com::S_OK;
}

std::shared_ptr<void> VorlynPropPageObject::queryInterface(const com::Iid &iid)
{
    // Only the PropertyPage interface is given out; any other iid gets null.
    if (iid == com::PropertyPage::iid())
        return com::interfaceOf<com::PropertyPage>(shared_from_this());
    return nullptr;
}

QString VorlynPropPageObject::title() const { return ids::kPropPageCaption; }

QWidget *VorlynPropPageObject::createPage(QWidget *parent)
{
    // page_ is a QPointer, so it reads null once the widget is destroyed and a later call builds a
    // fresh page; an existing page keeps the objects it was built with.
    if (!page_)
        page_ = new CVorlynPropPage(objects_, parent);
    return page_;
}

// With no page created yet, or the page already destroyed, there is nothing to write and the call
// succeeds.
com::HResult VorlynPropPageObject::apply() { return page_ ? page_->apply() : com::S_OK; }

} // namespace vorlyn
