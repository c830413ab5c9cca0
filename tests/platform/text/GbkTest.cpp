/*
 * Checks the GBK text helpers. Text converts to GBK bytes and back, a character GBK lacks becomes
 * a single '?', and a cut-off byte sequence decodes to U+FFFD. displayWidth counts characters GBK
 * encodes in two bytes as 2 and every other character as 1.
 */
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("收银台A1，合计：12.50元");
    const QByteArray bytes = text::toGbk(text);
    // Fixed leading bytes catch an encoder that round-trips but writes some other encoding.
    EXPECT_EQ(bytes.left(2), QByteArray("\xCA\xD5"));
    EXPECT_EQ(text::fromGbk(bytes), text);
}

TEST(Gbk, UnencodableCharacterBecomesOneQuestionMark)
{
    EXPECT_EQ(text::toGbk(QStringLiteral("a\u0E01b")), QByteArray("a?b"));
    // The emoji is a surrogate pair in QString; a single '?' shows the pair is replaced as one
    // character.
    EXPECT_EQ(text::toGbk(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
}

TEST(Gbk, BrokenBytesDecodeToReplacementCharacter)
{
    // The high byte at the end with nothing after it yields one replacement character, and the
    // ASCII before it is kept.
    EXPECT_EQ(text::fromGbk(QByteArray("ab\xCA")), QStringLiteral("ab\uFFFD"));
}

TEST(Gbk, DisplayWidthCountsDoubleByteCharactersTwice)
{
    struct Case { QString text; int width; } cases[] = {
        {QString(), 0},
        {QStringLiteral("商品名12"), 8},
        {QStringLiteral("ＡＢ"), 4},          // full-width Latin is double-byte in GBK
        {QStringLiteral("a\u0E01"), 2},       // not in GBK: counts one
        {QString::fromUcs4(U"\U0001F600"), 1},
    };
    // Characters GBK cannot encode, such as the emoji, count as width 1, like the '?' they become.
    for (const Case &c : cases)
        EXPECT_EQ(text::displayWidth(c.text), c.width) << c.text.toStdString();
}

} // namespace
