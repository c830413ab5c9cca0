/*
 * Turns notices and errors into text. logNotices gives a Tell that writes each notice's title and
 * text as a warning, and errorDetail formats errors as "[number][message]".
 */
#include "cashier/Notice.h"

#include "platform/db/Error.h"
#include "platform/serial/Serial.h"

#include <QDebug>

namespace till {

Tell logNotices()
{
    return [](const Notice &notice) { qWarning().noquote() << notice.title << notice.text; };
}

QString errorDetail(const db::Error &error)
{
    return QStringLiteral("[%1][%2]").arg(error.number()).arg(error.message());
}

QString errorDetail(std::exception_ptr error)
{
    try {
        // The exception is rethrown to find its type; standard exceptions get number 0, and
        // unknown ones "[0][]".
        std::rethrow_exception(error);
    } catch (const db::Error &e) {
        return errorDetail(e);
    } catch (const serial::Error &e) {
        return QStringLiteral("[%1][%2]").arg(e.number()).arg(e.message());
    } catch (const std::exception &e) {
        return QStringLiteral("[0][%1]").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("[0][]");
    }
}

} // namespace till
