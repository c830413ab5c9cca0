// Whether a window shows every control whole, as a user sees it: each visible label, box, list,
// button, tick box, tab and frame caption at least as large as its text needs in its own font, an
// empty text box as large as what it takes, each grid's column headings whole, each control inside
// its parent and so inside the window, and no two controls of one parent over each other (a frame or
// a panel that only holds others aside); on every page of every tab control in turn.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// What an empty text box must have room for where the box does not say it itself: the box's
// object name and a text it takes, measured in the box's own font ({"txtBm", QString(13, u'0')}
// for a code of 13 digits). A box says it itself by its maxLength (that many digits) or by the
// date key filter (a "yyyy-mm-dd" date); any other empty box takes at least two digits.
using BoxTexts = QHash<QString, QString>;

// One line per control that does not show whole ("cboShop \"所有分店\": 29×22, needs 96×22";
// "txtBm (empty, takes \"0000000000000\"): 40×22, needs 120×22"; "grdMx heading \"商品名称\":
// 40 wide, needs 74"; "Label1 lies outside its frame"; "Label1 and Text1 overlap in Frame1"), a
// line found only with a later tab page current naming that page; empty when every control shows
// whole. The window should be shown (its layout has run). Each page of each tab control is made
// current in turn, as a click on its tab does, and the page current before is made current again.
// The insides of lists, grids (but their headings) and scrolled areas are left to their own tests.
QStringList cutControls(QWidget *window, const BoxTexts &takes = {});

} // namespace testing_support
