// The grid as the report control embeds it: the end of an in-place edit runs the cell's script,
// recomputes its dependents, tells the host and lets the host decide whether the focus moves on.
#pragma once

#include "reportcontrol/grid/CTableCtrl.h"

namespace vorlyn {

class CHostedTableCtrl : public CTableCtrl {
    Q_OBJECT

public:
    explicit CHostedTableCtrl(QWidget *parent = nullptr);

    void OnEndEdit(int key, int flags) override;
};

} // namespace vorlyn
