/*
 * Converts twips to pixels and estimates window frames and box widths, then decorates forms.
 * TilePicture paints the picture into a pixmap and sets it as the form's Window brush. EtchFrame
 * installs an Etching filter on each of two rectangles. The filter on a paints its dark line and,
 * on each move or resize of a, calls ShadowShape to keep b offset by 10 twips. The filter on b
 * only paints its white line.
 */
#include "shared/Decorations.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace helpers {
namespace {

// Draws the one-pixel line of a rectangle of the etched frame; on a it also keeps b in place.
class Etching : public QObject {
public:
    // Parented to its rectangle, so the filter is deleted with it. shadow_ is null for b, whose
    // filter only paints.
    Etching(QWidget *rectangle, QColor colour, QWidget *shadow) : QObject(rectangle), colour_(colour), shadow_(shadow) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *rectangle = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint) {
            QPainter painter(rectangle);
            painter.setPen(colour_);
            painter.drawRect(rectangle->rect().adjusted(0, 0, -1, -1));
        } else if (shadow_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            ShadowShape(rectangle, shadow_, 2);
        }
        // Returning false lets the widget handle the event as well.
        return false;
    }

private:
    QColor colour_;
    QWidget *shadow_;
};

} // namespace

int TwipsToPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    // 1440 twips make an inch, so at 96 dpi 15 twips give one pixel. Ten twips give 0.667, which
    // rounds to 1; at 144 dpi they give exactly 1.
    return int(std::lround(twips * double(dpi) / 1440.0));
}

QMargins ExpectedFrame(const QWidget *window)
{
    const int side = 4;
    // Without a window, a 24-pixel title bar is assumed. The sides are a fixed 4 pixels, so a
    // 24-pixel title gives margins 4, 28, 4, 4.
    const int title = window ? window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) : 24;
    return {side, title + side, side, side};
}

int BoxWidthFor(const QLineEdit *box, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins margins = box->textMargins();
    const QFontMetrics metrics = box->fontMetrics();
    // Adds the text's advance, the box's text margins, four pixels of inner padding and one for
    // the caret. sizeFromContents then adds the style's frame.
    const int inside = metrics.horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2 + 1;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inside, metrics.height()), box).width();
}

void WidenToText(QLineEdit *box)
{
    const int room = box->screen()->availableGeometry().width() * 2 / 3;
    // The text width is first capped at two thirds of the screen, say 1200 on an 1800-pixel work
    // area. It is then raised to LeastPathWidth, which wins even when that cap is smaller.
    box->setMinimumWidth(std::max(LeastPathWidth, std::min(BoxWidthFor(box, box->text()), room)));
}

void ShadowShape(QWidget *a, QWidget *b, int mode)
{
    const int shift = TwipsToPixels(10, b);
    const int d = mode == 1 ? -shift : shift;
    // With a 1-pixel shift and any mode but 1, a at (10, 20) puts b at (11, 21) with a's size.
    b->setGeometry(a->geometry().translated(d, d));
}

void TilePicture(QWidget *form, const QPixmap &picture, const QString &mode)
{
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return;
    const bool left = mode == QLatin1String("L");
    const bool right = mode == QLatin1String("R");
    const bool cover = mode == QLatin1String("C");
    if (!left && !right && !cover)
        return;

    QPalette palette = form->palette();
    const QColor background = palette.color(QPalette::Window);
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a high-dpi picture
    // tiles at its logical size.
    const QSize tileSize = picture.deviceIndependentSize().toSize();
    // "C" needs only one copy: a texture brush repeats it over any size the form takes later.
    const QSize canvasSize = cover ? tileSize : form->size().expandedTo(QSize(1, 1));
    QPixmap canvas(canvasSize);
    canvas.fill(background);
    {
        QPainter painter(&canvas);
        if (cover) {
            painter.drawPixmap(0, 0, picture);
        } else {
            // For "R" the column starts one tile width from the right edge. y runs while y <=
            // height, so the bottom copy may be cut off.
            const int x = left ? 0 : form->width() - tileSize.width();
            for (int y = 0; y <= form->height(); y += tileSize.height())
                painter.drawPixmap(x, y, picture);
        }
    }
    palette.setBrush(QPalette::Window, QBrush(canvas));
    form->setPalette(palette);
    // Without autofill the widget does not paint its own Window brush.
    form->setAutoFillBackground(true);
}

void EtchFrame(QWidget *a, QWidget *b)
{
    // Removes any QFrame's own frame so only the painted lines show.
    for (QWidget *rectangle : {a, b})
        if (auto *frame = qobject_cast<QFrame *>(rectangle))
            frame->setFrameShape(QFrame::NoFrame);
    a->installEventFilter(new Etching(a, QColor(0x80, 0x80, 0x80), b));
    b->installEventFilter(new Etching(b, Qt::white, nullptr));
    // b lies under a, so only its offset edge shows.
    b->lower();
    // Places b once now; a's filter follows later moves and resizes.
    ShadowShape(a, b, 2);
}

} // namespace helpers
