/*
 * Each of * ? # [ % _ is wrapped in brackets, so 50% becomes 50[%] and [ becomes [[].
 * likeContaining adds * at both ends.
 */
#include "platform/db/LikePattern.h"

namespace db {

QString likeLiteral(const QString &text)
{
    QString pattern;
    for (const QChar c : text) {
        if (QStringLiteral("*?#[%_").contains(c))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

QString likeContaining(const QString &text) { return QLatin1Char('*') + likeLiteral(text) + QLatin1Char('*'); }

} // namespace db
