// 网络数据收发: master data sent to the tills, their log and settled bills of the day taken back.
#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace storeops {
struct ExchangeReport;
struct ExchangeRun;
struct ExchangeTill;
struct RefusedTill;
} // namespace storeops

class Sjfs : public QDialog {
    Q_OBJECT
public:
    explicit Sjfs(QWidget *parent = nullptr);

    // Esc and 退出 close the window, but not while a run is under way.
    void reject() override;

private:
    void send();
    void receive();
    // What the window shows once a receive ended: its message line, the last progress box or the box
    // naming the tills passed over, or why nothing was done.
    void closeReceive(const storeops::ExchangeReport &report);
    // The run's view: names, progress and the unreachable tills' boxes.
    storeops::ExchangeRun runFor(QLineEdit *nameBox);
    void setRunning(bool running);
    void tellUnreachable(const storeops::ExchangeTill &till);
    void tellRefused(const storeops::RefusedTill &refused);

    QTabWidget *tabs_;
    QLineEdit *txtShop1_;
    QLineEdit *txtShop2_;
    QLabel *lblMess_;
    QLabel *lblMess1_; // the receive tab's line: its prompt, then how the run ended
    QMap<int, QCheckBox *> chkPos_;
    QMap<int, QCheckBox *> chkPos2_;
    QProgressBar *bar1_;
    QPushButton *cmdOk1_;
    QPushButton *cmdOk2_;
    QPushButton *cmdCancel0_;
    QPushButton *cmdCancel1_;
    bool running_ = false;
};
