/*
 * Provides a teller that writes each notice's title and text to the warning log, and provides the
 * details of database errors and failures.
 */
#include "cashier/model/Notice.h"

#include "platform/db/Error.h"
#include "platform/error/Failure.h"

#include <QDebug>

namespace till {

Tell logNotices()
{
    return [](const Notice &notice) { qWarning().noquote() << notice.title << notice.text; };
}

QString errorDetail(const db::Error &error) { return error.detail(); }

QString errorDetail(std::exception_ptr error) { return failures::detail(error); }

} // namespace till
