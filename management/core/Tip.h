// 日积月累: shows a random tip from the tips file of the data folder.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

class Tip : public QDialog {
    Q_OBJECT
public:
    explicit Tip(QWidget *parent = nullptr);

    // The per-user setting that says whether the tips show at start-up.
    static bool showAtStartup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool loadTips(const QString &fileName);
    void showRandomTip();
    void displayCurrentTip();

    QStringList tips_;
    int currentTip_ = 0; // 1-based; 0 before a tip is shown
    bool closeAtOnce_ = false;
    QLabel *lblTipText_;
    QCheckBox *chkLoadTipsAtStartup_;
};
