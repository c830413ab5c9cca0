/*
 * Decodes an image cell's bytes once, when the picture is built. draw() either stretches the
 * picture over the cell rect, or shows it at its natural size, clipped to the rect.
 */
#include "reportcontrol/grid/CellPicture.h"

#include "reportcontrol/grid/CellKind.h"

#include <QPaintDevice>
#include <QPainter>

namespace vorlyn {

CellPicture::CellPicture(const CellImageData &data)
    : cell_(data.cell), display_(data.display), version_(data.version), image_(QImage::fromData(data.bytes))
{
}

void CellPicture::draw(QPainter &painter, const QRect &rect, bool)
{
    if (image_.isNull())
        return;
    // Every display code other than natural size stretches the picture to fill the rect.
    if (display_ != CellKind::ImageNatural) {
        painter.drawImage(rect, image_);
        return;
    }
    // At its natural size: the picture's own resolution carried over to the device's.
    QSizeF size = image_.size();
    // 3780 dots per metre is 3780 × 0.0254 ≈ 96 dpi, so a 100-pixel image on a 192-dpi device
    // draws about 200 wide. A zero resolution keeps the pixel size.
    if (const QPaintDevice *device = painter.device(); device && image_.dotsPerMeterX() > 0 && image_.dotsPerMeterY() > 0)
        size = QSizeF(size.width() * device->logicalDpiX() / (image_.dotsPerMeterX() * 0.0254),
                      size.height() * device->logicalDpiY() / (image_.dotsPerMeterY() * 0.0254));
    // Saving and restoring keeps the clip from leaking into later cells.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawImage(QRectF(rect.topLeft(), size), image_);
    painter.restore();
}

} // namespace vorlyn
