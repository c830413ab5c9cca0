// A temporary folder in which tests create fresh database files of each kind.
#pragma once

#include "shared/schema/Schema.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SchemaFixture : public ::testing::Test {
protected:
    QString pathOf(const QString &name) const { return dir_.path() + "/" + name; }

    // Creates a file of the kind under the given name in the temporary folder and opens it.
    db::Database create(schema::FileKind kind, const QString &name, const schema::InstallSettings &settings = {})
    {
        schema::createFile(kind, pathOf(name), settings);
        return db::Database::open(pathOf(name));
    }

    static QStringList columnsOf(db::Database &db, const QString &table)
    {
        QStringList names;
        for (const db::ColumnInfo &c : db.columns(table))
            names << c.name;
        return names;
    }

    static QList<QStringList> rowsOf(db::Database &db, const QString &sql, const db::Params &params = {})
    {
        QList<QStringList> rows;
        for (db::Recordset rs = db.openRecordset(sql, params); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).toString();
            rows << row;
        }
        return rows;
    }

    QTemporaryDir dir_;
};
