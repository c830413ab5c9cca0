// 数据维护: backs up, restores, compacts and initialises the station's Mis and Misb in the
// program folder.
#pragma once

#include <QDialog>

#include <array>

class QPushButton;
class QRadioButton;

namespace setvane {

class Sjwh : public QDialog {
    Q_OBJECT
public:
    explicit Sjwh(QWidget *parent = nullptr);

private:
    enum Operation { Initialise, BackUp, RestoreBackups, Compact };
    void start();

    std::array<QRadioButton *, 4> options_;
    QPushButton *cmdExit_;
};

// The steps, each stopping at the first failure with the layer's error. Every file they touch is
// first probed: another program holding one gives InUse (3356) before anything is written.

// Copies Mis to Mis_bak and Misb to Misb_bak.
void backUpStation();
// Copies Mis_bak over Mis and Misb_bak over Misb; a missing backup is reported before either copy.
void restoreStationBackups();
// The backup copies, then Mis and Misb compacted in place through MisBAK and MisbBAK.
void compactStation();
// Empties the till's master tables, log and bills in Mis and its bills in Misb, keeping Serial and
// the device rows; then the backups, the compaction and the backups again.
void initialiseStation();

} // namespace setvane
