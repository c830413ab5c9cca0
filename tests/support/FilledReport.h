// A report as a print form's control holds it once its load has ended, read back through the
// control's members: what the query and print tests compare.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;

namespace testing_support {

// The rows of a report as the control holds them after its load: each record's fields by name.
struct FilledReport {
    QString select;        // DatabaseTableName as handed over
    QString connection;    // ConnectionString
    QStringList fields;    // the template's field names in order
    QList<QStringList> records;
    QStringList headings;  // the values of "单位名称", the operator's alias and "制表日期"
    QStringList totals;    // the texts of the row below the records under the field columns, those not empty
};

// Waits for the report control of a print form to finish its load and reads the report back through
// the control's members; the operator's heading under the alias the template gives it.
FilledReport filledReport(QDialog &printForm, const QString &operatorAlias = QStringLiteral("制表"));
// The report as the print form's control holds it now, without waiting for a load (a form that
// fills the records itself).
FilledReport currentReport(QDialog &printForm, const QString &operatorAlias = QStringLiteral("制表"));

} // namespace testing_support
