// 实时监控: the business date's bills as they reach the server, refreshed by a timer while the user
// watches: how many bills, their takings and the takings per bill, and the bills and their lines
// with the newest at hand, for all tills or one till and one operator.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableView;
class QTimer;

namespace reports {
class LiveBills;
struct MonitorFigures;
} // namespace reports

class Times : public QDialog {
    Q_OBJECT
public:
    // Opens the monitor's connection and fills the lists. Errors: db::Error (the window cannot open).
    explicit Times(QWidget *parent = nullptr);
    ~Times() override;

    // Whether a refresh is still under way (the figures are those of the last one until it ends).
    bool refreshing() const;

private:
    void startOrPause();
    void refresh();
    void showFigures(const reports::MonitorFigures &figures);
    void showFailure(const QString &detail);

    QComboBox *cboPos_;
    QComboBox *cboSyy_;
    QLineEdit *txtTime_;
    QScrollBar *VS_;
    QTimer *Timer1_;
    QPushButton *cmdTjt_;
    QLabel *Label2_;
    QLabel *Label3_;
    QLabel *Label4_;
    QLabel *Label5_;
    QLabel *lblMess_;
    QTableView *grdZd_;
    QTableView *grdMx_;
    reports::LiveBills *live_;
};
