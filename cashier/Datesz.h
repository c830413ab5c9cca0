// The date confirmation of an offline start: the cashier confirms the business date the till sells
// on while the server cannot say it.
#pragma once

#include <QDialog>

#include <memory>

namespace helpers {
class DateBoxes;
}

namespace till {

class Datesz : public QDialog {
    Q_OBJECT
public:
    explicit Datesz(QWidget *parent = nullptr);
    ~Datesz() override;

private:
    void ok();

    std::unique_ptr<helpers::DateBoxes> dates_;
};

// Why bills of this till dated `date` ("yyyy-mm-dd") may not be sold: the date is before the day
// the till last closed, or they would take numbers it has given already: the
// till has bills of a later date (the day was sold and closed), or Misb or the server (when it can
// be reached) hold more bills of that date than the station's Mis, whose numbers the next bill
// continues. Empty when the date is safe.
QString billNumberClash(const QString &date);

} // namespace till
