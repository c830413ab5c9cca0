#include "platform/db/Error.h"

namespace db {

Error::Error(int jetNumber, const QString &message, int sqliteCode)
    : std::runtime_error(message.toStdString()), number_(jetNumber), sqliteCode_(sqliteCode), message_(message)
{
}

} // namespace db
