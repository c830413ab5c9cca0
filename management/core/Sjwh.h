// 数据维护: empties the ticked groups of tables of the main database and compacts it.
#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;

class Sjwh : public QDialog {
    Q_OBJECT
public:
    explicit Sjwh(QWidget *parent = nullptr);

private:
    void clear();
    void emptyTickedGroups();

    std::vector<QCheckBox *> groups_; // in the order they are emptied
    QCheckBox *chkYssj_;
    QPushButton *cmdClear_;
    QPushButton *cmdExit_;
};
