// The cell button: a small square icon button at the right end of the focus cell while the cell is
// of kinds 800 to 899 (801 the list button). It shows its active icon while the mouse is over it or
// it is pressed; a click fires the grid's button event so the host can open a window of its own
// under the cell, and the keys it gets go back to the grid.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>

namespace vorlyn {

class CTableCtrl;

// The icons of the cell button (32 x 32 and 16 x 16): the active one and the normal one.
QIcon cellButtonIcon(bool active);

class CCellButton final : public QAbstractButton {
public:
    CCellButton(CTableCtrl &grid, const QRect &rect, int id);

    bool Hover() const { return hover_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHover(bool hover);

    QPointer<CTableCtrl> grid_;
    bool border_ = false;
    bool flat_ = true;
    bool hover_ = false;
    QIcon active_;
    QIcon normal_;
    int iconWidth_ = 32;
    int iconHeight_ = 32;
};

} // namespace vorlyn
