// The report table as one HTML page in the GBK code page: the body cells with their merges, sizes,
// alignment, fonts, colours and right and bottom borders; the pictures of image cells go as files
// into an "Images" folder beside the page. Cell texts are escaped, so data never becomes markup.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace vorlyn {

class CellTable;

// The page's pieces, GBK bytes.
QByteArray BuildHtmlHead(const CellTable &table);
QByteArray BuildHtmlTail();
// The rows of the page. With a device the text is written to it in pieces of a little over 2000
// bytes while it is built, and `rest` takes what was not written yet; without one `rest` takes it
// all. False when a write failed.
bool BuildHtmlRows(const CellTable &table, QIODevice *out, QByteArray &rest);

// The whole page as bytes.
QByteArray HtmlPage(const CellTable &table);
// Writes the page to the file, and every picture of the table to "<folder of the page>/Images/
// voImage<i>.<ext>" (the folder is made only when there are pictures). The page appears whole or
// not at all; a picture that cannot be written fails the export. The current directory stays.
bool WriteHtmlFile(const CellTable &table, const QString &fileName);

} // namespace vorlyn
