// A failure of the report control's data layer, with the HRESULT, source and description the data
// access library would give, and the detail text the layer keeps as its last error.
#pragma once

#include "platform/db/Error.h"

#include <QString>

#include <stdexcept>

namespace vorlyn {

namespace adoerror {
constexpr quint32 Unspecified = 0x80004005;      // E_FAIL: the database engine's own errors
constexpr quint32 ErrorsInCommand = 0x80040E14;  // a statement that does not parse or run
constexpr quint32 ParameterMissing = 0x80040E10; // a name the statement cannot resolve
constexpr quint32 NoTable = 0x80040E37;          // no such table or query
constexpr quint32 ItemNotFound = 0x800A0CC1;     // no field of that name
constexpr quint32 NoCurrentRecord = 0x800A0BCD;  // BOF or EOF
constexpr quint32 ObjectClosed = 0x800A0E78;     // the object is closed
constexpr quint32 NotCapable = 0x800A0CB3;       // the provider cannot do it (stored procedures)
constexpr quint32 ProviderNotFound = 0x800A0E7A; // a provider other than Jet
} // namespace adoerror

// The source the database engine's own failures name.
inline const QString kJetSource = QStringLiteral("Microsoft JET Database Engine");

class AdoError : public std::runtime_error {
public:
    AdoError(quint32 code, const QString &source, const QString &description);
    // The layer's reading of a database failure.
    static AdoError from(const db::Error &e);

    quint32 code() const { return code_; }
    QString source() const { return source_; }
    QString description() const { return description_; }
    // The database engine's own number of the failure (its Jet number); 0 when the layer raised it.
    int nativeError() const { return nativeError_; }
    // "<className> Error\n\tCode = %08lx\n\tCode meaning = ...\n\tSource = ...\n\tDescription = ...\n"
    QString detail(const char *className) const;

private:
    static AdoError fromEngine(const db::Error &e);

    quint32 code_;
    QString source_;
    QString description_;
    int nativeError_ = 0;
};

// The system's text for an HRESULT: a known message, "IDispatch error #n" for the interface codes
// from 0x80040200, else "Unknown error 0x...".
QString adoCodeMeaning(quint32 code);

} // namespace vorlyn
