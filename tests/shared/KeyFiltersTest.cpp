/*
 * Checks the key filters and the Enter chain that shape typing in line edits. Each filter function
 * maps a key code to the code to insert, a replacement, or 0 to swallow it. KeyFilter::install
 * applies one filter to a box, and the tests show that typed keys, input method commits, Ctrl+V
 * pastes and context-menu pastes all pass through it. EnterChain links boxes in order so that
 * Enter moves the focus to the next enabled box and selects its text. Each box can have a check
 * that keeps the focus when it fails; on the last box the check runs instead of the focus moving.
 */
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace helpers;

namespace {

// Types each character as one key press and release, as a keyboard or an input method would send it
// (QTest::keyClicks cannot carry characters beyond Latin-1).
void type(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // An ASCII character is sent with its uppercase letter as the key code, as QTest does; any
        // other gets Key_unknown, so only the event text carries it.
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown),
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

TEST(KeyFilters, CodesOfTypedCharacters)
{
    // The GBK bytes D6 D0 make 54992, and 54992 - 65536 gives -10544; KeyText turns that code back
    // into the character.
    EXPECT_EQ(KeyCode(QStringLiteral("A")), 65);
    EXPECT_EQ(KeyCode(QStringLiteral("中")), -10544); // GBK D6 D0 as a signed 16-bit number
    EXPECT_EQ(KeyText(-10544), QStringLiteral("中"));
    EXPECT_EQ(KeyText(45), QStringLiteral("-"));
    EXPECT_EQ(KeyCode(QStringLiteral("\u0E01")), 63); // not in GBK: typed as "?"
}

TEST(KeyFilters, Rules)
{
    // The Chinese code is negative, and each filter must still pass or swallow it like any other
    // key.
    const int chinese = KeyCode(QStringLiteral("中"));
    // Each row gives a filter, the key offered and the code returned, with 0 meaning the key is
    // dropped. Enter and Backspace come back as 13 and 8, and Date turns '.' and '*' into '-'.
    struct Case {
        int (*filter)(int);
        int key;
        int passed;
    } cases[] = {
        {NumericKeyFilter, '7', '7'},       {NumericKeyFilter, '-', '-'},       {NumericKeyFilter, '.', '.'},
        {NumericKeyFilter, KeyEnter, 13},   {NumericKeyFilter, KeyBackspace, 8}, {NumericKeyFilter, ' ', 0},
        {NumericKeyFilter, '/', 0},         {NumericKeyFilter, 'a', 0},         {NumericKeyFilter, chinese, 0},
        {NumericKeyFilter, 27, 0},
        {DateKeyFilter, '.', '-'},          {DateKeyFilter, '*', '-'},          {DateKeyFilter, '/', '/'},
        {DateKeyFilter, '5', '5'},          {DateKeyFilter, ' ', 0},            {DateKeyFilter, 'x', 0},
        {DateKeyFilter, KeyEnter, 13},
        {QuoteKeyFilter, '\'', 0},          {QuoteKeyFilter, '"', 0},           {QuoteKeyFilter, 'a', 'a'},
        {QuoteKeyFilter, chinese, chinese},
        {UpperKeyFilter, 'a', 'A'},         {UpperKeyFilter, 'z', 'Z'},         {UpperKeyFilter, 'Q', 'Q'},
        {UpperKeyFilter, '5', '5'},         {UpperKeyFilter, chinese, chinese},
        {DigitKeyFilter, '0', '0'},         {DigitKeyFilter, '9', '9'},         {DigitKeyFilter, '-', 0},
        {DigitKeyFilter, '.', 0},           {DigitKeyFilter, 'a', 0},           {DigitKeyFilter, chinese, 0},
        {DigitKeyFilter, KeyEnter, 13},     {DigitKeyFilter, KeyBackspace, 8},
        {LetterKeyFilter, 'a', 'A'},        {LetterKeyFilter, 'Z', 'Z'},        {LetterKeyFilter, '5', 0},
        {LetterKeyFilter, ' ', 0},          {LetterKeyFilter, chinese, 0},      {LetterKeyFilter, KeyBackspace, 8},
        {CodeKeyFilter, 'a', 'A'},          {CodeKeyFilter, 'Z', 'Z'},          {CodeKeyFilter, '5', '5'},
        {CodeKeyFilter, '-', 0},            {CodeKeyFilter, ' ', 0},            {CodeKeyFilter, chinese, 0},
        {CodeKeyFilter, KeyEnter, 13},      {CodeKeyFilter, KeyBackspace, 8},
        {LookupKeyFilter, 'a', 'A'},        {LookupKeyFilter, '7', '7'},        {LookupKeyFilter, ' ', 0},
        {LookupKeyFilter, '\'', 0},         {LookupKeyFilter, '"', 0},          {LookupKeyFilter, '%', '%'},
        {LookupKeyFilter, chinese, chinese}, {LookupKeyFilter, KeyEnter, 13},
        {BlankKeyFilter, ' ', 0},           {BlankKeyFilter, '\\', '\\'},     {BlankKeyFilter, chinese, chinese},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.filter(c.key), c.passed) << c.key;
}

TEST(KeyFilters, NumericBoxTakesOnlyNumbers)
{
    QLineEdit box;
    KeyFilter::install(&box, KeyFilter::Numeric);
    // Only digits, '.' and '-' get through, so 12a b/3.中-5 keeps 1, 2, 3, '.', '-' and 5.
    type(&box, QStringLiteral("12a b/3.中-5"));
    EXPECT_EQ(box.text(), QStringLiteral("123.-5"));

    // Backspace drops the trailing 5. Left then puts the cursor before '-' and Delete removes it,
    // so editing keys are not filtered.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("123.-"));
    QTest::keyClick(&box, Qt::Key_Left); // keys that type nothing still move the cursor
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.text(), QStringLiteral("123."));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier); // shortcuts still work
    EXPECT_EQ(box.selectedText(), QStringLiteral("123."));
}

TEST(KeyFilters, DateBoxTurnsDotsAndStarsIntoDashes)
{
    QLineEdit box;
    KeyFilter::install(&box, KeyFilter::Date);
    // keyClicks is enough here because every character is Latin-1; the space and the x are
    // dropped.
    QTest::keyClicks(&box, QStringLiteral("2003.5*20 x"));
    EXPECT_EQ(box.text(), QStringLiteral("2003-5-20"));
}

TEST(KeyFilters, QuoteAndUpperBoxes)
{
    QLineEdit names;
    KeyFilter::install(&names, KeyFilter::Quote);
    // Quotes vanish while the space and the Chinese pass, so O'Neil "苹果" becomes ONeil 苹果.
    type(&names, QStringLiteral("O'Neil \"苹果\""));
    EXPECT_EQ(names.text(), QStringLiteral("ONeil 苹果"));

    QLineEdit codes;
    KeyFilter::install(&codes, KeyFilter::Upper);
    type(&codes, QStringLiteral("pg1苹"));
    EXPECT_EQ(codes.text(), QStringLiteral("PG1苹"));

    QLineEdit lookup;
    KeyFilter::install(&lookup, KeyFilter::Lookup);
    // The lookup filter uppercases, drops the space and both quotes, and lets the underscore
    // through.
    type(&lookup, QStringLiteral("k s'f\"1_"));
    EXPECT_EQ(lookup.text(), QStringLiteral("KSF1_"));
}

TEST(KeyFilters, InputMethodTextIsFilteredToo)
{
    QLineEdit box;
    KeyFilter::install(&box, KeyFilter::Numeric);
    // A commit string carries a whole run of text at once and is filtered character by character,
    // so 苹1果2 leaves 12.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("苹1果2"));
    QApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), QStringLiteral("12"));
}

TEST(KeyFilters, PastedTextIsFilteredToo)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QLineEdit box;
    KeyFilter::install(&box, KeyFilter::Numeric);
    clipboard->setText(QStringLiteral("苹1果2.5x"));
    // Ctrl+V with 苹1果2.5x inserts only 12.5.
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("12.5"));
    // Nothing left to paste: the selection stays, as it does for a swallowed key.
    box.selectAll();
    clipboard->setText(QStringLiteral("abc"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("12.5"));
    EXPECT_EQ(box.selectedText(), QStringLiteral("12.5"));

    // The paste of the box's context menu.
    QLineEdit date;
    KeyFilter::install(&date, KeyFilter::Date);
    date.show();
    clipboard->setText(QStringLiteral("2003.5*20 x"));
    // The context-menu event opens the box's standard menu as the active popup.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), date.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&date, &menuEvent);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *paste = nullptr;
    // The menu speaks the language of the translations the program loaded.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    // The entry's text can carry its shortcut after the label, so it is matched by prefix.
    for (QAction *action : menu->actions())
        if (action->text().startsWith(pasteText))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(date.text(), QStringLiteral("2003-5-20"));

    // A text that passes whole is pasted by the box itself.
    QLineEdit codes;
    KeyFilter::install(&codes, KeyFilter::Upper);
    clipboard->setText(QStringLiteral("PG01"));
    QTest::keyClick(&codes, Qt::Key_V, Qt::ControlModifier);
    // The Upper box uppercases the letters of x'y and keeps the apostrophe, giving PG01X'Y.
    clipboard->setText(QStringLiteral("x'y"));
    QTest::keyClick(&codes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codes.text(), QStringLiteral("PG01X'Y"));
    // Installing the filter also turns off drops on the box.
    EXPECT_FALSE(codes.acceptDrops());
}

class EnterChainTest : public ::testing::Test {
protected:
    // Four boxes in a vertical layout, the third of them disabled.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        for (QLineEdit *box : {&code, &name, &skipped, &price}) {
            box->setParent(&form);
            layout->addWidget(box);
        }
        code.setText(QStringLiteral("0001"));
        name.setText(QStringLiteral("苹果"));
        price.setText(QStringLiteral("12.50"));
        skipped.setEnabled(false);
        form.show();
        // Later checks rely on hasFocus, which needs the window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget form;
    QLineEdit code, name, skipped, price;
};

TEST_F(EnterChainTest, EnterMovesOnAndTheNextBoxSelectsItsText)
{
    int saves = 0;
    EnterChain chain(&form);
    // On the last box, Enter calls its check; here the check counts saves and returns true.
    chain.add(&code).add(&name).add(&skipped).add(&price, [&] { ++saves; return true; });
    KeyFilter::install(&price, KeyFilter::Numeric);

    code.setFocus();
    QTest::keyClick(&code, Qt::Key_Return);
    EXPECT_TRUE(name.hasFocus());
    EXPECT_EQ(name.selectedText(), QStringLiteral("苹果"));

    // Keypad Enter acts as Return does.
    QTest::keyClick(&name, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(price.hasFocus()); // the disabled box is passed over
    EXPECT_EQ(price.selectedText(), QStringLiteral("12.50"));

    QTest::keyClick(&price, Qt::Key_Return);
    // On the last box Enter runs the check once and the focus stays put.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(price.hasFocus());
}

TEST_F(EnterChainTest, ACheckThatFailsKeepsTheFocus)
{
    EnterChain chain(&form);
    // The check on code passes only when the box holds four characters.
    chain.add(&code, [&] { return code.text().size() == 4; }).add(&name);
    code.setFocus();
    code.setText(QStringLiteral("12"));
    QTest::keyClick(&code, Qt::Key_Return);
    EXPECT_TRUE(code.hasFocus());
    code.setText(QStringLiteral("1234"));
    QTest::keyClick(&code, Qt::Key_Return);
    EXPECT_TRUE(name.hasFocus());
}

TEST_F(EnterChainTest, AClickSelectsTheWholeText)
{
    // A chain can also be built from a list of boxes in one call.
    EnterChain chain{{&code, &name}, &form};
    code.setFocus();
    QTest::mouseClick(&name, Qt::LeftButton, Qt::NoModifier, QPoint(5, name.height() / 2));
    // Runs any events posted by the click before the focus and selection are checked.
    QApplication::processEvents();
    EXPECT_TRUE(name.hasFocus());
    EXPECT_EQ(name.selectedText(), QStringLiteral("苹果"));
}

} // namespace
