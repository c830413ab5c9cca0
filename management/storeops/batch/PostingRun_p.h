// The state of one daily posting while it runs, shared by the files of its steps.
#pragma once

#include "management/storeops/batch/DailyPosting.h"
#include "platform/db/Value.h"

#include <QDate>

namespace storeops {

struct Run {
    Run(db::Database &database, const PostingRun &posting) : mis(database), run(posting) {}

    db::Database &mis;
    const PostingRun &run;
    PostingReport report;
    QDate day;  // the posted day
    QDate next; // the business date after it
    PostingStep step = PostingStep::Guard;
    int shown = 0; // the progress shown

    // Calls the hook before a statement of the current step.
    void before();
    int exec(const QString &sql, const db::Params &params = {});
    db::Value scalar(const QString &sql, const db::Params &params = {});
    void progress(double percent);
    void tick(int box);
};

// Step 5: the day's sold quantities off the stock of each warehouse, and the lines marked.
void postStock(Run &r);
// Step 6: the stock totals, status and suggested purchase of the goods with limits.
void postStockStatus(Run &r);
// Step 9: the day's bills charged to member units onto their accounts, each charge noted.
void chargeMemberAccounts(Run &r);

} // namespace storeops
