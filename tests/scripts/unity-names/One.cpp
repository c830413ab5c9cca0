// Two files of one target that break the rule of file-scope names in each way the check knows.
namespace shop {
namespace {

const QString OneTitle = QStringLiteral("【一】");
const QString Title = QStringLiteral("【一】");
struct Row {
    int n;
};
QString label(int n) { return QString::number(n); }

namespace one {
const QString Caption = QStringLiteral("一");
} // namespace one

} // namespace
} // namespace shop

extern "C" {
    __attribute__((visibility("default"))) int shopEntry()
    {
        return 1;
    }
}
