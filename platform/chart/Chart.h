// The chart control of the sales charts: a two-dimensional bar or line chart over rows that carry
// a label, with one series a column. The program fills it as it would the control: choose a row
// and a column by number (from 1), set the row's label and the chosen cell's value from a text, set
// the number of rows and the title. Drawn by QtCharts; nothing of QtCharts shows in this header.
#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace chart {

enum class Kind { Bar, Line };

class Chart : public QWidget {
    Q_OBJECT
public:
    // A chart of that kind with one series a name (its columns, fixed from here on) and `rows` rows
    // without label and value.
    Chart(Kind kind, const QStringList &series, int rows, QWidget *parent = nullptr);
    ~Chart() override;

    Kind kind() const;
    int columnCount() const;
    int rowCount() const;
    // Rows added come without label and value; rows beyond the count go. A count below 0 is 0.
    void setRowCount(int rows);

    // The chosen row and column, from 1; a number outside the chart leaves the choice as it was.
    void setRow(int row);
    void setColumn(int column);
    int row() const;
    int column() const;

    // The chosen row's label.
    void setRowLabel(const QString &label);
    // The chosen cell's value, from its text: a decimal number ("12.5", "-3"); an empty text or one
    // that is no number is 0.
    void setData(const QString &text);
    void setTitle(const QString &title);
    void setBackground(const QColor &colour);

    // What the chart draws, read back from it (rows and columns from 1).
    QString title() const;
    QString seriesName(int column) const;
    QString rowLabel(int row) const;
    double value(int row, int column) const;
    // The labels of the value axis, from the bottom up.
    QStringList valueLabels() const;

    // The chart painted at that size, as the screen shows it.
    QImage render(const QSize &size);

private:
    // Brings the drawn chart up to the values set (once per batch of calls).
    void sync() const;
    void changed();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace chart
