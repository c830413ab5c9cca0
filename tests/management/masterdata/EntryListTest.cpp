// The form kit's row list where its rows are changed in place, asked about before a void and logged,
// as the card forms use it: an operator's discount tiers in a window of the test's own.
#include "management/forms/DataGrid.h"
#include "management/forms/EntryList.h"
#include "management/forms/Widgets.h"
#include "tests/support/BackOffice.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace testing_support;
using forms::named;

namespace {

// A dialog of the test's own that wires an EntryList to the discount tiers: a grid, two boxes and
// three buttons.
class TierBook : public QDialog {
public:
    TierBook()
    {
        setWindowTitle(QStringLiteral("级别"));
        auto *list = new forms::DataGrid(QStringLiteral("datZk"), QStringLiteral("grdZk"), this);
        list->setColumns({QStringLiteral("折扣级别"), QStringLiteral("消费金额")}, {QStringLiteral("级别"), QStringLiteral("消费金额")});
        auto *level = named<QLineEdit>(QStringLiteral("txtJb"), this);
        auto *amount = named<QLineEdit>(QStringLiteral("txtJe"), this);
        auto *add = forms::arrayButton(QStringLiteral("cmdZk"), 0, QStringLiteral("增加"), this);
        auto *change = forms::arrayButton(QStringLiteral("cmdZk"), 1, QStringLiteral("修改"), this);
        auto *remove = forms::arrayButton(QStringLiteral("cmdZk"), 2, QStringLiteral("作废"), this);
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{list->grid(), level, amount, add, change, remove})
            layout->addWidget(w);

        // The buttons are passed as add, remove, change, while their indexes are 0 add, 1 change,
        // 2 void.
        rows = new forms::EntryList({list, add, remove, change}, this);
        // Rows of 分级折扣 belong to the master key in 操作员 and are told apart by 折扣级别. load supplies
        // the key, and a new row takes it.
        rows->setRows(QStringLiteral("分级折扣"), {QStringLiteral("操作员")}, QStringLiteral("折扣级别"));
        rows->text(level, QStringLiteral("折扣级别"));
        rows->number(amount, QStringLiteral("消费金额"));
        // A check pairs a condition with its message and the box to focus on refusal. Here the
        // amount must be above zero.
        rows->addCheck([amount] { return forms::numberIn(amount) > 0; }, QStringLiteral("金额错误！"), amount);
        rows->addDuplicateCheck(QStringLiteral("级别重复！"));
        // The boxes follow the current row, so after load they show 01.
        rows->setShowsCurrentRow(true);
        rows->setVoidQuestion(QStringLiteral("确认要作废当前级别吗?"));
        // Reads the current row when the log is built. A change logs the new amount, [01][150],
        // and a void logs the row about to go, [00][50].
        const auto line = [list](const QString &what) {
            const db::Recordset &rs = list->recordset();
            return what + QStringLiteral("级别：[%1][%2]").arg(rs.value(QStringLiteral("折扣级别")).toString(),
                                                           rs.value(QStringLiteral("消费金额")).toString());
        };
        rows->setSaveLog([line](forms::EntryList::Mode mode) {
            return line(mode == forms::EntryList::Mode::Add ? QStringLiteral("增加") : QStringLiteral("修改"));
        });
        rows->setVoidLog([line] { return line(QStringLiteral("作废")); });
    }

    // Parented to the dialog, and public so the test can load and clear it.
    forms::EntryList *rows;
};

class EntryListTest : public FormTest {
protected:
    QList<QStringList> tiers() const
    {
        return shop_.rows(QStringLiteral("select 折扣级别,消费金额 from 分级折扣 where 操作员 = '1002' order by 折扣级别"));
    }
    QStringList logTexts() const
    {
        QStringList texts;
        for (const LogRow &row : shop_.logRows())
            texts << row.text;
        return texts;
    }
    static int currentRow(TierBook &form) { return control<QTableView>(&form, QStringLiteral("grdZk"))->currentIndex().row(); }
};

} // namespace

TEST_F(EntryListTest, RowsChangeInPlaceKeepingTheirOwnCodeAndGoOnlyWhenTheVoidIsConfirmed)
{
    TierBook form;
    form.show();
    // Before load there is no master, so no buttons are shown.
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdZk(0)"))->isVisible()) << "no master, no buttons";
    form.rows->load({QStringLiteral("1002")});
    EXPECT_EQ(control<QLineEdit>(&form, QStringLiteral("txtJb"))->text(), QStringLiteral("01")) << "the row on show";
    const QStringList logBefore = logTexts();

    // The row keeps its own code: no duplicate of itself.
    type(&form, QStringLiteral("txtJe"), QStringLiteral("150"));
    // cmdZk(1) saves over the current row. Its own 01 is not counted as a duplicate, and one log
    // line is written.
    click(&form, QStringLiteral("cmdZk(1)"));
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(tiers(), (QList<QStringList>{{"01", "150"}, {"02", "500"}}));
    EXPECT_EQ(logTexts().mid(logBefore.size()), QStringList{QStringLiteral("修改级别：[01][150]")});

    // A code another row holds: refused, and the list stays on the row being changed.
    type(&form, QStringLiteral("txtJb"), QStringLiteral("02"));
    // The amount box still holds 150, so only the duplicate check refuses.
    click(&form, QStringLiteral("cmdZk(1)"));
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("级别重复！"));
    // The title is the window title 级别, in brackets.
    EXPECT_EQ(recorder_.messages().back().title, QStringLiteral("【级别】"));
    EXPECT_EQ(form.focusWidget()->objectName(), QStringLiteral("txtJb"));
    EXPECT_EQ(currentRow(form), 0);
    EXPECT_EQ(tiers(), (QList<QStringList>{{"01", "150"}, {"02", "500"}}));

    // A new row takes the master's key and stands at the end; the boxes empty for the next one.
    type(&form, QStringLiteral("txtJb"), QStringLiteral("00"));
    type(&form, QStringLiteral("txtJe"), QStringLiteral("50"));
    click(&form, QStringLiteral("cmdZk(0)"));
    EXPECT_EQ(shop_.scalar(QStringLiteral("select 操作员 from 分级折扣 where 折扣级别 = '00'")), QStringLiteral("1002"));
    // The new row is at index 2, after 01 and 02, even though 00 sorts before them by level.
    EXPECT_EQ(currentRow(form), 2);

    // 作废 asks: No keeps the row, Yes voids and logs it.
    recorder_.answerMessage(ui::Button::No);
    // Answering No keeps all three rows and writes no log line, as the log list checked below
    // shows.
    click(&form, QStringLiteral("cmdZk(2)"));
    EXPECT_EQ(tiers().size(), 3);
    recorder_.answerMessage(ui::Button::Yes);
    click(&form, QStringLiteral("cmdZk(2)"));
    // The last message is the void question asked before the Yes.
    EXPECT_EQ(recorder_.messages().back().text, QStringLiteral("确认要作废当前级别吗?"));
    EXPECT_EQ(tiers(), (QList<QStringList>{{"01", "150"}, {"02", "500"}}));
    EXPECT_EQ(logTexts().mid(logBefore.size()),
              (QStringList{QStringLiteral("修改级别：[01][150]"), QStringLiteral("增加级别：[00][50]"),
                           QStringLiteral("作废级别：[00][50]")}));

    // clear drops the master, and the void button hides again.
    form.rows->clear();
    EXPECT_FALSE(control<QWidget>(&form, QStringLiteral("cmdZk(2)"))->isVisible());
}
