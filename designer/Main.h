// Main, the designer's window: one report control and the menus, toolbar buttons and context-menu
// entries that turn into calls on it, the border palette and the status bar. The table, its cells
// and the file are all the control's; the window keeps only the name Save writes to.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>

namespace com {
class ControlHost;
}
class QFrame;
class QLabel;
class QMenu;
class QToolBar;

namespace ledgeron {

class Alias;
class VorlynCalls;

// "Ledgeron系统": the window's caption and the title of boxes without one of their own.
QString programTitle();
// "未知错误：", two line breaks, "错误信息[number][description]": the failure's text in the boxes
// of the file commands and the font command (and, with "！", of the program's error handler).
QString unknownErrorText(std::exception_ptr error, const QString &lead = QStringLiteral("未知错误："));

class Main : public QMainWindow {
    Q_OBJECT

public:
    explicit Main(QWidget *parent = nullptr);
    ~Main() override;

    com::ControlHost *vorlyn() const { return vorlyn_; }
    // The name Save writes to: the template last opened or saved under a name; empty after New.
    QString fileName() const { return fileName_; }

protected:
    void showEvent(QShowEvent *event) override;
    // Closing the window (its close box, Alt+F4) takes a cell's edit into the table first, then
    // asks, as 新建 does, before a changed table is thrown away.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // File.
    void newReport();
    void openReport();
    void saveReport();
    void saveReportAs();
    // Edit and print.
    void cut();
    void copy();
    void paste();
    void preview();
    void print();
    // Table structure.
    void merge();
    void unmerge();
    void insertRow();
    void insertCol();
    void deleteRow();
    void deleteCol();
    void freeze();
    // Cell formats of the selection.
    void font();
    void fix(bool fixed);
    void ledgerKind(void (VorlynCalls::*member)(int, int));
    void formula();
    void align(int code);
    void border(int kind);
    void colour(bool background);
    // Help and the two small windows.
    void onlineHelp();
    void showAlias();
    void showAbout();

    // Calls the function for every cell of the selection, row by row.
    void forEachSelected(const std::function<void(int row, int col)> &change);

    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildPalette();
    void buildContextMenu();
    QAction *menuItem(QMenu *menu, const QString &name, const QString &text, std::function<void()> run = {},
                      const QKeySequence &shortcut = {});

    void showPalette();
    void hidePalette();
    void placePalette();
    void layoutControl();
    void onGridClick();
    void showStatusCell();
    void setFilePanel(const QString &name);
    // Remembers the table's texts as they are now: opened, saved or new.
    void keepContents();
    // Whether the table may go: it is as it was kept, or the user agrees to throw its changes away
    // ("是否放弃修改，<what>？" under the command's title).
    bool mayDiscard(const QString &what, const QString &title);
    void updateLockPanels();

    com::ControlHost *vorlyn_ = nullptr;
    std::unique_ptr<VorlynCalls> calls_;
    QWidget *client_ = nullptr;
    QToolBar *tbrTool_ = nullptr;
    QFrame *fraLine_ = nullptr;
    QMenu *buttonMemu_ = nullptr;
    QList<QLabel *> panels_;
    QPointer<Alias> alias_;
    QString fileName_;
    QStringList keptContents_;
    bool placed_ = false;
};

} // namespace ledgeron
