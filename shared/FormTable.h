// How a program's menu reaches its windows, in the back office, the till and the settings program
// alike: one row per form, named as the shop knows it ("Xtcsb", "Zdgl", "Wlzd"), with the factory
// that makes it over the window that opens it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace forms {

// Makes the form over `parent` (the main window or the menu); a failure (db::Error, ...) goes to
// the caller.
using FormFactory = std::function<QDialog *(QWidget *parent)>;

struct FormEntry {
    QString form; // the form's name, as the menu names it
    FormFactory create;
};

// A program's forms by name, in the order given.
class FormTable {
public:
    using const_iterator = std::vector<FormEntry>::const_iterator;

    FormTable() = default;
    // A name given twice is a programming error (std::logic_error).
    FormTable(std::initializer_list<FormEntry> entries);

    // The row of the form, or nullptr.
    const FormEntry *find(const QString &form) const;
    bool contains(const QString &form) const { return find(form) != nullptr; }
    // Makes the form over `parent`; nullptr when the table has no row for it.
    std::unique_ptr<QDialog> make(const QString &form, QWidget *parent) const;

    // The factory of the form, a row without one added when there is none (a test puts a stand-in
    // in a form's place).
    FormFactory &operator[](const QString &form);
    // Takes the form's row out (a menu then greys its item).
    void erase(const QString &form);

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<FormEntry> entries_;
};

// The usual factory of a form row: the form built over its parent.
template <class Form>
QDialog *makeForm(QWidget *parent)
{
    return new Form(parent);
}

// The row of the form in the table, or nullptr.
inline const FormEntry *findForm(const FormTable &table, const QString &form) { return table.find(form); }

// The tables one after another; a form named twice is a programming error (std::logic_error).
FormTable joinTables(std::initializer_list<const FormTable *> tables);

} // namespace forms
