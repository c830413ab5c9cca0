// How a table goes on paper: the print settings a report carries while it is open (zoom, paper,
// margins, the page frame's texts and lines), the cells that stay off paper and the rows that start
// a new page. The page composition reads it; the grid's print members write it.
#pragma once

#include "reportcontrol/grid/model/CellId.h"

#include <QList>
#include <QSet>
#include <QString>

namespace vorlyn {

struct PageSetup {
    bool fullPage = false; // the table's whole width over the paper's
    int zoom = 100;        // per cent
    bool direct = false;   // landscape
    QList<int> pages;      // pages to print; empty: all
    int paperSize = -1;    // -1 the printer's own, 256 a user size, else the printer paper of that code
    int paperWidth = 0;    // tenths of a millimetre, with paper size 256
    int paperHeight = 0;
    int copies = 1;
    int previewOptions = 0;
    bool gridLines = true;
    bool notPrintedSupport = true;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0; // kept; no step of a page reads it
    int marginBottom = 0;
    // The control's print properties: a table reset leaves them alone.
    QString headerText;
    QString footerText;
    bool headerLine = false;
    bool footerLine = false;
    bool controlBackColor = false;
    bool pageNumbers = false;
    bool rulerShown = true; // the ruler prints when it shows and nothing is frozen
    QList<CellId> notPrinted; // cells that stay off paper
    QSet<CellId> pageBreaks;  // the ruler cells of rows that start a new page

    // What a new or newly read document starts from: every layout setting to its default; the
    // control's print properties and the ruler stay.
    void resetLayout()
    {
        fullPage = false;
        zoom = 100;
        direct = false;
        pages.clear();
        paperSize = -1;
        copies = 1;
        previewOptions = 0;
        gridLines = true;
        notPrintedSupport = true;
        marginLeft = marginTop = marginRight = marginBottom = 0;
    }
};

} // namespace vorlyn
