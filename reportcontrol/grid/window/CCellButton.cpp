/*
 * Draws the cell button's icons and handles its painting and input. cellButtonIcon renders each
 * icon at two sizes through drawIcon, and the constructor places the button on the grid's viewport
 * with both icons and mouse tracking. Hover is tracked on enter, leave and focus-out only while
 * the button is flat, and paintEvent shows the active icon while the button is hovered or pressed.
 * A left release fires the grid's button event and gives the focus back to the grid; a key release
 * also returns the focus and passes the translated key on to the grid.
 */
#include "reportcontrol/grid/window/CCellButton.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/window/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace vorlyn {
namespace {

// Three dots on a rounded plate: grey, or blue while active.
QPixmap drawIcon(int size, bool active)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = active ? QColor(0x1E, 0x5A, 0xC8) : QColor(0x60, 0x60, 0x60);
    // The pen and all the geometry scale with the size, so both icon sizes keep the same shape. At
    // 32 the pen is 2 wide, the margin is 4, and the dots have a radius of about 2.3 and stand 6.4
    // apart.
    p.setPen(QPen(ink, size / 16.0));
    p.setBrush(active ? QColor(0xDC, 0xE8, 0xFA) : QColor(0xF0, 0xF0, 0xF0));
    const qreal m = size / 8.0;
    p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 6.0, size / 6.0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal r = size / 14.0;
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(size / 2.0 + i * size / 5.0, size / 2.0), r, r);
    return pixmap;
}

} // namespace

QIcon cellButtonIcon(bool active)
{
    QIcon icon;
    icon.addPixmap(drawIcon(32, active));
    icon.addPixmap(drawIcon(16, active));
    return icon;
}

CCellButton::CCellButton(CTableCtrl &grid, const QRect &rect, int id)
    : QAbstractButton(grid.viewport()), grid_(&grid), active_(cellButtonIcon(true)), normal_(cellButtonIcon(false))
{
    setObjectName(QStringLiteral("CCellButton"));
    // The id is kept as the dynamic property childId.
    setProperty("childId", id);
    setGeometry(rect);
    setMouseTracking(true);
    show();
}

void CCellButton::paintEvent(QPaintEvent *)
{
    // Drawn whole off screen, then put on the window in one piece.
    QPixmap surface(size());
    QPainter p(&surface);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const bool pressed = isDown();
    const QIcon &icon = hover_ || pressed ? active_ : normal_;
    const int shift = pressed ? 1 : 0;
    // The icon is centred in the button and moves one pixel right and down while the button is
    // pressed. For example, a 40-wide button draws it at x = 4, or at 5 while pressed.
    const QPoint at(rect().left() + (width() - iconWidth_) / 2 + shift, rect().top() + (height() - iconHeight_) / 2 + shift);
    icon.paint(&p, QRect(at, QSize(iconWidth_, iconHeight_)), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (border_ && !flat_)
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.end();
    QPainter(this).drawPixmap(0, 0, surface);
}

void CCellButton::setHover(bool hover)
{
    // The button repaints only when the hover state really changes.
    if (hover_ == hover)
        return;
    hover_ = hover;
    update();
}

void CCellButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (flat_)
        setHover(true);
}

void CCellButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (flat_)
        setHover(false);
}

void CCellButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (flat_)
        setHover(false);
}

void CCellButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Every release is accepted, but only the left button acts.
    if (event->button() != Qt::LeftButton)
        return;
    // The base class's release handling is not called, so the button is raised here by hand.
    setDown(false);
    // The grid may close this button meanwhile; it goes only after this event.
    if (grid_)
        grid_->FireCellButtonClick();
    if (grid_)
        grid_->setFocus(Qt::OtherFocusReason);
}

void CCellButton::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (!grid_)
        return;
    // The grid takes the focus before the key is passed on, so it holds the focus while it handles
    // the key. An auto-repeated release passes 0x4000 as flags, any other release passes 0.
    grid_->setFocus(Qt::OtherFocusReason);
    // The arrows go on moving the focus from the cell.
    if (const int key = vk::fromKeyEvent(*event))
        grid_->OnKeyDown(key, 1, event->isAutoRepeat() ? 0x4000 : 0);
}

} // namespace vorlyn
