/*
 * Turns a failure met while reading records into the text the user is shown, and logs the query
 * with the failure's detail. An AdoError or a NumberedError supplies its own number and message;
 * any other exception gives its what() text with number zero.
 */
#include "reportcontrol/control/RecordsetSource.h"

#include "reportcontrol/ado/AdoError.h"

#include "platform/error/Failure.h"
#include "platform/ui/UnexpectedError.h"

#include <QDebug>

namespace vorlyn {

QString readFailureText(const QString &source, const std::exception &e)
{
    int number = 0;
    QString text = QString::fromUtf8(e.what());
    // The log gets this full text unless an AdoError replaces it with the data layer's detail of
    // the record set.
    QString detail = text;
    if (const auto *ado = dynamic_cast<const AdoError *>(&e)) {
        // The engine's number when the database failed, else the layer's own code.
        number = ado->nativeError() ? ado->nativeError() : qint32(ado->code());
        text = ado->description();
        detail = ado->detail("CADORecordset");
    } else if (const auto *numbered = dynamic_cast<const failures::NumberedError *>(&e)) {
        number = numbered->number();
        text = numbered->message();
    }
    qWarning().noquote() << QStringLiteral("Query = ") + source + QLatin1Char('\n') + detail;
    return ui::unexpectedErrorText(number, text);
}

} // namespace vorlyn
