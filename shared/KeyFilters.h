// Key filters for text boxes: digits only, dates, no quotes, upper case. A filter takes the code of a
// typed character and returns the code to let through (0 swallows the key); KeyFilter applies one to
// the keys typed into a QLineEdit.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace helpers {

// Key codes: the ASCII code of a single-byte character, the two GBK bytes of a double-byte character
// read as a signed 16-bit number (negative), 13 for Enter and 8 for Backspace.
constexpr int KeyEnter = 13;
constexpr int KeyBackspace = 8;

// Digits, "-", ".", Enter and Backspace; everything else is swallowed.
int NumericKeyFilter(int key);
// "*" and "." become "-"; then "/", digits, "-", Enter and Backspace pass; the rest is swallowed.
int DateKeyFilter(int key);
// Swallows the apostrophe and the double quote; everything else passes.
int QuoteKeyFilter(int key);
// "a" to "z" become capitals; everything else passes unchanged.
int UpperKeyFilter(int key);
// The digits 0 to 9, Enter and Backspace (code boxes); everything else is swallowed.
int DigitKeyFilter(int key);
// The letters A to Z ("a" to "z" become capitals), Enter and Backspace (mnemonic boxes); everything
// else is swallowed.
int LetterKeyFilter(int key);
// The letters A to Z ("a" to "z" become capitals), the digits 0 to 9, Enter and Backspace (codes
// made of letters and digits); everything else is swallowed.
int CodeKeyFilter(int key);
// "a" to "z" become capitals; the blank, the apostrophe and the double quote are swallowed; the rest
// passes (boxes where a goods is looked up by code, barcode or mnemonic).
int LookupKeyFilter(int key);
// Swallows the blank; everything else passes (a folder address typed without spaces).
int BlankKeyFilter(int key);

// The key code of one character (a surrogate pair is one): GBK-encoded as above; a character GBK
// cannot encode gives 63 ("?"), as it would have been typed in the code page.
int KeyCode(const QString &character);
// The character of a key code: the inverse of KeyCode for ASCII and GBK double-byte codes.
QString KeyText(int key);

// Applies one filter to every character typed into a line edit, to text committed by an input method
// and to pasted text (the paste key, the box's context menu, the middle button). A changed key
// arrives as the new character ("." typed into a date box arrives as "-"). Keys that type no
// character (arrows, Delete, Tab, Escape) and the other shortcuts with Ctrl, Alt or Meta are not
// filtered, so moving, dialog keys, copy and cut keep working. The box takes no drops.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    enum Kind { Numeric, Date, Quote, Upper, Digits, Letters, Code, Lookup, NoBlank };

    // Installs itself on the box and lives as long as the box.
    static KeyFilter *install(QLineEdit *box, Kind kind);

    KeyFilter(Kind kind, QObject *parent);
    Kind kind() const { return kind_; }
    // The code this filter lets through for a typed key.
    int apply(int key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text after filtering each character; empty when every character is swallowed.
    QString filtered(const QString &typed) const;
    // Pastes the clipboard (a QClipboard::Mode) filtered; false when it needs no filtering and the
    // box may paste it itself.
    bool paste(QLineEdit *box, int mode) const;

    Kind kind_;
};

} // namespace helpers
