/*
 * Provides what the settings dialogs share: the paths of station files in the program folder, the
 * lock probe run before files are replaced, and the guarded update of a settings row. It also sets
 * up the common dialog look and the button row, in which Enter clicks the focused button.
 * writeStationRow checks widths against the table's columns, updates every row of the table and
 * reports each outcome in a message box.
 */
#include "settings/Station.h"

#include "platform/db/Files.h"
#include "platform/serial/Serial.h"
#include "platform/shell/Shell.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"

#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QStringList>

namespace setvane {
namespace {

// The first value too wide for its text column, as a message; empty when every value fits.
QString tooWide(const db::Database &station, const QString &table, const RowValues &values)
{
    for (const db::ColumnInfo &column : station.columns(table)) {
        // Only text columns with a positive width are checked; other columns accept whatever the
        // layer takes.
        if (column.type != db::ColumnType::Text || column.width <= 0)
            continue;
        for (const auto &[name, value] : values) {
            // The width is measured by text::displayWidth; the message states that a Chinese
            // character counts as two.
            if (name == column.name && value.type() == db::Value::Type::Text &&
                text::displayWidth(value.toString()) > column.width)
                return QStringLiteral("【%1】最多只能有%2个字符（一个汉字算两个），数据未写入！").arg(name).arg(column.width);
        }
    }
    return {};
}

// Enter on a button clicks it, as Space does: a technician goes through a dialog with the keyboard.
class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Return or Enter pass, alone or from the keypad; any other key or modifier goes on
        // to the button as usual.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The filter is installed only by buttonRow, on push buttons. Returning true stops the key
        // there, so no dialog default also reacts to it.
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
};

} // namespace

QString programTitle() { return QStringLiteral("Setvane"); }

QString stationFile(const QString &name) { return shell::programFolder() + QLatin1Char('/') + name; }

db::Database openStation() { return db::Database::open(stationFile(QStringLiteral("Mis"))); }

void requireFree(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QString file = stationFile(QString::fromLatin1(name));
        // A file that does not exist is skipped; the first existing file that cannot be opened
        // exclusively stops the check.
        if (QFileInfo::exists(file) && !db::canOpenExclusive(file))
            throw db::inUseError(db::jet::InUse, file);
    }
}

QString inFile(const QString &path)
{
    QString quoted = path;
    // Apostrophes are doubled: the path C:\a'b becomes " in 'C:\a''b' ".
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral(" in '") + quoted + QStringLiteral("' ");
}

QString errorDetail(const serial::Error &error) { return db::errorDetail(error.number(), error.message()); }

bool writeStationRow(QWidget *form, const QString &table, const RowValues &values)
{
    try {
        db::Database station = openStation();
        if (const QString refusal = tooWide(station, table, values); !refusal.isEmpty()) {
            ui::message(form, refusal, programTitle(), ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        QStringList columns;
        db::Params params;
        // Values are bound in the order given: for Serial, {网络站点, 数据路径, 仓库编码} becomes "update
        // Serial set 网络站点 = ?,数据路径 = ?,仓库编码 = ?" with three parameters.
        for (const auto &[column, value] : values) {
            columns << column + QStringLiteral(" = ?");
            params.push_back(value);
        }
        // The till reads the first row at its start; an update that finds no row would write nothing.
        if (station.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") + columns.join(QLatin1Char(',')),
                            params) == 0) {
            ui::message(form, QStringLiteral("表【%1】中没有设置记录，数据未写入！").arg(table), programTitle(),
                        ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    } catch (const db::Error &e) {
        ui::message(form, QStringLiteral("数据写入失败！\r\n\r\n错误信息") + e.detail(), programTitle(), ui::Buttons::Ok,
                    ui::Icon::Warning);
        return false;
    }
    // The success message appears only after the whole try block has run without an early return.
    ui::message(form, QStringLiteral("数据写入成功！"), programTitle());
    return true;
}

void dialogLook(QDialog *dialog, const QString &caption)
{
    dialog->setWindowTitle(caption);
    dialog->setFont(QFont(QStringLiteral("宋体"), 12));
    // The title bar keeps only its caption and close button, and on Windows the frame cannot be
    // resized.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

OptionPair optionPair(QWidget *parent, const QString &caption, const QString &name, const QString &firstCaption,
                      const QString &secondCaption)
{
    OptionPair pair;
    pair.frame = new QGroupBox(caption, parent);
    pair.first = named<QRadioButton>(name + QStringLiteral("(0)"), firstCaption, pair.frame);
    pair.second = named<QRadioButton>(name + QStringLiteral("(1)"), secondCaption, pair.frame);
    // Both buttons share pair.frame as their parent, so checking one clears the other.
    pair.first->setChecked(true);
    auto *layout = new QVBoxLayout(pair.frame);
    layout->addWidget(pair.first);
    layout->addWidget(pair.second);
    return pair;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons) {
        // With autoDefault off, focusing a button does not make it the default, and the filter is
        // owned by the button, so it is destroyed with it.
        button->setAutoDefault(false);
        button->installEventFilter(new EnterClicks(button));
        row->addWidget(button);
    }
    return row;
}

} // namespace setvane
