/*
 * Scans a connection string once into key and value parts, each with its value's span in the text.
 * Lookup reads the unquoted values from that list, while masking writes over the recorded spans.
 */
#include "reportcontrol/ado/AdoConnectionString.h"

namespace vorlyn {

QList<ConnectionStringPart> parseConnectionString(const QString &text)
{
    QList<ConnectionStringPart> parts;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        // Separators and blanks between parts are skipped, so ";;" or leading spaces yield no
        // empty part.
        while (pos < n && (text[pos].isSpace() || text[pos] == QLatin1Char(';')))
            ++pos;
        const qsizetype keyBegin = pos;
        while (pos < n && text[pos] != QLatin1Char('=') && text[pos] != QLatin1Char(';'))
            ++pos;
        // A key that runs into ";" or the end of the text has no value; the next pass of the skip
        // loop consumes that ";".
        if (pos >= n || text[pos] == QLatin1Char(';'))
            continue; // a piece without "=" names nothing
        ConnectionStringPart part;
        part.key = text.mid(keyBegin, pos - keyBegin).trimmed();
        ++pos;
        while (pos < n && text[pos].isSpace() && text[pos] != QLatin1Char(';'))
            ++pos;
        part.valueBegin = pos;
        // Inside quotes a doubled quote adds one quote and scanning goes on, so 'a''b' gives a'b;
        // an unclosed quote takes the rest of the text.
        if (pos < n && (text[pos] == QLatin1Char('"') || text[pos] == QLatin1Char('\''))) {
            const QChar quote = text[pos++];
            while (pos < n) {
                if (text[pos] == quote) {
                    if (pos + 1 < n && text[pos + 1] == quote) {
                        part.value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                part.value += text[pos++];
            }
            // The span ends past the closing quote, so masking replaces the quotes too; anything
            // after them up to ";" is ignored.
            part.valueEnd = pos;
            while (pos < n && text[pos] != QLatin1Char(';'))
                ++pos;
        } else {
            while (pos < n && text[pos] != QLatin1Char(';'))
                ++pos;
            part.value = text.mid(part.valueBegin, pos - part.valueBegin).trimmed();
            // The span covers only the trimmed value: with "Pwd= ab ;" it starts at "a" and is two
            // characters long, so masking keeps the spaces.
            part.valueEnd = part.valueBegin + text.mid(part.valueBegin, pos - part.valueBegin).trimmed().size();
        }
        // A part with an empty key, as in "=x", is dropped.
        if (!part.key.isEmpty())
            parts << part;
    }
    return parts;
}

QString connectionStringValue(const QString &text, const QString &key)
{
    for (const ConnectionStringPart &part : parseConnectionString(text))
        if (part.key.compare(key, Qt::CaseInsensitive) == 0)
            return part.value;
    return QString();
}

QString maskedConnectionString(const QString &text)
{
    QString masked = text;
    const QList<ConnectionStringPart> parts = parseConnectionString(text);
    // From the back, so that the earlier places stay right.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        const QString key = it->key.toLower();
        if ((key.contains(QLatin1String("password")) || key == QLatin1String("pwd")) && it->valueEnd > it->valueBegin)
            masked.replace(it->valueBegin, it->valueEnd - it->valueBegin, QStringLiteral("******"));
    }
    return masked;
}

} // namespace vorlyn
