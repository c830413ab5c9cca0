// 一卡通管理: the member cards, issued one by one or in a numbered batch, changed, voided, found by
// number, merged into another card, and their passwords cleared.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace forms {
class DataGrid;
struct MaintenanceParts;
class RecordEditor;
} // namespace forms

class Yktgl : public QDialog {
    Q_OBJECT
public:
    // Opens the main database and its cards; a failure (db::Error) goes to the caller.
    explicit Yktgl(QWidget *parent = nullptr);

private:
    // The steps of the constructor, in their order: the card list, the buttons, the frames and
    // the window's layout, the record editor (the Enter chain, the checks of 保存, what a write
    // adds and logs), and the buttons' commands.
    void buildList(const forms::MaintenanceParts &parts);
    void buildButtons(const forms::MaintenanceParts &parts);
    void layOut(const forms::MaintenanceParts &parts);
    void buildEditor(const forms::MaintenanceParts &parts);
    void connectButtons();
    QFrame *buildEntryFrame(QFrame *frame);
    QFrame *buildMergeFrame();
    QFrame *buildBatchFrame();
    // Shows one of the three frames over the list (nullptr: none).
    void showFrame(QFrame *frame);

    void voidCard();
    void quickSearch();
    void openMerge();
    void merge();
    void openBatch();
    void issueBatch();
    void clearPassword();

    // The list read again after a booking on the database, standing on the card of that number
    // (or, when it is gone, on the row at the same place).
    void reread(const QString &card = {});
    QString currentCard() const;
    // A check's message with the warning icon, the focus on the box.
    void refuse(const QString &message, QWidget *focus);

    forms::DataGrid *list_;
    forms::RecordEditor *editor_;
    QPushButton *cmd_[13];
    QFrame *fraYqk_, *fraHbk_, *fraPl_;
    QLineEdit *txtKh_, *txtFfrq_, *txtYxq_, *txtXm_, *txtSfz_, *txtDz_, *txtLxfs_, *txtBz_;
    QCheckBox *chk储值_, *chk积分_, *chk优惠_;
    QComboBox *cboYhjb_;
    QLineEdit *txtYbm_, *txtXbm_;
    QLineEdit *txtQskh_, *txtKsl_, *txtPlffrq_, *txtPlyxq_;
    QCheckBox *chkPl储值_, *chkPl积分_, *chkPl优惠_;
    QComboBox *cboPl优惠_;
};
