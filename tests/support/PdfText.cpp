/*
 * Reads a printed PDF back as text by running pdftotext with -layout and output to standard
 * output, cuts that text into pages at form feeds, and compares text with spaces ignored.
 */
#include "tests/support/PdfText.h"

#include <QProcess>

namespace testing_support {

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A failed start, a wait longer than 30 s or a nonzero exit code all give empty text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool pdfShows(const QString &page, const QString &text)
{
    // Only the space character is removed; tabs and line breaks still count.
    auto compact = [](QString s) { return s.remove(u' '); };
    return compact(page).contains(compact(text));
}

QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(u'\f');
    // Each page ends in a form feed, so "p1\fp2\f" splits into "p1", "p2" and "", and the blank
    // last piece is dropped, leaving two pages.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace testing_support
