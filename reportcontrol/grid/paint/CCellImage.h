// The picture of an image cell (kinds 401 natural size, 402 stretched): the picture file's bytes,
// kept for saving and export, and the image Qt decodes from them. Formats are those Qt reads; any
// other is refused as a bad picture. An entry owns its bytes and image and is moved, never copied.
#pragma once

#include "reportcontrol/grid/paint/CellGraphic.h"
#include "reportcontrol/grid/model/CellObjects.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QPaintDevice;

namespace vorlyn {

class CCellImage final : public CellGraphic {
public:
    CCellImage() = default;
    // A picture decoded from what the table keeps for a cell; a bad picture draws nothing.
    explicit CCellImage(const CellImageData &data);
    CCellImage(CCellImage &&) noexcept = default;
    CCellImage &operator=(CCellImage &&) noexcept = default;
    CCellImage(const CCellImage &) = delete;
    CCellImage &operator=(const CCellImage &) = delete;

    // Reads the file whole and loads the picture from its bytes; the tag becomes the text after
    // the name's last "." (its first three characters). False when the file cannot be read or is
    // no picture; the entry is then as it was.
    bool LoadFromFile(const QString &fileName);
    // False when the bytes are no picture Qt reads; the entry is then as it was.
    bool LoadFromMemory(const QByteArray &bytes);

    CellId cell() const override { return cell_; }
    void setCell(CellId cell) { cell_ = cell; }
    void draw(QPainter &painter, const QRect &rect, bool keepRect, bool printing) override;

    // The size a picture of natural size (401) takes on the device: from its HIMETRIC size and the
    // device's pixels per millimetre, on paper also its resolution (the page's logical units).
    QSize NaturalSize(const QPaintDevice &device, bool printing) const;

    QByteArray tag;       // at most three characters
    QByteArray bytes;     // the file's bytes as they came
    int display = 402;    // 401 natural size, 402 stretched
    quint64 version = 0;  // of the table's picture this was decoded from
    qsizetype storedIndex = -1; // where the table's list held that picture when last looked up
    // The picture's size in HIMETRIC units (0.01 mm): from its own resolution, else 96 dpi.
    QSize himetric;
    const QImage &image() const { return image_; }
    bool isBad() const { return image_.isNull(); }

private:
    CellId cell_;
    QImage image_;
    // The copy drawn on screen, scaled once for the size it was last drawn at.
    QImage scaled_;
};

} // namespace vorlyn
