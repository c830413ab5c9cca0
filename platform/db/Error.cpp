#include "platform/db/Error.h"

namespace db {

Error::Error(int jetNumber, const QString &message, int sqliteCode)
    : failures::NumberedError(jetNumber, message), sqliteCode_(sqliteCode)
{
}

} // namespace db
