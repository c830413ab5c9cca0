// 帐单修复 ("请确认系统当前日期："): removes, for one business date, the bill headers of the station's
// Mis that have no lines and the lines that have no header.
#pragma once

#include <QDialog>

#include <memory>

namespace db {
class Database;
}

namespace helpers {
class DateBoxes;
}

namespace setvane {

class Sos : public QDialog {
    Q_OBJECT
public:
    explicit Sos(QWidget *parent = nullptr);
    ~Sos() override;

private:
    void ok();

    std::unique_ptr<helpers::DateBoxes> dates_;
};

// Repairs the bills of the date ("yyyy-mm-dd") in one transaction: first every header whose 序号
// occurs in no line of the date goes, then every line whose 序号 occurs in no remaining header.
// Returns false, changing nothing, when the date has no header.
bool repairBills(db::Database &station, const QString &date);

} // namespace setvane
