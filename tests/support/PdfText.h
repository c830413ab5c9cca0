// Reading back a PDF that a test printed: its text as Debian's pdftotext gives it.
#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// The text of a PDF file as pdftotext reads it, pages ending in a form feed; empty when the file
// cannot be read.
QString pdfText(const QString &path);
// The pages of that text.
QStringList pdfPages(const QString &path);
// The page shows the text; spaces do not count (the PDF keeps narrow gaps, not space characters).
bool pdfShows(const QString &page, const QString &text);

} // namespace testing_support
