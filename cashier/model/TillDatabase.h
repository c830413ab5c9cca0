// Where the till reads and writes: its own Mis in the program folder, and the server's Mis in the
// data folder whenever FindDataPath finds it there.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <functional>

namespace till {

// How long FindDataPath waits for the server's file before it decides that the till is offline.
constexpr int ServerProbeMs = 2000;

// The till's program folder (also its current folder while it runs).
QString programFolder();
// Opens the station's Mis in the program folder.
db::Database openStation();
// Opens the Mis in a folder as a stored path names it (a data path or the program folder).
db::Database openMisIn(const QString &folder);

// The data folder when the server's Mis can be used there now, else the program folder. Decided
// afresh at each call and never longer than ServerProbeMs: a missing, unreadable, damaged or
// exclusively held file, and a share that does not answer in time, all mean the program folder.
QString FindDataPath();
// The check FindDataPath runs on the server's file (by default: it opens as the shop's database),
// which may block for as long as a dead share does. Replaceable for tests; returns the one it replaces.
using ServerFileCheck = std::function<bool(const QString &file)>;
ServerFileCheck setServerFileCheck(ServerFileCheck check);
// Whether a folder FindDataPath returned is the server's (the till is online).
bool isServer(const QString &found);

// A test of the network that decides how the till works from now on: FindDataPath's answer is kept
// in CurrentDataPath, by which a settled bill is copied to the server (online) or waits on the till
// (offline) until the next test. What showNetworkWith set hears each answer; returns the answer.
QString testNetwork();
// What hears whether each testNetwork found the server (the main menu's "网络:" panel, so that it
// shows how the till works); returns the one it replaces. Set and called on the window's thread.
using NetworkShown = std::function<void(bool online)>;
NetworkShown showNetworkWith(NetworkShown shown);
// Whether the Mis in the folder is the station's own file: a till whose data path names its program
// folder works "online" against itself, and then has nothing to copy or move to a server.
bool isStationFolder(const QString &folder);

// The date a stored date of the till's files gives (a business date of 收银日期信息, a bill's date in
// a row that asks for a booking): "2003-5-20", "2003/05/20" and "2003-05-20 " as "2003-05-20"; any
// other text as it is stored, without blanks around it.
QString businessDateOf(const QString &stored);

// " in '<path>'": a table of another file in a statement; a path no statement can name is refused
// (BadFileName, 52).
QString inFile(const QString &path);

// Whether a failure belongs to the values of the row written (too wide, missing, refused by a rule,
// of the wrong type): the file works, it just does not take this row.
bool refusedValue(const db::Error &e);

// Opens the server's Mis in a folder FindDataPath found earlier, once the folder answers within
// ServerProbeMs: a share that went dead since then fails here with DiskOrNetworkError (3043)
// instead of freezing the cashier in the open.
db::Database openServer(const QString &folder);

} // namespace till
