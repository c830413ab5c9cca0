// The picture of an image cell (kinds 401 natural size, 402 stretched), decoded from the bytes the
// table keeps for it; a picture the platform cannot decode draws nothing.
#pragma once

#include "reportcontrol/grid/CellGraphic.h"
#include "reportcontrol/grid/CellObjects.h"

#include <QByteArray>
#include <QImage>

namespace vorlyn {

class CellPicture final : public CellGraphic {
public:
    explicit CellPicture(const CellImageData &data);

    CellId cell() const override { return cell_; }
    void draw(QPainter &painter, const QRect &rect, bool keepRect) override;

    // The version of the table's picture this was decoded from.
    quint64 version() const { return version_; }

private:
    CellId cell_;
    int display_;
    quint64 version_;
    QImage image_; // null when the bytes are no picture the platform reads
};

} // namespace vorlyn
