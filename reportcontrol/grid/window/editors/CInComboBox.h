// The drop-down list of a list cell (kind 502), open while the cell has the focus: up to five
// columns of the cell's list data drawn side by side in framed columns (one may be hidden), each as
// wide as its first row's text plus 12, with a check box at the right that marks the row chosen
// when the list last closed. It opens on the row holding the cell's text; a user's choice writes
// that row's first column into the cell and fires the grid's OnInComboBoxChanged. It closes itself
// when it loses the focus; it fires no end-of-edit events.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include <QComboBox>
#include <QPointer>

#include <array>
#include <vector>

namespace vorlyn {

struct ComboData;

class CInComboBox final : public QComboBox, public CellEditor {
public:
    static constexpr int kMaxColumns = 5;

    explicit CInComboBox(const EditorStart &start);

    bool keyDown(int, int) override { return false; }
    void typeCharacter(int) override {}
    void inputMethod(QInputMethodEvent &) override {}

    // The text of column `column` of list item `index`; empty for a negative index, an item
    // without a row, or a column outside the five.
    QString GetItemText(int index, int column) const;
    CellId Cell() const { return cell_; }
    int ClosedUpSelection() const { return closedUp_; }
    int ColumnCount() const { return columns_; }
    int ItemHeight() const { return itemHeight_; }
    // Draws item `index` (selected or not) into the rectangle: the list's look.
    void DrawItem(QPainter &painter, const QRect &rect, int index, bool selected) const;
    // Where each column's frame starts and ends in an item of that rectangle (hidden and empty
    // columns take no room).
    std::vector<std::pair<int, int>> ColumnFrames(const QRect &rect, int index) const;

    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void LoadListData(const ComboData *list);
    void AddColumnText(const QString &text, int column);
    void onActivated(int index);
    void closeSelf();
    int columnWidth(int column) const;

    struct RowRecord {
        std::array<QString, kMaxColumns> texts;
    };
    std::vector<RowRecord> rows_;
    std::array<QStringList, kMaxColumns> columnTexts_;
    bool checkBoxes_ = false;
    quint32 style_ = 0xF000;
    int closedUp_ = -1;
    int columns_ = 1;
    int hidden_ = -1;
    int itemHeight_ = 20;
    QPointer<CTableCtrl> grid_;
    CellId cell_;
    bool closing_ = false;
};

} // namespace vorlyn
