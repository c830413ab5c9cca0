// A shop with one till laid out by shopdb's layout in a temporary folder, the till's program folder
// set and its records reset: what the till's model and its reach to the server need, without the
// till's windows.
#pragma once

#include "platform/db/Database.h"
#include "shared/schema/Shop.h"
#include "tests/support/ScopedEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TillFolders : public ::testing::Test {
protected:
    static constexpr const char *BusinessDay = "2003-05-20";

    // Lays out a fresh shop (again, in a new folder, when called again) and resets the records.
    void SetUp() override;

public:
    QString station() const { return shop_.tills.front(); }
    QString data() const { return shop_.data; }
    void onStation(const QString &sql, const db::Params &params = {}) const;
    void onServer(const QString &sql, const db::Params &params = {}) const;
    db::Value stationValue(const QString &sql, const db::Params &params = {}) const;
    db::Value serverValue(const QString &sql, const db::Params &params = {}) const;
    // Adds a cashier with a password, on the server and the till, with the right 调整日期 or not.
    void addCashier(const QString &code, const QString &name, const QString &password, bool mayAdjustDate) const;
    // Points the till's data path at a folder without the server's Mis.
    void goOffline() const;

protected:
    bool demo_ = false; // lay out the demo shop's goods and people
    int tills_ = 1;     // the tills laid out; station() is the first
    QTemporaryDir dir_;
    int shops_ = 0;
    schema::ShopFolders shop_;
    std::unique_ptr<testing_support::ScopedEnv> programDir_;
};
