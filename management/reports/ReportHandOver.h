// The one hand-over of a report to the report control: the template from the Report folder, the
// connection string, the SELECT and the three heading values, set on the control by dispatch id in
// this order, after which the control loads the SELECT's rows on its own worker thread. Every print
// form of the back office (sales, stock, cards) prints through it:
//
//   ReportHandOver(*control).run({QStringLiteral("商品销售汇总表.vO"), queryConnectionString(), select});
//
// Forms that set the parts at different moments (the SELECT later, or the rows one by one without a
// SELECT) call the steps themselves, in the same order. Typed values reach the SELECT only as
// sqlLiteral (through Condition::literalText).
#pragma once

#include "management/reports/core/Conditions.h"
#include "platform/db/Value.h"

#include <QString>

namespace com {
class ControlHost;
}
class QWidget;

namespace reports {


// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;Persist Security Info=False": the work
// tables in the program folder's Query, or the main database at the data path.
QString queryConnectionString();
QString misConnectionString();
// The template's path: the program folder's Report folder and the file name.
QString templatePath(const QString &file);

// The values of the heading aliases "单位名称", "制表" and "制表日期": the shop's name, the logged-in
// operator's name and the business date.
struct Headings {
    QString shop;
    QString operatorName;
    QString date;
    static Headings current();
};

struct HandOver {
    QString templateFile; // "商品销售汇总表.vO"
    QString connection;   // queryConnectionString() or misConnectionString()
    QString select;       // the full SELECT whose columns are the template's field names
};

// The report control of a print form, "Vorlyn1", created by its ProgID and embedded in `parent`.
// Throws com::Exception when the control cannot be created.
com::ControlHost *createReportControl(QWidget *parent);

class ReportHandOver {
public:
    explicit ReportHandOver(com::ControlHost &control) : control_(control) {}

    // The hand-over of the print forms: template, connection string, SELECT, headings, then the
    // load. The form does not wait for the rows.
    void run(const HandOver &handOver, const Headings &headings = Headings::current());

    // The steps, for the forms that take them apart (in this order: opening a template resets the
    // control's table, and the load starts with what is set at that moment).
    void openTemplate(const QString &file);
    void setSource(const QString &connection, const QString &select);
    void setConnection(const QString &connection);
    void setSelect(const QString &select);
    // Each alias the template lacks is left out. A template may name its operator's cell otherwise
    // ("制表人").
    void setHeadings(const Headings &headings, const QString &operatorAlias = QStringLiteral("制表"));
    // The value as the text of the cell that bears the alias; false when no cell does.
    bool setAlias(const QString &alias, const QString &value);
    void startLoad();

    // The members of the single forms: the preview; the record range filled row by row; the rows
    // loaded so far; a script for the control's engine ("Vorlyn.Print False").
    bool printPreview();
    int recordCount();
    // The number of field-bound cells of the template's record range: 0 for a template that loads
    // nothing (none opened, or one without a record range).
    int fieldCount();
    bool appendRecord();
    bool setFieldValue(const QString &field, const QString &value);
    bool moveFirst();
    bool moveNext();
    bool runScript(const QString &script);

private:
    void put(int id, const QString &value);
    com::ControlHost &control_;
};

} // namespace reports
