// The look of the back office's windows: the maintenance forms' font and colours, fixed dialog
// frames, large forms over the main window, and the sizes and places of boxes and buttons.
#pragma once

class QDialog;
class QLineEdit;
class QWidget;

namespace forms {

// The look of the maintenance forms: the font "宋体" at 12 points, a fixed frame, the form in
// RGB(192,192,192) and, with `teal`, the edit frame in RGB(0,128,128) with light labels.
void maintenanceLook(QDialog *form, QWidget *frame, bool teal);

// Gives a dialog the size its layout asks for (at least its minimum size) and a fixed frame: no
// resizing, no maximise or minimise box, only the title and the close box. The dialog keeps to what
// its layout asks for: a list filled or a text set afterwards grows it.
void fixDialogSize(QDialog *dialog);

// Places a large form over the inner area of the main window `parent` (the goods, supplier,
// customer and stock bill forms, the monitor and the charts): its frame fills that area, from
// `leftTwips` right of its left edge, so that the form covers neither the menu nor the status bar
// and ends at the screen's edges where the main window does. Without a main window the form is
// 1000 × 680 pixels, 600 twips below the screen's top, as far as the screen holds it.
void placeOverMainWindow(QDialog *form, QWidget *parent, int leftTwips = 0);

// Shows a panel that pops up over the other controls of its form (a pick list, a help panel): raised,
// at least as large as its layout asks and no larger than the form, and moved back from its place
// as far as it must to lie wholly inside the form, so that none of it is cut off at the form's edge.
void popUpInside(QWidget *panel);

// A control that keeps its place in its layout while it is hidden: the place stays empty.
void keepsPlaceWhenHidden(QWidget *control);
// A box at least wide enough to show `characters` digits of its font whole.
void fitsCharacters(QLineEdit *box, int characters);
// A box exactly as wide as `characters` digits of its font need (an hour, a minute).
void holdsCharacters(QLineEdit *box, int characters);

} // namespace forms
