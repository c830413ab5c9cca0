// The shop's main database as the back office reaches it: the file Mis in AppInfo's data folder.
#pragma once

#include "platform/db/Database.h"

#include <exception>

// DataPath + "\Mis", in this system's path form.
QString misPath();
// Opens the main database shared and writable; every form opens its own connection with it.
db::Database openMis();

// Tells the user of a failure that no window handled: "未知错误！" with the number and description,
// titled after the window in front (the program's title when there is none). The back office's
// error handler.
void reportUnexpectedError(std::exception_ptr error);
