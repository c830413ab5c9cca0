#include "shared/Decorations.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace helpers {

int TwipsToPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return int(std::lround(twips * double(dpi) / 1440.0));
}

void ShadowShape(QWidget *a, QWidget *b, int mode)
{
    const int shift = TwipsToPixels(10, b);
    const int d = mode == 1 ? -shift : shift;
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
            const int x = left ? 0 : form->width() - tileSize.width();
            for (int y = 0; y <= form->height(); y += tileSize.height())
                painter.drawPixmap(x, y, picture);
        }
    }
    palette.setBrush(QPalette::Window, QBrush(canvas));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

} // namespace helpers
