// OLE DB connection strings as the hosts write them: "Provider=...;Data Source=...;...". Keys in
// any case, values plain or in double or single quotes (a doubled quote stands for itself).
#pragma once

#include <QList>
#include <QString>

namespace vorlyn {

struct ConnectionStringPart {
    QString key;   // trimmed, as written
    QString value; // unquoted
    qsizetype valueBegin = 0; // the value's place in the text, quotes included
    qsizetype valueEnd = 0;
};

QList<ConnectionStringPart> parseConnectionString(const QString &text);
// The value of the first part whose key matches (case ignored); empty when none.
QString connectionStringValue(const QString &text, const QString &key);
// The text with the value of every password key ("Password", "Pwd", "Jet OLEDB:Database
// Password", ...) replaced by "******": what may be shown or logged.
QString maskedConnectionString(const QString &text);

} // namespace vorlyn
