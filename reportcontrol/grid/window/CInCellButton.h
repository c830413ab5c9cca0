// An in-cell push button (cell kind 501): a captioned button that lies over its cell for good and
// carries a script. While active a click makes it the grid's pressed button and, after the click,
// has the control run its script; an inactive one does nothing. The grid keeps it in its list of
// in-cell controls and moves it with its cell.
#pragma once

#include "reportcontrol/grid/model/CellId.h"

#include <QPointer>
#include <QPushButton>
#include <QRect>

namespace vorlyn {

class CTableCtrl;

class CInCellButton final : public QPushButton {
public:
    static constexpr quint32 kActive = 0x5000;
    static constexpr quint32 kInactive = 0x5001;

    // A new button is inactive until the grid adds it to its cell.
    CInCellButton(CTableCtrl &grid, QWidget *parent, const QRect &rect, int id, const QString &caption,
                  const QString &script, CellId cell);

    QString Script() const { return property("script").toString(); }
    quint32 State() const { return state_; }
    void SetState(quint32 state) { state_ = state; }
    CellId Cell() const { return cell_; }
    QRect Rect() const { return rect_; }
    // Shown and moved to (left, top), its size kept (UM_BUTTON_SHOW); hidden (UM_BUTTON_HIDE).
    void ShowAt(int top, int left);
    void HideButton();

private:
    void onClicked();

    QPointer<CTableCtrl> grid_;
    CellId cell_;
    QRect rect_;
    quint32 state_ = kInactive;
};

} // namespace vorlyn
