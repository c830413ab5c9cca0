// The password boxes of the back office: "*" for every character, and only single-byte characters
// other than the two quotes can be typed.
#pragma once

class QLineEdit;
class QWidget;

namespace forms {

// Makes the box a password box with the rule above (typed keys, input-method text and paste alike).
void makePasswordBox(QLineEdit *box);
// Only the "*" for every character: a box for a password set elsewhere, typed as it is.
void makeMaskedBox(QLineEdit *box);

} // namespace forms
