// The shop's main database as the back office reaches it: the file Mis in AppInfo's data folder.
#pragma once

#include "platform/db/Database.h"

// DataPath + "\Mis", in this system's path form.
QString misPath();
// Opens the main database shared and writable; every form opens its own connection with it.
db::Database openMis();

// "未知错误！" + CR LF CR LF + "错误信息：[number][description]": the text of an unexpected failure.
QString unknownErrorText(int number, const QString &description);
