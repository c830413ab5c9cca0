/*
 * Implements the hand-over of a report to the report control: connection strings and template
 * paths built from the application's folders, creation of the control, and property puts and
 * method calls on it by dispatch id. Each boolean answer goes through result(), which counts only
 * a VT_BOOL true as success. Any other type, or an empty answer, therefore reads as false.
 */
#include "management/reports/ReportHandOver.h"

#include "management/records/Globals.h"
#include "platform/com/ControlHost.h"
#include "reportcontrol/interface/VorlynDispIds.h"

#include <span>

namespace reports {

namespace dispid = vorlyn::dispid;

namespace {

// A connection string whose data source may hold any character: a path with a ";" or a quote is
// written in double quotes (a doubled quote standing for itself).
QString jetConnection(const QString &file)
{
    // A path holding ';' or a quote is wrapped in double quotes, with each double quote doubled:
    // C:\a;b becomes "C:\a;b" and x"y becomes "x""y". Any other path is used as it is.
    QString source = file;
    if (source.contains(QLatin1Char(';')) || source.contains(QLatin1Char('"')) || source.contains(QLatin1Char('\'')))
        source = QLatin1Char('"') + source.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + source
           + QStringLiteral(";Persist Security Info=False");
}

bool result(const com::Variant &v) { return v.valueType() == com::VT_BOOL && v.deref().boolean(); }

} // namespace

QString queryConnectionString() { return jetConnection(AppInfo.ProgramFolder + QStringLiteral("/Query")); }

QString misConnectionString() { return jetConnection(AppInfo.DataPath + QStringLiteral("/Mis")); }

QString templatePath(const QString &file) { return AppInfo.ProgramFolder + QStringLiteral("/Report/") + file; }

Headings Headings::current() { return {AppInfo.UserName, CurrentOperator.Name, AppInfo.BusinessDate}; }

// If creation throws, the host is deleted before the exception is rethrown, so the caller is left
// with nothing to clean up.
com::ControlHost *createReportControl(QWidget *parent)
{
    auto *control = new com::ControlHost(parent);
    control->setObjectName(QStringLiteral("Vorlyn1"));
    try {
        control->create(vorlyn::kVorlynProgId);
    } catch (...) {
        delete control;
        throw;
    }
    return control;
}

// The answers of setHeadings are not checked, so a template that lacks an alias still goes on to
// load.
void ReportHandOver::run(const HandOver &handOver, const Headings &headings)
{
    openTemplate(handOver.templateFile);
    setSource(handOver.connection, handOver.select);
    setHeadings(headings);
    startLoad();
}

void ReportHandOver::openTemplate(const QString &file) { put(dispid::FileName, templatePath(file)); }

void ReportHandOver::setSource(const QString &connection, const QString &select)
{
    setConnection(connection);
    setSelect(select);
}

void ReportHandOver::setConnection(const QString &connection) { put(dispid::ConnectionString, connection); }

void ReportHandOver::setSelect(const QString &select) { put(dispid::DatabaseTableName, select); }

void ReportHandOver::setHeadings(const Headings &headings, const QString &operatorAlias)
{
    // A template without one of the aliases still loads and prints: the call answers False.
    setAlias(QStringLiteral("单位名称"), headings.shop);
    setAlias(operatorAlias, headings.operatorName);
    setAlias(QStringLiteral("制表日期"), headings.date);
}

bool ReportHandOver::setAlias(const QString &alias, const QString &value)
{
    return result(control_.call(dispid::SetAliasCell, {com::Variant(alias), com::Variant(value)}));
}

// DatabaseActive is put to true here directly, because put() only sends strings.
void ReportHandOver::startLoad()
{
    const com::Variant on(true);
    control_.invoke(dispid::DatabaseActive, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&on, 1));
}

bool ReportHandOver::printPreview() { return result(control_.call(dispid::PrintPreview)); }

// The answer is converted to a 32-bit integer, whatever variant type the control returns.
int ReportHandOver::recordCount() { return control_.call(dispid::GetRecordCount).converted(com::VT_I4).i4(); }

int ReportHandOver::fieldCount() { return control_.call(dispid::GetFieldCount).converted(com::VT_I4).i4(); }

bool ReportHandOver::appendRecord() { return result(control_.call(dispid::AppendRecord)); }

bool ReportHandOver::setFieldValue(const QString &field, const QString &value)
{
    return result(control_.call(dispid::SetFieldValue, {com::Variant(field), com::Variant(value)}));
}

bool ReportHandOver::moveFirst() { return result(control_.call(dispid::MoveFirst)); }

bool ReportHandOver::moveNext() { return result(control_.call(dispid::MoveNext)); }

bool ReportHandOver::runScript(const QString &script)
{
    return result(control_.call(dispid::RunScript, {com::Variant(script)}));
}

// Each string property goes to the control as a property put with a single argument.
void ReportHandOver::put(int id, const QString &value)
{
    const com::Variant v(value);
    control_.invoke(id, com::DISPATCH_PROPERTYPUT, std::span<const com::Variant>(&v, 1));
}

} // namespace reports
