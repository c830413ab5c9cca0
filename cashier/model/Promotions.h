// The promotion timer of the sales window: every tick compares the loaded windows' times with the
// clock, every twenty ticks (and on the tick after a window ends) it loads the day's windows from
// the promotion schedule, and it marks the goods of the running windows in the station's 商品信息.
#pragma once

#include <QString>

namespace db {
class Database;
}

namespace till {

class Promotions {
public:
    // Works on the station database the sales window has open.
    explicit Promotions(db::Database &station);

    // One tick of the timer at the time of day `now` ("hh:mm") on the business date.
    void tick(const QString &now);
    // Ticks since the last reload; 20 makes the next tick reload.
    int reloadTicks() const { return reloadTicks_; }
    void setReloadTicks(int ticks) { reloadTicks_ = ticks; }

    // Takes every promotion mark off the station's goods, as the sales window does when it opens.
    static void clearMarks(db::Database &station);

private:
    void compare(const QString &now);
    void reload(const QString &now);
    void markSpecialGoods();
    void markGiftGoods();
    void unmarkSpecialGoods();
    void unmarkGiftGoods();

    db::Database &station_;
    int reloadTicks_ = 20;
};

} // namespace till
