// A shop laid out as shopdb lays it out, in a temporary folder that goes away with the object: the
// data, back office and till folders, and the path of the server's main database.
#pragma once

#include "shared/schema/Shop.h"

#include <QTemporaryDir>

struct LaidOutShop {
    // The shop lies in "shop" below `dir`; its business date is today unless given.
    explicit LaidOutShop(const QString &businessDate = {}, int tills = 1)
    {
        schema::ShopOptions options;
        options.folder = dir.filePath(QStringLiteral("shop"));
        options.tills = tills;
        options.businessDate = businessDate;
        folders = schema::layOutShop(options);
        mis = folders.data + QStringLiteral("/Mis");
    }
    LaidOutShop(const LaidOutShop &) = delete;
    LaidOutShop &operator=(const LaidOutShop &) = delete;

    QTemporaryDir dir;
    schema::ShopFolders folders;
    QString mis;
};
