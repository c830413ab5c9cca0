// The grid as the report control embeds it: the end of an in-place edit runs the cell's script,
// recomputes its dependents, tells the host and lets the host decide whether the focus moves on;
// in a page, a link is followed by the page.
#pragma once

#include "reportcontrol/grid/window/CTableCtrl.h"

#include <functional>

namespace vorlyn {

class CLinkCell;

class CHostedTableCtrl : public CTableCtrl {
    Q_OBJECT

public:
    explicit CHostedTableCtrl(QWidget *parent = nullptr);

    void OnEndEdit(int key, int flags) override;

    // While set, a link with an address is handed to it (with the table unlocked) instead of the
    // browser: the control sitting in a page follows it there. Null: the browser.
    using PageLinkFollower = std::function<bool(const CLinkCell &link)>;
    void SetPageLinkFollower(PageLinkFollower follower) { m_followInPage = std::move(follower); }
    bool FollowLink(int row, int col) override;

private:
    PageLinkFollower m_followInPage;
};

} // namespace vorlyn
