// The till's full-screen main menu: nine large buttons from which every window of the till opens,
// and the status bar. Closing it ends the program.
#pragma once

#include "cashier/TillWindow.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace till {

class Mainmenu : public QWidget {
    Q_OBJECT
public:
    // The buttons whose windows are in `forms` open them; the others are greyed.
    explicit Mainmenu(TillFormTable forms, QWidget *parent = nullptr);

    // What the menu hands the windows it opens: its table, which they open their own windows
    // from (the sales window's settlement and goods lookup), and its status panels.
    TillContext context();

    // Status panels 1 to 8.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    // Panel 6: "网络:连通" while the till works on the server, "网络:断开" while it works offline.
    void showNetwork(bool online);

    // The window the bill button opens for this screen layout: "Zdgl" or "Zdgl2".
    static QString billForm() { return till::billForm(); }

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
