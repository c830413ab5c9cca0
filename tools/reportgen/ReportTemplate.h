// A report template made from its description: a readable text, one per report, that names the
// file, the title, the paper and the columns (field, heading, width, number format, total). The
// template it gives is a listing the print forms fill through the report control: title, the heading
// cells "单位名称", "制表日期" and "制表" (aliases), column headings, one record row whose fields are
// the SELECT's columns, a total row of SUM formulas, borders and the page set-up. A listing may carry
// cells of its own above the table (a bill's header: supplier, warehouse, date, ...), each an alias
// beside its label, two to a row; and it may leave out the three heading cells. A description of
// aliases without columns gives a form filled cell by cell (a receipt): the title, then one row per
// alias, its label beside the cell that bears it.
//
// A description, line by line (a line starting with '#' is a comment; words are separated by blanks):
//
//   file    商品销售汇总表.vO        the file name, extension as written (.vO, or .vo for bills)
//   title   商品销售汇总表           the title above the table
//   paper   A4 portrait            A4 or A3, portrait or landscape
//   column  数量小计 销售数量 90 0.000 sum
//           field (a column of the SELECT), heading, width in pixels, format, and "sum" for a total
//   operator 制表人                 the alias (and label) of the operator's cell; "制表" unless given
//   alias   卡号 卡号               a cell bearing an alias, with the label before it: above the table of
//                                  a listing, two to a row; a form's cells without columns one to a row
//   headings none                  no "单位名称", "制表日期" and "制表" cells ("standard" keeps them)
//
// Formats: "text" (left-aligned as stored), "0", "0.00", "0.000" (fixed decimals), "#,##0.00"
// (thousands separators, two decimals); numbers are right-aligned.
#pragma once

#include "reportcontrol/grid/file/ReportFileRecords.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace reportgen {

// A description that cannot be read: the message names the line and what is wrong with it.
class DescriptionError : public std::runtime_error {
public:
    explicit DescriptionError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

enum class NumberFormat { Text, Whole, Fixed2, Fixed3, Thousands2 };

struct TemplateColumn {
    QString field;
    QString heading;
    int width = 80;
    NumberFormat format = NumberFormat::Text;
    bool sum = false;
};

struct TemplateAlias {
    QString alias;
    QString label;
};

// The aliases of the heading cells every listing carries.
inline const QString kShopAlias = QStringLiteral("单位名称");
inline const QString kOperatorAlias = QStringLiteral("制表");
inline const QString kDateAlias = QStringLiteral("制表日期");

struct TemplateDescription {
    QString file;
    QString title;
    bool landscape = false;
    int paperCode = 9; // the printer's paper code: 9 A4, 8 A3
    QList<TemplateColumn> columns; // a listing
    QString operatorAlias = kOperatorAlias;
    QList<TemplateAlias> aliases; // a listing's cells above its table; without columns a form
    bool headings = true;         // a listing's shop, date and operator cells
};

// Reads a description; `source` names it in messages. Errors: DescriptionError.
TemplateDescription parseDescription(const QString &text, const QString &source);

// The report file's records for the description: the same records every time.
vorlyn::ReportFileData buildTemplate(const TemplateDescription &description);

// The template file's bytes (buildTemplate written as a report file): the same bytes every time.
QByteArray templateBytes(const TemplateDescription &description);

} // namespace reportgen
