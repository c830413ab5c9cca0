// The fixed-width records of a shop-day on the modem line: one layout per table, built by joining
// fields cut to their display columns and taken apart by the same columns. Lines travel as GBK text
// ended by one carriage return.
#pragma once

#include "platform/db/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace storeops::modem {

// The four sections of a transfer, in the order they are sent.
enum class Section { Headers, Lines, Income, Cost };
constexpr Section Sections[] = {Section::Headers, Section::Lines, Section::Income, Section::Cost};

// The section's table, which is also the line that opens it: "帐单头库", "帐单库", "统计类别总表",
// "成本统计总表".
QString tableOf(Section section);
// The section a line opens: the line (without its CR) is the table's name.
std::optional<Section> sectionOf(const QString &line);
// The line that ends a transfer.
QString endLine();

// A value its record cannot carry: the row is refused before anything is sent, and the field named.
class RecordRefused : public std::runtime_error {
public:
    RecordRefused(QString field, QString reason);
    QString field() const { return field_; }
    QString reason() const { return reason_; }

private:
    QString field_;
    QString reason_;
};

// The width of the section's record in display columns (the income record's last field, the
// weekday, is one double-byte character after column 194).
int recordWidth(Section section);

// The table columns a record carries, in record order.
std::vector<QString> fieldsOf(Section section);

// Builds the record of one row; `value` gives a column's stored value by name. Texts are cut and
// padded to their columns; amounts are right-aligned with 2 decimals; flags are "1" or "0".
// Throws RecordRefused for an amount too large for 10 columns, a goods code over 6 columns or a
// fixed field (date, time, bill number, operator, ...) of another width.
QString encode(Section section, const std::function<db::Value(const QString &column)> &value);

// Takes a record apart: one value per field of fieldsOf(section), cut out by column (a double-byte
// character that begins one column early is taken). Texts lose their blanks, amounts are numbers
// (a field of "*" or without a number is 0), flags are True for "1".
std::vector<db::Value> decode(Section section, const QString &record);

// A line as it goes over the wire, and back.
QByteArray toWire(const QString &line);
QString fromWire(const QByteArray &bytes);

} // namespace storeops::modem
