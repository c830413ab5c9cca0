/*
 * Holds one cell's picture: its encoded bytes, the decoded image, its size in HIMETRIC units and,
 * for the screen, a copy scaled to the last size drawn. LoadFromFile and LoadFromMemory replace
 * the picture only when the bytes decode. Drawing either stretches the picture over the cell or,
 * for the natural display, sizes it from its HIMETRIC size and the resolution of the device.
 */
#include "reportcontrol/grid/paint/CCellImage.h"

#include "reportcontrol/grid/model/CellKind.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vorlyn {
namespace {

// HIMETRIC units (0.01 mm) of a length in pixels at a resolution in dots per metre.
int himetricOf(int pixels, int dotsPerMetre)
{
    // With no stored resolution, 96 pixels per inch is assumed: 96 pixels give 2540 units, one
    // inch.
    if (dotsPerMetre <= 0)
        return int(std::lround(pixels * 2540.0 / 96.0));
    // There are 100000 units per metre, so 100 pixels at 3780 dots per metre give 2646.
    return int(std::lround(pixels * 100000.0 / dotsPerMetre));
}

} // namespace

CCellImage::CCellImage(const CellImageData &data) : tag(data.tag), display(data.display), version(data.version), cell_(data.cell)
{
    // The bytes are assigned again afterwards, so they are kept even when decoding fails and the
    // image stays empty.
    LoadFromMemory(data.bytes);
    bytes = data.bytes;
}

bool CCellImage::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray read = file.readAll();
    // A failed read or decode leaves the previous picture and tag as they were.
    if (file.error() != QFileDevice::NoError || !LoadFromMemory(read))
        return false;
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The tag is up to three characters after the last dot: "photo.jpeg" gives "jpe", and a name
    // without a dot gives an empty tag.
    tag = dot < 0 ? QByteArray() : name.mid(dot + 1).left(3).toLatin1();
    return true;
}

bool CCellImage::LoadFromMemory(const QByteArray &data)
{
    QImage decoded = QImage::fromData(data);
    if (decoded.isNull())
        return false;
    bytes = data;
    himetric = QSize(himetricOf(decoded.width(), decoded.dotsPerMeterX()), himetricOf(decoded.height(), decoded.dotsPerMeterY()));
    image_ = std::move(decoded);
    // Cleared so that the next screen draw scales the new picture.
    scaled_ = QImage();
    return true;
}

QSize CCellImage::NaturalSize(const QPaintDevice &device, bool printing) const
{
    const double widthMm = device.widthMM();
    const double heightMm = device.heightMM();
    // A device with no physical size gives an empty size, and draw then draws nothing.
    if (widthMm <= 0 || heightMm <= 0)
        return {};
    // Pixels per millimetre of the device; on paper over the resolution, since the page is drawn in
    // logical units of the screen's size.
    const double perX = device.width() / widthMm;
    const double perY = device.height() / heightMm;
    const double divX = printing ? device.logicalDpiX() + 50.0 : 100.0;
    const double divY = printing ? device.logicalDpiY() + 50.0 : 100.0;
    // On screen at 3.78 pixels per millimetre, a width of 2646 units gives 2646 × 3.78 / 100,
    // which is 100 pixels.
    return QSize(int(himetric.width() * perX / divX), int(himetric.height() * perY / divY));
}

void CCellImage::draw(QPainter &painter, const QRect &rect, bool, bool printing)
{
    if (image_.isNull())
        return;
    QSize size = rect.size();
    // Other display kinds stretch the picture over the whole cell.
    if (display == CellKind::ImageNatural) {
        if (const QPaintDevice *device = painter.device())
            size = NaturalSize(*device, printing);
    }
    if (size.isEmpty())
        return;
    painter.save();
    // Clipped to the cell, so a natural size larger than the cell is cut off at its edges.
    painter.setClipRect(rect, Qt::IntersectClip);
    const QRect target(rect.topLeft(), size);
    if (printing) {
        // Paper gets the picture whole; the printer scales it at its own resolution.
        painter.drawImage(target, image_);
    } else {
        // Rescaled only when the size changes, so repeated paints at one size reuse the copy; a
        // picture already at that size is used unscaled.
        if (scaled_.size() != size)
            scaled_ = image_.size() == size ? image_ : image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(target.topLeft(), scaled_);
    }
    painter.restore();
}

} // namespace vorlyn
