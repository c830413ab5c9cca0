// Saved properties: the byte format round trip, damaged and newer bags refused, and the exchange
// that loads, saves and resets in one pass.
#include "platform/com/PropertyBag.h"

#include <gtest/gtest.h>

namespace {

using namespace com;

// Stands in for a control's saved state: each field's initial value equals the default that
// exchange() passes, so Reset restores exactly these values.
struct Settings {
    QString file;
    bool ruler = true;
    qint16 rows = 20;
    qint32 colour = 0xFFFFFF;
    // Cy keeps four decimal places (Cy{12345} prints as 1.2345 in the Variant tests), so
    // Cy{120000} is a size of 12.
    FontDesc font{QStringLiteral("宋体"), Cy{120000}, 400, 134, false, false, false};

    // One routine serves Load, Save and Reset; the order of these calls is the order in which
    // names enter the bag, with the version first.
    void exchange(PropertyExchange &px)
    {
        quint32 version = 0;
        px.version(version, 0x00030003);
        px.exchange(QStringLiteral("FileName"), file, QString());
        px.exchange(QStringLiteral("Ruler"), ruler, true);
        px.exchange(QStringLiteral("Rows"), rows, qint16(20));
        px.exchange(QStringLiteral("Colour"), colour, qint32(0xFFFFFF));
        px.exchange(QStringLiteral("DefaultFont"), font,
                    FontDesc{QStringLiteral("宋体"), Cy{120000}, 400, 134, false, false, false});
    }
};

TEST(PropertyBag, SavedPropertiesComeBackInTheirOrder)
{
    Settings s;
    s.file = QStringLiteral("Report/销售日报.vO");
    s.ruler = false;
    s.rows = 120;
    s.font = FontDesc{QStringLiteral("楷体_GB2312"), Cy{105000}, 700, 134, true, false, true};
    PropertyBag bag;
    PropertyExchange save(PropertyExchange::Mode::Save, &bag);
    s.exchange(save);
    // The test expects the version under "_Version" ahead of the fields; only five names are
    // compared, because the font's entries (such as DefaultFont.Size) follow.
    EXPECT_EQ(bag.names().mid(0, 5), (QStringList{QStringLiteral("_Version"), QStringLiteral("FileName"),
                                                  QStringLiteral("Ruler"), QStringLiteral("Rows"),
                                                  QStringLiteral("Colour")}));

    QString error;
    // Bytes and back must give an equal bag; fromBytes gives an empty result and fills error when
    // it refuses.
    const auto back = PropertyBag::fromBytes(bag.toBytes(), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, bag);
    Settings loaded;
    // Loading works on a copy, so back stays as it was read.
    PropertyBag copy = *back;
    PropertyExchange load(PropertyExchange::Mode::Load, &copy);
    loaded.exchange(load);
    EXPECT_EQ(loaded.file, s.file);
    EXPECT_FALSE(loaded.ruler);
    EXPECT_EQ(loaded.rows, 120);
    EXPECT_EQ(loaded.font, s.font);
}

TEST(PropertyBag, MissingOrUnreadableValuesTakeTheirDefaults)
{
    PropertyBag bag;
    // The lowercase "rows" still finds Rows, but its text is not a number, so rows takes its
    // default 20 and loses the 5 set below.
    bag.write(QStringLiteral("rows"), Variant("not a number"));
    // The text "0" converts to false for a bool field, as in the Variant coercion cases.
    bag.write(QStringLiteral("Ruler"), Variant("0"));
    // A zero size makes the whole font fall back to its default name.
    bag.write(QStringLiteral("DefaultFont.Size"), Variant(Cy{0}));
    Settings s;
    s.rows = 5;
    // The bag has no FileName, so Load replaces "x" with the default empty string.
    s.file = QStringLiteral("x");
    PropertyExchange load(PropertyExchange::Mode::Load, &bag);
    s.exchange(load);
    EXPECT_EQ(s.rows, 20);
    EXPECT_FALSE(s.ruler) << "names compare without case and values convert";
    EXPECT_EQ(s.file, QString());
    EXPECT_EQ(s.font.name, QStringLiteral("宋体")) << "a font without a size is no font";

    Settings reset;
    reset.rows = 7;
    // Reset needs no bag: each exchange call puts its default straight into the field.
    PropertyExchange px(PropertyExchange::Mode::Reset);
    reset.exchange(px);
    EXPECT_EQ(reset.rows, 20);
}

TEST(PropertyBag, DamagedBytesAreRefusedWithAReason)
{
    PropertyBag bag;
    bag.write(QStringLiteral("FileName"), Variant("a.vO"));
    bag.write(QStringLiteral("Rows"), Variant(qint16(3)));
    const QByteArray good = bag.toBytes();
    struct Case {
        QByteArray bytes;
        const char *reason;
    };
    QByteArray newer = good;
    // Overwriting byte 3 with '2' must be refused as a bag of a newer version.
    newer[3] = '2';
    // Each case gives the text the error must contain: empty or foreign data, a newer version, one
    // byte cut off, and one zero byte appended.
    const Case cases[] = {
        {QByteArray(), "not saved properties of a control"},
        {QByteArray("<xml/>"), "not saved properties of a control"},
        {newer, "newer version"},
        {good.left(good.size() - 1), "damaged"},
        {good + QByteArray("\0", 1), "damaged"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(PropertyBag::fromBytes(c.bytes, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    // A Dispatch value cannot be stored; write refuses it with E_INVALIDARG.
    EXPECT_EQ(bag.write(QStringLiteral("Object"), Variant(DispatchPtr())), E_INVALIDARG);
}

} // namespace
