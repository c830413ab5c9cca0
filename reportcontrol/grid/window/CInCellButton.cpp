#include "reportcontrol/grid/window/CInCellButton.h"

#include "reportcontrol/grid/window/CTableCtrl.h"

namespace vorlyn {

CInCellButton::CInCellButton(CTableCtrl &grid, QWidget *parent, const QRect &rect, int id, const QString &caption,
                             const QString &script, CellId cell)
    : QPushButton(caption, parent), grid_(&grid), cell_(cell), rect_(rect)
{
    setObjectName(QStringLiteral("CInCellButton"));
    setProperty("childId", id);
    // The control's script runner reads the script of the pressed button from here.
    setProperty("script", script);
    setGeometry(rect);
    show();
    connect(this, &QPushButton::clicked, this, &CInCellButton::onClicked);
}

void CInCellButton::onClicked()
{
    if (state_ != kActive || !grid_)
        return;
    grid_->OnButtonPressed(this);
    // The script runs once the click is over, as a posted request would.
    QMetaObject::invokeMethod(
        grid_.data(), [grid = grid_] { if (grid) emit grid->runButtonScript(); }, Qt::QueuedConnection);
}

void CInCellButton::ShowAt(int top, int left)
{
    show();
    update();
    move(left, top);
    rect_.moveTopLeft(QPoint(left, top));
}

void CInCellButton::HideButton() { hide(); }

} // namespace vorlyn
