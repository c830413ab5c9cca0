// The drive, folder and file lists of the report-disk windows: the mounted file systems, the
// folders of the folder shown (".." climbs one up), its database files, and the file-name box that a
// click on a file fills.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace db {
class Error;
}

namespace storeops {

// Tells a failure of building (`building`) or reading a disk by its number, as the two windows word
// it, titled "【建立上报盘】" or "【接收上报盘】".
void tellDiskFailure(QWidget *window, const db::Error &error, bool building);

class DiskFolder : public QObject {
    Q_OBJECT
public:
    // Creates drvB, dirB, filB and txtB (with lblDir showing the folder) on the window, showing
    // `folder`.
    DiskFolder(QWidget *window, const QString &folder);

    QLineEdit *nameBox() const { return txtB_; }
    QString folder() const { return folder_; }
    // The disk's path: the folder shown and the name in txtB.
    QString diskPath() const;
    // Shows another folder and its files.
    void setFolder(const QString &folder);
    // Reads the folder's files again (a new disk shows).
    void refreshFiles();
    // The labelled lists and the name box, in two columns.
    void addTo(QGridLayout *grid, int firstRow) const;

private:
    void fillFolders();

    QString folder_;
    QComboBox *drvB_;
    QLabel *lblDir_;
    QListWidget *dirB_;
    QListWidget *filB_;
    QLineEdit *txtB_;
};

} // namespace storeops
