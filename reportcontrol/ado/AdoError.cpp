/*
 * Maps database engine failures onto the HRESULT codes, sources and descriptions the data access
 * library would report, and formats them as the layer's detail text. from wraps fromEngine so that
 * only errors read from the database keep the engine's own number.
 */
#include "reportcontrol/ado/AdoError.h"

namespace vorlyn {

namespace {


} // namespace

AdoError::AdoError(quint32 code, const QString &source, const QString &description)
    : std::runtime_error(description.toStdString()), code_(code), source_(source), description_(description)
{
}

AdoError AdoError::from(const db::Error &e)
{
    AdoError error = fromEngine(e);
    error.nativeError_ = e.number();
    return error;
}

AdoError AdoError::fromEngine(const db::Error &e)
{
    // Record and collection faults get fixed library wording and sources; faults in a statement
    // keep the engine's message under the Jet source, and any other number falls back to E_FAIL.
    switch (e.number()) {
    case db::jet::ItemNotFound:
        return AdoError(adoerror::ItemNotFound, QStringLiteral("ADODB.Fields"),
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    case db::jet::NoCurrentRecord:
        return AdoError(adoerror::NoCurrentRecord, QStringLiteral("ADODB.Field"),
                        QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                       "Requested operation requires a current record."));
    case db::jet::ObjectClosed:
        return AdoError(adoerror::ObjectClosed, QStringLiteral("ADODB.Recordset"),
                        QStringLiteral("Operation is not allowed when the object is closed."));
    case db::jet::TableNotFound:
        return AdoError(adoerror::NoTable, kJetSource, e.message());
    case db::jet::TooFewParameters:
        return AdoError(adoerror::ParameterMissing, kJetSource, e.message());
    case db::jet::SyntaxError:
    case db::jet::UndefinedFunction:
    case db::jet::AmbiguousField:
    case db::jet::TypeMismatch:
    case db::jet::CannotExecuteSelect:
        return AdoError(adoerror::ErrorsInCommand, kJetSource, e.message());
    default:
        return AdoError(adoerror::Unspecified, kJetSource, e.message());
    }
}

QString adoCodeMeaning(quint32 code)
{
    switch (code) {
    case 0x80004005:
        return QStringLiteral("Unspecified error");
    case 0x8007000E:
        return QStringLiteral("Not enough storage is available to complete this operation.");
    case 0x80070057:
        return QStringLiteral("The parameter is incorrect.");
    default:
        break;
    }
    // Codes in the 0x8004xxxx range from 0x200 up are numbered from 0x80040200: 0x80040E14 gives
    // "IDispatch error #3092".
    if ((code & 0xFFFF0000u) == 0x80040000u && (code & 0xFFFFu) >= 0x200u)
        return QStringLiteral("IDispatch error #%1").arg(code - 0x80040200u);
    // Any other code is shown in upper-case hex, so 0x800A0CC1 reads "Unknown error 0x800A0CC1".
    return QStringLiteral("Unknown error 0x") + QString::number(code, 16).toUpper();
}

QString AdoError::detail(const char *className) const
{
    // The code is written as eight lower-case hex digits padded with zeros, so 0x80040E14 reads
    // "80040e14".
    return QStringLiteral("%1 Error\n\tCode = %2\n\tCode meaning = %3\n\tSource = %4\n\tDescription = %5\n")
        .arg(QLatin1String(className), QStringLiteral("%1").arg(code_, 8, 16, QLatin1Char('0')), adoCodeMeaning(code_),
             source_, description_);
}

} // namespace vorlyn
