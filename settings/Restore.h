// 数据恢复: puts the backup Mis_bak in place of the station's Mis and refills its bills, from the
// station's own copy Misb or with this till's bills of its business date as the server holds them.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace setvane {

class Restore : public QDialog {
    Q_OBJECT
public:
    explicit Restore(QWidget *parent = nullptr);

private:
    void restore();

    QRadioButton *optServer_;
    QWidget *fraServer_;
    QLineEdit *txtPath_;
    QLineEdit *txtPos_;
};

// What a restore from the server found there: a file that holds more than the server's Mis of this
// system, one left by its own program in a state only that program puts right, or something else
// than that one plain file (the reason to refuse it), no business date of the till, or its date.
struct ServerDay {
    enum class Why {
        OwnCode,    // its tables hold more than this system lays out
        Unfinished, // a journal or log beside the file, or its WAL mode
        NotTheFile, // a link, a pipe, a folder or a second hard link where the file or one beside it
                    // should be, or the file was replaced during the restore
    };
    QString refusal;
    Why why = Why::OwnCode;
    bool found = false;
    QString date; // "yyyy-mm-dd"
};

// The ways of the restore. Each builds the new Mis (and Misb) beside the old ones and puts them in
// place only when they are complete, so a failure leaves both files as they were; each throws the
// layer's error (InUse, 3356, while another program holds a station file).

// Mis_bak with the bills of Misb, whatever their date and state, and what those bills put onto
// cards as Misb keeps it beside them (帐单找零转储; none from a Misb of an earlier version). Needs
// Mis_bak and Misb.
void restoreFromStation();
// Reads till `site`'s business date from the server's Mis in `serverPath`, a typed folder, as data
// only and without recovering anything of it (db::Database::openForeign), resolved once for the
// restore: without a row, when its tables hold more than this system lays out (a view or a trigger,
// an index or a definition of its own), when a journal or a log lies beside it that no live program
// holds, or when anything but that one regular file stands under its name or one beside it, nothing
// is touched. Otherwise Mis_bak with its bills of that date
// replaced by the server's bills of the till (settled and sent) and what they put onto cards as the
// server keeps it under their keys (找零转储记录), and Misb rebuilt from them. Needs Mis_bak and
// Misb_bak.
ServerDay restoreFromServer(const QString &serverPath, const QString &site);

} // namespace setvane
