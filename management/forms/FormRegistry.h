// How a menu item reaches its form: each subsystem folder keeps a table of factories keyed by the
// form's name ("Xtcsb"); the menu table pairs each item with a form name.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace forms {

// Makes the form over `parent` (the main window); a database failure (db::Error) goes to the caller.
using FormFactory = std::function<QDialog *(QWidget *parent)>;

struct FormEntry {
    QString form; // the form's name, as the menu table gives it
    FormFactory create;
};

using FormTable = std::vector<FormEntry>;

// The usual factory of a form row: the form built over its parent.
template <class Form>
QDialog *makeForm(QWidget *parent)
{
    return new Form(parent);
}

// The entry of the form in the table, or nullptr.
const FormEntry *findForm(const FormTable &table, const QString &form);

// The tables one after another; a form named twice is a programming error (std::logic_error).
FormTable joinTables(std::initializer_list<const FormTable *> tables);

} // namespace forms
