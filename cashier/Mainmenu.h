// The till's full-screen main menu: nine large buttons from which every window of the till opens,
// and the status bar. Closing it ends the program.
#pragma once

#include "cashier/TillForms.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace till {

class Mainmenu : public QWidget {
    Q_OBJECT
public:
    // The buttons whose windows are in `forms` open them; the others are greyed.
    explicit Mainmenu(TillFormTable forms, QWidget *parent = nullptr);

    // The menu a window belongs to (the widget itself or one of its parents), or nullptr.
    static Mainmenu *of(QWidget *widget);

    // The windows the menu opens; the sales window opens its own (settlement, goods lookup) from it.
    const TillFormTable &forms() const { return forms_; }

    // Status panels 1 to 8.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    // The window the bill button opens for this screen layout: "Zdgl" or "Zdgl2".
    static QString billForm();
    // Opens that window modally over the menu `window` belongs to: where the shift windows send a
    // cashier who still has bills open, once they have closed themselves.
    static void openBillForm(QWidget *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(int index);
    // Opens a window of the table modally; false when it has no row.
    bool open(const QString &form);
    void shutDown();

    TillFormTable forms_;
    QWidget *fraMain_;
    QList<QPushButton *> cmdMain_;
    QList<QLabel *> panels_;
};

} // namespace till
