// Form decorations applied at load: an etched frame made of two rectangles, and a picture tiled
// across a form's background.
#pragma once

#include <QMargins>
#include <QPixmap>
#include <QString>

class QLineEdit;
class QWidget;

namespace helpers {

// Screen pixels for a length in twips on the widget's screen (15 twips a pixel at 96 dpi; without a
// widget, at 96 dpi).
int TwipsToPixels(int twips, const QWidget *widget);

// The frame a window manager puts around a top-level window (title bar and sides), as far as it
// can be known before the window is shown: its real frame is known only afterwards. A form's size
// given with its frame (the forms' own sizes are outer sizes) less this is its inner size.
QMargins ExpectedFrame(const QWidget *window);

// The width a line edit needs to show the text whole in its font now: the text, the margins the
// box keeps inside its frame on either side, the caret and the frame.
int BoxWidthFor(const QLineEdit *box, const QString &text);

// A box that shows a folder's path is never narrower than this; a deeper path widens it.
constexpr int LeastPathWidth = 320;

// Widens a box to show its text (a folder, however deep) whole, as far as two thirds of its
// screen's width, and never narrower than LeastPathWidth.
void WidenToText(QLineEdit *box);

// Moves rectangle b onto a's position and size, shifted by 10 twips: left and up for mode 1, right
// and down for any other mode. With a dark-bordered a and a white-bordered b this etches a frame.
void ShadowShape(QWidget *a, QWidget *b, int mode);

// Paints the picture at its own size over the form's background, which keeps it through repaints:
// mode "L" a column of copies at the left edge, "R" at the right edge, "C" copies covering the whole
// form. Any other mode (also in lower case) and an empty picture paint nothing.
void TilePicture(QWidget *form, const QPixmap &picture, const QString &mode);

// The etched frame of a dialog's fields as the forms draw it at load: rectangle a gets a dark
// one-pixel line, b a white one, and b stays ShadowShape(a, b, 2) wherever the layout moves a.
// Drawn by painting, so the fields inside a keep their form's fonts and colours.
void EtchFrame(QWidget *a, QWidget *b);

} // namespace helpers
