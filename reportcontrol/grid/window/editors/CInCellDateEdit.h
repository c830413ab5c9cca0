// The date picker of a date cell (kind 503), open while the cell has the focus. The cell keeps its
// date as "%d年%d月%d日"; a text without the three signs, or with numbers that make no date, opens
// on today. Every change writes the cell's text. It closes itself when it loses the focus, but not
// while its calendar is open; it fires no end-of-edit events.
#pragma once

#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/window/editors/CellEditor.h"

#include <QDate>
#include <QDateEdit>
#include <QPointer>

namespace vorlyn {

// The date a cell's text names; invalid when it names none.
QDate parseCellDate(const QString &text);
QString formatCellDate(const QDate &date);

class CInCellDateEdit final : public QDateEdit, public CellEditor {
public:
    explicit CInCellDateEdit(const EditorStart &start);

    bool keyDown(int, int) override { return false; }
    void typeCharacter(int) override {}
    void inputMethod(QInputMethodEvent &) override {}

    bool Dropped() const { return dropped_; }
    // The calendar opened (UM_DATE_DROPDOWN), closed (UM_DATE_CLOSEUP), the date changed
    // (UM_DATE_CHANGED).
    void OnDropDown();
    void OnCloseUp();
    void OnDateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void closeSelf();

    QPointer<CTableCtrl> grid_;
    CellId cell_;
    bool dropped_ = false;
    bool closing_ = false;
};

} // namespace vorlyn
