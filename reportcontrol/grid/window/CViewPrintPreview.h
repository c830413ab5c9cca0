// The print preview window of one grid: "打印预览", maximised and on top, with the toolbar for
// printing, the page range, copies, landscape printing, paging and zoom above the pages.
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace vorlyn {

class CMyPreviewView;
class CTableCtrl;

class CViewPrintPreview : public QWidget {
    Q_OBJECT

public:
    explicit CViewPrintPreview(CTableCtrl *grid);
    ~CViewPrintPreview() override;

    // Cuts the pages for the application's default printer and shows the window.
    void RunPrintPreview();
    // Prints the grid without a dialog.
    void PrintFromPreview();
    // The grid is being destroyed: the window lets go of it.
    void GridGone();

    CTableCtrl *Grid() const;
    CMyPreviewView *View() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolbar();
    // The printer the pages are laid out for: the report printer, or, without one, a PDF page of
    // the same settings, so a shop without a printer still sees its report.
    std::unique_ptr<QPrinter> previewPrinter() const;
    void preparePages();
    void onPrint();
    void onLandscape(bool landscape);
    void stepCopies(int step);
    // Shows the state of the grid and the pages in the toolbar.
    void updateToolbar();

    QPointer<CTableCtrl> grid_;
    CMyPreviewView *view_ = nullptr;
    QPushButton *close_ = nullptr;
    QPushButton *print_ = nullptr;
    QLineEdit *range_ = nullptr;
    QLineEdit *copies_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *twoPages_ = nullptr;
    QPushButton *zoomIn_ = nullptr;
    QPushButton *zoomOut_ = nullptr;
    QCheckBox *landscape_ = nullptr;
    QLineEdit *pageBox_ = nullptr;
    // The page count the range box last showed: a typed range stays until the count changes.
    int rangeCount_ = -1;
    bool ended_ = false;
};

} // namespace vorlyn
