// The main window of the back office: the menu from which every form opens, and the status bar.
#pragma once

#include "shared/FormTable.h"
#include "management/core/MainMenu.h"
#include "management/forms/FormContext.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

class MDIFrm : public QMainWindow, public forms::StatusPanels, public forms::MenuRights {
    Q_OBJECT
public:
    // An item opens the form of its name in `forms`; an item whose form is not among them stays
    // disabled, and so does a submenu all of whose items are.
    explicit MDIFrm(forms::FormTable forms, QWidget *parent = nullptr);

    // The main window a form belongs to (the widget itself or one of its parents), or nullptr.
    static MDIFrm *of(QWidget *widget);

    // Status panels 1 to 8.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text) override;

    // The rights of the logged-in operator, as the login applies them to a fresh menu.
    bool menuOffers(const QString &form) const override;

    // The context every form opened from the menu is handed: these rights and these panels.
    forms::FormContext formContext() { return {this, this}; }

    QAction *menuItem(const QString &name) const;
    // Shows and hides the menu items by the operator's rights, as the login does.
    void applyRights(const rights::Granted &granted);
    menu::Visibility visibility() const;

    // Runs the item's command: opens its form modally (after checking that the logged-in
    // operator may use it), closes the window or opens the help. Returns whether it ran.
    bool runItem(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    bool openForm(const menu::Item &item);
    void showHelp(const QString &address);
    void showClock();
    void showKeyStates();

    forms::FormTable forms_;
    QHash<QString, QAction *> items_;
    QList<QLabel *> panels_;
};

// Opens an address (a web address or a file path) with its default program, in the data folder.
// Returns whether the system could open it.
bool BrowseTo(const QString &address);
