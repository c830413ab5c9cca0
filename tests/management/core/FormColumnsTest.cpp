// Every column a form of the back office binds to a grid or reads and writes by name exists in a
// table of the shop's files, so that a mistyped column fails here and not at a user's click.
#include "shared/schema/Schema.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// One column name the scanner found, with its place, so a failed check can point at the line that
// uses it.
struct NameUse {
    QString name;
    QString where; // file:line
};

// The column names a source text uses: literal or constant arguments of value(), setValue() and
// operator[] on a recordset, and the fields of a grid's setColumns(). A constant is a
// `const QString Name = QStringLiteral("...")` of the same file.
std::vector<NameUse> columnNamesIn(const QString &source, const QString &file)
{
    // Only the one-line form const QString X = QStringLiteral("...") enters the table. An
    // identifier bound in any other way maps to nothing, so an argument that names it is skipped
    // rather than checked.
    static const QRegularExpression constant(QStringLiteral("const QString (\\w+) = QStringLiteral\\(\"([^\"]*)\"\\)"));
    QHash<QString, QString> constants;
    for (auto it = constant.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // QHash::insert replaces an existing entry, so if a file defines one name twice, the later
        // literal is the one checked.
        constants.insert(m.captured(1), m.captured(2));
    }
    // The first alternative finds a literal anywhere in the trimmed argument. The second accepts
    // only an argument that is a single identifier and nothing else, so Content matches but i + 1
    // does not.
    static const QRegularExpression argument(QStringLiteral("QStringLiteral\\(\"([^\"]*)\"\\)|^(\\w+)$"));
    const auto nameOf = [&](const QString &text) -> std::optional<QString> {
        const QRegularExpressionMatch m = argument.match(text.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        // An empty literal also leaves group 1 empty and then fails the constant lookup, so it
        // yields no name.
        if (!m.captured(1).isEmpty())
            return m.captured(1);
        // A bare identifier counts only if it is a constant of this file, so rs.value(i) gives
        // nothing.
        return constants.contains(m.captured(2)) ? std::optional(constants.value(m.captured(2))) : std::nullopt;
    };
    // Counts the newlines before the offset and adds one: an offset after two newlines gives
    // "x.cpp:3".
    const auto lineOf = [&](qsizetype at) { return file + QLatin1Char(':') + QString::number(source.left(at).count(QLatin1Char('\n')) + 1); };

    std::vector<NameUse> uses;
    // The settings store's value() takes keys, not columns.
    static const QRegularExpression call(
        QStringLiteral("(settings\\(\\)\\.)?(?:\\bvalue|\\bsetValue|\\[)\\((QStringLiteral\\(\"[^\"]*\"\\)|\\w+)"));
    // The call pattern needs a parenthesis right after the bracket, so h[QStringLiteral("合计")] is
    // caught by this pattern instead. It takes literals only.
    static const QRegularExpression bracket(QStringLiteral("\\[(QStringLiteral\\(\"[^\"]*\"\\))\\]"));
    for (const QRegularExpression *re : {&call, &bracket}) {
        for (auto it = re->globalMatch(source); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Group 1 is set only for calls on settings(), such as settings().value(StartupKey,
            // 1), whose keys are not columns.
            if (re == &call && !m.captured(1).isEmpty())
                continue;
            // The argument is group 2 of the call pattern but group 1 of the bracket pattern.
            if (const std::optional<QString> name = nameOf(m.captured(re == &call ? 2 : 1)))
                uses.push_back({*name, lineOf(m.capturedStart())});
        }
    }
    // Reads only up to the first closing brace, so it takes just the first list; in the test
    // below, 标题 in the second list is not a field.
    static const QRegularExpression grid(QStringLiteral("setColumns\\(\\{([^}]*)\\}"));
    for (auto it = grid.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (const QString &field : m.captured(1).split(QLatin1Char(',')))
            if (const std::optional<QString> name = nameOf(field))
                uses.push_back({*name, lineOf(m.capturedStart())});
    }
    // Uses come out grouped by pattern, not in source order, which is why the test sorts both
    // lists.
    return uses;
}

// The union over seven file kinds: a name passes if any table has it, whichever table the form
// means.
QSet<QString> schemaColumns()
{
    QSet<QString> names;
    for (schema::FileKind kind : {schema::FileKind::ServerMis, schema::FileKind::StationMis, schema::FileKind::Misb,
                                  schema::FileKind::Query, schema::FileKind::His, schema::FileKind::Config,
                                  schema::FileKind::ScaleGoods})
        for (const db::TableDef &table : schema::fileSchema(kind).tables)
            for (const db::ColumnDef &column : table.columns)
                names.insert(column.name);
    return names;
}

TEST(FormColumns, TheScannerFindsReadsWritesAndGridFields)
{
    // Five names come out: 参数内容 twice (through setValue on the constant and as a grid field), 姓名,
    // 合计 and 摘要.
    const QString source = QStringLiteral(
        "const QString Content = QStringLiteral(\"参数内容\");\n"
        "rs.value(QStringLiteral(\"姓名\")); rs.setValue(Content, v);\n"
        "h[QStringLiteral(\"合计\")]; grid->setColumns({Content, QStringLiteral(\"摘要\")}, {QStringLiteral(\"标题\")});\n"
        "settings().value(StartupKey, 1); rs.value(i);\n");
    QStringList found;
    for (const NameUse &use : columnNamesIn(source, QStringLiteral("x.cpp")))
        found << use.name;
    QStringList expected{"参数内容", "参数内容", "合计", "摘要", "姓名"};
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST(FormColumns, EveryColumnAFormNamesIsInTheSchema)
{
    const QSet<QString> columns = schemaColumns();
    // Checked first, so an empty schema fails here once instead of at every use.
    ASSERT_TRUE(columns.contains(QStringLiteral("参数内容")));
    int checked = 0;
    QDirIterator files(QStringLiteral(SHOP_SOURCE_DIR "/management"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const NameUse &use : columnNamesIn(QString::fromUtf8(file.readAll()), path)) {
            EXPECT_TRUE(columns.contains(use.name)) << use.where.toStdString() << ": no table has a column "
                                                    << use.name.toStdString();
            ++checked;
        }
    }
    // Requiring more than twenty uses makes a scanner or folder that finds nothing fail instead of
    // passing with no checks.
    EXPECT_GT(checked, 20) << "the scanner found the forms' columns";
}

} // namespace
