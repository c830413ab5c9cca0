// 调整统计信息: the points and stock statistics flags, the delivery fee rate and the weighing flag of
// one goods at a time.
#pragma once

#include <QDialog>

namespace forms {
class DataGrid;
class RecordEditor;
}

class Tztjxx : public QDialog {
    Q_OBJECT
public:
    // Opens the main database; a failure (db::Error) goes to the caller.
    explicit Tztjxx(QWidget *parent = nullptr);

protected:
    // Esc closes the edit panel when it is open, the form otherwise.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void findAsked();

    forms::DataGrid *datSpxx_;
    forms::RecordEditor *editor_;
};
