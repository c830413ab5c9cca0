// The picture of an image cell (kinds 401 natural size, 402 stretched) and the chart of a chart
// cell as a report carries them. The picture keeps its file's bytes, which the report writer stores
// again; a picture the platform cannot decode keeps its bytes and draws nothing.
#pragma once

#include "reportcontrol/grid/CellGraphic.h"
#include "reportcontrol/grid/CellObjects.h"

#include <QByteArray>
#include <QImage>

namespace vorlyn {

class CellPicture final : public CellGraphic {
public:
    CellPicture(CellId cell, const QByteArray &tag, const QByteArray &bytes, int display);

    CellId cell() const override { return cell_; }
    void draw(QPainter &painter, const QRect &rect, bool keepRect) override;

    const QByteArray &tag() const { return tag_; } // the file's extension, at most 3 bytes
    const QByteArray &bytes() const { return bytes_; }
    int display() const { return display_; }

private:
    CellId cell_;
    QByteArray tag_;
    QByteArray bytes_;
    int display_;
    QImage image_; // null when the bytes are no picture the platform reads
};

// A chart cell's definition until chart cells draw themselves: it is kept and written back.
class CellChartData final : public CellGraphic {
public:
    explicit CellChartData(ChartDefinition chart) : chart_(std::move(chart)) {}

    CellId cell() const override { return chart_.cell; }
    void draw(QPainter &, const QRect &, bool) override {}
    const ChartDefinition &definition() const { return chart_; }

private:
    ChartDefinition chart_;
};

} // namespace vorlyn
