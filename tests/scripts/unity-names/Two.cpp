/*
 * Gives Title, Row, label and Caption different values, members or signatures than One.cpp does,
 * and defines the extern "C" shopEntry again, returning 2.
 */
namespace shop {
namespace {

const QString Title = QStringLiteral("【二】");
struct Row;
struct Row {
    QString text;
};
    QString label(const QString &text)
    {
        return text;
    }

namespace two {
const QString Caption = QStringLiteral("二");
int oneMore(int n) { return n + 1; }
} // namespace two

} // namespace
} // namespace shop

extern "C" int shopEntry() { return 2; }
