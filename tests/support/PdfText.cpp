#include "tests/support/PdfText.h"

#include <QProcess>

#include <utility>

namespace testing_support {

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The CJK fonts share glyphs between ideographs and radicals, and the PDF maps such a glyph
    // back to the radical: compatibility normalisation gives the ideograph for the Kangxi
    // radicals, a table for the others, which have no decomposition.
    static const std::pair<char16_t, char16_t> radicals[] = {
        {u'\u2EC5', u'见'}, {u'\u2EC9', u'贝'}, {u'\u2ECB', u'车'}, {u'\u2ED3', u'长'}, {u'\u2ED4', u'门'},
        {u'\u2EDA', u'页'}, {u'\u2EDB', u'风'}, {u'\u2EDC', u'飞'}, {u'\u2EDD', u'食'}, {u'\u2EE2', u'马'},
        {u'\u2EE5', u'鱼'}, {u'\u2EE6', u'鸟'}, {u'\u2EE9', u'黄'}, {u'\u2EEC', u'齐'}, {u'\u2EEE', u'齿'},
        {u'\u2EF0', u'龙'},
    };
    QString text = QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (auto [radical, ideograph] : radicals)
        text.replace(QChar(radical), QChar(ideograph));
    return text;
}

bool pdfShows(const QString &page, const QString &text)
{
    auto compact = [](QString s) { return s.remove(u' '); };
    return compact(page).contains(compact(text));
}

QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testing_support
