// A child process that dies (a planned kill, see ChildTest.h) in the middle of what the database
// engine writes: a copy, a compaction, a commit over several files, where no step of the program's
// own comes between two writes.
#pragma once

#include <QByteArray>

namespace testing_support {

// From now on this process kills itself just before the n-th change SQLite makes to a file whose path
// contains `pathPart` (any file when empty): a write, a truncation, a sync or a deletion, of a
// database or a journal. It says "killed at write <n> of <file>" first. Call it before the first
// database is opened; once in a process. Without `syncs`, syncs are not counted: what a killed
// process wrote stays in the system's cache, so a kill just before a sync leaves the files as a
// kill just before the change after it does, and a campaign over every change can pass them over.
void killAtWrite(int n, const QByteArray &pathPart = {}, bool syncs = true);
// The changes counted since: what a child that was not killed tells, so that a campaign learns how
// many writes a piece of work makes.
int writesSeen();

} // namespace testing_support
