// The rows that come with a newly installed file, and the row writer they share with the shop
// layout.
#pragma once

#include "shared/schema/Schema.h"

#include "platform/db/Database.h"

namespace schema {

// Writes the pre-existing rows of a file of the kind.
void installRows(FileKind kind, db::Database &db, const InstallSettings &settings);

// Inserts one row, naming its columns; values travel as parameters.
void insertRow(db::Database &db, const QString &table, const QStringList &columns, const db::Params &values);

// The first letter of a character's reading ('A' to 'Z'), for the common characters (the first
// level of GB 2312, which is ordered by reading); a null character for any other.
QChar mnemonicLetter(QChar ch);

} // namespace schema
