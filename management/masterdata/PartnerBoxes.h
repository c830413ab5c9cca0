// The boxes the supplier and customer-account forms share: the outer code, the number and the name,
// the address and contact data, the bank data and four free texts; and their columns in the
// record editor, which both forms store alike.
#pragma once

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace forms {
class RecordEditor;
}

struct PartnerBoxes {
    QLineEdit *txtWm;      // the outer code: one letter or digit, the last one typed
    QLineEdit *txtNo;      // the number (supplier code, account)
    QLineEdit *txtName;
    QLineEdit *txtAdd, *txtTel, *txtFax, *txtPost, *txtLinkman, *txtAccounts, *txtBank;
    QPlainTextEdit *txtScsp, *txtSpgy; // several lines
    QLineEdit *txtXyqk;
    QPlainTextEdit *txtZlfk;

    // The boxes, named; the form lays them out.
    static PartnerBoxes make();

    // Adds the address, telephone, fax, postcode, contact and bank boxes to the editor, in this
    // order of the Enter chain; the bank account goes into `accountColumn`.
    void addContactFields(forms::RecordEditor &editor, const QString &accountColumn) const;
    // Adds the four free texts (several lines, several lines, one line, several lines) to the
    // editor, into these columns, cut to 100, 60, 30 and 60 display columns.
    void addRemarkFields(forms::RecordEditor &editor, const QStringList &columns) const;
};
