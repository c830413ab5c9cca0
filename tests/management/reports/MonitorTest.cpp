// The live monitor on the analysis shop, driven tick by tick: the figures and both grids on the
// newest bill and line, bills arriving between ticks, the lists changed while it runs, a choice
// without bills, a lost connection and its return, and a day of many lines read as it is shown.
#include "tests/management/reports/AnalysisShop.h"

#include "management/records/Globals.h"
#include "management/reports/Times.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace testing_support;

namespace {

class MonitorTest : public AnalysisShop {
protected:
    void SetUp() override
    {
        AnalysisShop::SetUp();
        form_ = open(QStringLiteral("Times"));
        ASSERT_NE(form_, nullptr);
        monitor_ = qobject_cast<Times *>(form_.get());
        ASSERT_NE(monitor_, nullptr);
    }

    // One tick of the timer, then the refresh's end.
    void tick()
    {
        QMetaObject::invokeMethod(control<QTimer>(monitor_, "Timer1"), "timeout", Qt::DirectConnection);
        settle();
    }
    void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !monitor_->refreshing(); }, 10000)) << "the refresh never ended"; }

    QStringList figures() const
    {
        QStringList texts;
        for (const char *label : {"Label3", "Label4", "Label5"})
            texts << control<QLabel>(monitor_, QString::fromLatin1(label))->text();
        return texts;
    }

    // The grid's row count and the values of its current row, as shown.
    std::pair<int, QStringList> current(const char *grid) const
    {
        auto *view = control<QTableView>(monitor_, QString::fromLatin1(grid));
        QStringList values;
        const int row = view->currentIndex().row();
        for (int c = 0; row >= 0 && c < view->model()->columnCount(); ++c)
            values << view->model()->index(row, c).data().toString().trimmed();
        EXPECT_EQ(row, view->model()->rowCount() - 1) << grid << " stands on its newest row";
        return {view->model()->rowCount(), values};
    }

    std::unique_ptr<QDialog> form_;
    Times *monitor_ = nullptr;
};

TEST_F(MonitorTest, FollowsTheBusinessDayTickByTick)
{
    auto *timer = control<QTimer>(monitor_, "Timer1");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30000);
    EXPECT_EQ(control<QComboBox>(monitor_, "cboPos")->itemText(2), QStringLiteral("02 收银机02"));
    EXPECT_EQ(control<QComboBox>(monitor_, "cboSyy")->itemText(3), QStringLiteral("1003 李强"));
    // The scroll bar sets the interval; typing into the box does not.
    control<QScrollBar>(monitor_, "VS")->setValue(45);
    EXPECT_EQ(control<QLineEdit>(monitor_, "txtTime")->text(), QStringLiteral("45"));
    EXPECT_EQ(timer->interval(), 45000);

    click(monitor_, "cmdTjt");
    settle();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(control<QPushButton>(monitor_, "cmdTjt")->text(), QStringLiteral("暂停监控(&R)"));
    EXPECT_EQ(control<QLabel>(monitor_, "Label2")->text(), QStringLiteral("当前日期：2003-05-20"));
    // Seven bills without the pre-settled one, both branches; 分担金额 counts with 实收.
    EXPECT_EQ(figures(), (QStringList{"成交次数：7 次", "成 交 额：139.80", "单笔收入：19.97"}));
    EXPECT_EQ(current("grdZd"), std::pair(7, QStringList{"0005", "7.00", "7.00"}));
    EXPECT_EQ(current("grdMx"), std::pair(7, QStringList{"0005", "040001", "啤酒", "3.50", "2.00", "7.00"}));

    // A bill arrives between two ticks.
    bills_->add({.time = "16:10", .lines = {{"020001", 1, 1.5, 0.6}, {"050002", 2, 5.98, 3.5}}});
    tick();
    EXPECT_EQ(figures(), (QStringList{"成交次数：8 次", "成 交 额：153.26", "单笔收入：19.16"}));
    EXPECT_EQ(current("grdZd"), std::pair(8, QStringList{"0007", "13.46", "13.46"}));
    EXPECT_EQ(current("grdMx").second.mid(0, 3), (QStringList{"0007", "050002", "香蕉"}));

    // The lists are read at each tick; one without a bill shows no amount and no average.
    choose(*monitor_, "cboPos", "02 收银机02");
    tick();
    EXPECT_EQ(figures(), (QStringList{"成交次数：1 次", "成 交 额：5.60", "单笔收入：5.60"}));
    choose(*monitor_, "cboSyy", "1003 李强");
    tick();
    EXPECT_EQ(figures(), (QStringList{"成交次数：0 次", "成 交 额：", "单笔收入："}));
    EXPECT_EQ(current("grdZd").first, 0);
    EXPECT_EQ(current("grdMx").first, 0);

    // With the right, the pre-settled bill counts too.
    CurrentOperator.MayPresettle = true;
    choose(*monitor_, "cboPos", "所有网络站点");
    choose(*monitor_, "cboSyy", "所有操作员");
    tick();
    EXPECT_EQ(figures().first(), QStringLiteral("成交次数：9 次"));

    click(monitor_, "cmdTjt");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(control<QPushButton>(monitor_, "cmdTjt")->text(), QStringLiteral("开始监控(&R)"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(MonitorTest, SurvivesALostConnectionAndTriesAgainAtTheNextTick)
{
    click(monitor_, "cmdTjt");
    settle();
    const QStringList before = figures();
    auto *message = control<QLabel>(monitor_, "lblMess");
    EXPECT_FALSE(message->isVisible());

    // The file the connection reads is gone from under it.
    QFile mis(shop_.misPath());
    ASSERT_TRUE(mis.open(QIODevice::ReadWrite));
    const QByteArray content = mis.readAll();
    ASSERT_TRUE(mis.resize(0));
    tick();
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("错误信息："))) << message->text().toStdString();
    EXPECT_EQ(figures(), before) << "the last figures stay";
    EXPECT_EQ(current("grdZd").first, 7);
    tick();
    EXPECT_TRUE(message->isVisible());

    // Back again: the next tick reads the day.
    ASSERT_TRUE(mis.seek(0));
    ASSERT_EQ(mis.write(content), content.size());
    mis.close();
    bills_->add({.time = "16:10", .lines = {{"020001", 1, 1.5, 0.6}}});
    tick();
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(figures().first(), QStringLiteral("成交次数：8 次"));
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

TEST_F(MonitorTest, ADayOfManyLinesIsReadAsItIsShown)
{
    std::vector<BillLine> lines;
    for (int i = 0; i < 150; ++i)
        lines.push_back({i % 2 ? "010001" : "020003", 1, i % 2 ? 2.5 : 2.8, 1});
    bills_->add({.time = "16:10", .lines = lines});
    click(monitor_, "cmdTjt");
    settle();
    auto *grid = control<QTableView>(monitor_, "grdMx");
    ASSERT_EQ(grid->model()->rowCount(), 157);
    EXPECT_EQ(current("grdMx").second.mid(0, 2), (QStringList{"0007", "010001"}));
    // The first rows were not read with the refresh: they come once the grid shows them.
    grid->scrollToTop();
    const QModelIndex first = grid->model()->index(0, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.data().toString().isEmpty(); }, 10000));
    EXPECT_EQ(first.data().toString(), QStringLiteral("方便面"));
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("0001"));
}

} // namespace
