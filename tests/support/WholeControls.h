// Whether a window shows every control whole, as a user sees it: each visible label, box, list,
// button, tick box, tab and frame caption at least as large as its text needs in its own font, and
// each control inside its parent and so inside the window, and no two controls of one parent over
// each other (a frame or a panel that only holds others aside).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support {

// One line per control that does not show whole ("cboShop \"所有分店\": 29×22, needs 96×22";
// "Label1 lies outside its frame"; "Label1 and Text1 overlap in Frame1"); empty when every control
// does. The window should be shown (its layout has run). The insides of lists, grids and scrolled
// areas are left to their own tests.
QStringList cutControls(QWidget *window);

} // namespace testing_support
