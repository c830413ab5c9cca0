// 促销时间: the promotion windows of the special-price, gift and bill promotions, each a number,
// a daily start and end time, a first and last date, its kind and, for a bill promotion, the bill
// minimum.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace forms {
class DataGrid;
struct MaintenanceParts;
class RecordEditor;
} // namespace forms

class Cxtime : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Cxtime(QWidget *parent = nullptr);

protected:
    // Leaving the bill minimum with a value of 0 or less brings the focus back to it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The steps of the constructor, in their order: the list's columns, the boxes of a window, the
    // frames and the window's layout, the record editor with its Enter chain, the checks of 保存,
    // what a write carries along and logs (and when a void is refused), and the bill minimum shown
    // for a bill promotion only.
    void buildList(forms::DataGrid &list);
    void buildBoxes(QFrame *fraHour);
    void layOut(const forms::MaintenanceParts &parts);
    void buildEditor(const forms::MaintenanceParts &parts);
    void addChecks();
    void buildWrites(forms::DataGrid &list);
    void followKind();
    // The boxes of the window, as the save reads them.
    bool isBillWindow() const;
    QString number() const;
    void rewriteDates();

    forms::RecordEditor *editor_;
    QLineEdit *txtXh_;
    QComboBox *cboCxlb_;
    QLabel *lblLow_;
    QLineEdit *txtLow_;
    QLineEdit *txtBegin_, *txtBegin2_, *txtEnd_, *txtEnd2_;
    QLineEdit *txtDate1_, *txtDate2_;
    // 序号 of the window being changed, as it was stored before the change.
    QString numberBefore_;
};
