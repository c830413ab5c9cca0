// The shop's main database as the back office reaches it: the file Mis in AppInfo's data folder.
#pragma once

#include "platform/db/Database.h"

#include <exception>

// DataPath + "\Mis", in this system's path form.
QString misPath();
// Opens the main database shared and writable; every form opens its own connection with it.
db::Database openMis();

// "未知错误！" + CR LF CR LF + "错误信息：[number][description]": the text of an unexpected failure.
QString unknownErrorText(int number, const QString &description);

// Tells the user of a failure that no window handled: "未知错误！" with the number and description,
// titled after the window in front. Installed as the application's error handler.
void reportUnexpectedError(std::exception_ptr error);
