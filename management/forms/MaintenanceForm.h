// The parts every maintenance form builds alike: its list, its edit frame with labelled boxes, the
// button array 增加, 修改, 保存, 取消, 作废 and the exit button, laid out as the pattern places them,
// and the checks most of them make of a box.
#pragma once

#include "management/forms/RecordEditor.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;

namespace forms {

class DataGrid;

// The control names of a form's parts.
struct MaintenanceNames {
    QString data;    // the data control, "datCkxx"
    QString grid;    // "grdCkxx"
    QString frame;   // the edit frame, "fraSflb"
    QString buttons; // the button array: <buttons>(0) 增加 ... <buttons>(4) 作废
    QString exit;    // "cmdEXit"
};

struct MaintenanceParts {
    DataGrid *list = nullptr;
    QFrame *frame = nullptr;
    QPushButton *add = nullptr;
    QPushButton *modify = nullptr;
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *exit = nullptr; // closes the form

    RecordEditor::Controls controls() const;
};

// Makes the parts over the form: the list, the frame and the buttons with their captions.
MaintenanceParts buildMaintenance(QDialog *form, const MaintenanceNames &names);

// Fills the frame: each label beside its box, one pair a row, with 保存 and 取消 at its foot (when
// given; a form may place them elsewhere).
void fillFrame(QFrame *frame, std::initializer_list<std::pair<QString, QWidget *>> rows, QPushButton *save = nullptr,
               QPushButton *cancel = nullptr);

// Fills a frame of many boxes: `columns` pairs of label and box a row, a box of several lines across
// the whole row; the buttons (those given) in a row at its foot.
void fillFrameInColumns(QFrame *frame, int columns, std::initializer_list<std::pair<QString, QWidget *>> rows,
                        std::initializer_list<QPushButton *> buttons);

// Lays the form out as the pattern does: `top` (when given) above the list, the list, the frame,
// and 增加, 修改, 作废 and 退出 in a row below (every button the frame does not hold).
void layOutMaintenance(QDialog *form, const MaintenanceParts &parts, QWidget *top = nullptr);

// The checks most forms make: the box holds exactly n characters; the box, trimmed, is not empty.
std::function<bool()> hasLength(const QLineEdit *box, int n);
std::function<bool()> isFilled(const QLineEdit *box);

} // namespace forms
