// A freshly laid-out shop for the back-office windows: the global records point at its data and
// program folders, and message boxes and modal windows go to a recorder.
#pragma once

#include "platform/db/Database.h"
#include "shared/schema/Shop.h"
#include "tests/support/MessageRecorder.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

struct LogRow {
    QString date;
    QString time;
    QString posId;
    QString operatorCode;
    QString text;
};

class ShopFixture : public ::testing::Test {
protected:
    // The business date every test starts on.
    static constexpr const char *Today = "2003-05-20";

    void SetUp() override;

    // A new connection to the server's main database.
    db::Database mis() const;
    QString misPath() const;
    int rowCount(const QString &table) const;
    std::vector<LogRow> logRows() const;
    void addLogRow(const LogRow &row) const;

    // A control of a form by its object name; fails the test when there is none.
    template <class Widget>
    static Widget *control(QWidget *form, const QString &name)
    {
        auto *w = form->findChild<Widget *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget *form, const QString &button);
    // Types the text key by key, Chinese characters included.
    static void typeText(QWidget *box, const QString &text);

    QTemporaryDir dir_;
    schema::ShopFolders shop_;
    testing_support::MessageRecorder recorder_;
};
