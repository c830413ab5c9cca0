// 操作员管理: adds, changes and voids the shop's operators, and edits every right of an operator on
// seven tabs built from the rights table.
#pragma once

#include "platform/db/Recordset.h"

#include <QDialog>
#include <QList>

#include <optional>

namespace forms {
class DataGrid;
class RecordEditor;
}
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class User : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit User(QWidget *parent = nullptr);

    // Shows the current row's rights in the check boxes and the cashier level.
    void LoadRights();
    // Writes the check boxes and the cashier level, with the group rights each tab gives, into the
    // operator on which rights editing began, and logs it.
    void SaveRights();

private:
    struct RightBox {
        QString column;
        QCheckBox *box;
        QString tab; // the caption of its tab
    };

    QWidget *buildRightsTabs();
    void beginRights();
    void endRights();
    void showRightsButtons();
    // The logged-in operator cannot void themselves.
    bool mayVoid();

    forms::DataGrid *datUser_;
    forms::RecordEditor *editor_;
    QLineEdit *txt_czyh_, *txt_czyxm_, *txt_czykl_;
    QPushButton *cmdRights_, *cmdSaveRights_, *cmdCancelRights_, *cmdAll_;
    QTabWidget *SSTab2_;
    QList<QWidget *> rightFrames_;
    QList<RightBox> itemBoxes_;    // the menu rights, tab by tab
    QList<RightBox> cashierBoxes_; // the Yes/No cashier rights
    QRadioButton *optJb_[4];
    // The operator on which rights editing began, while it lasts.
    std::optional<db::Recordset::Bookmark> rightsOf_;
};
