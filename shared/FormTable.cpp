/*
 * Keeps forms as a vector of name and factory rows, searched in order. Construction and joinTables
 * throw std::logic_error on a repeated name. operator[] adds a row or reuses one without that
 * check.
 */
#include "shared/FormTable.h"

#include <algorithm>
#include <stdexcept>

namespace forms {
namespace {

[[noreturn]] void namedTwice(const QString &form)
{
    throw std::logic_error("the form " + form.toStdString() + " has two factories");
}

} // namespace

FormTable::FormTable(std::initializer_list<FormEntry> entries)
{
    for (const FormEntry &entry : entries) {
        if (contains(entry.form))
            namedTwice(entry.form);
        entries_.push_back(entry);
    }
}

const FormEntry *FormTable::find(const QString &form) const
{
    const auto row = std::find_if(entries_.begin(), entries_.end(), [&](const FormEntry &e) { return e.form == form; });
    return row == entries_.end() ? nullptr : &*row;
}

std::unique_ptr<QDialog> FormTable::make(const QString &form, QWidget *parent) const
{
    const FormEntry *row = find(form);
    // A row added by operator[] without a factory gives nullptr, just like a missing row.
    if (!row || !row->create)
        return nullptr;
    // The caller owns the dialog, and any exception the factory throws passes through.
    return std::unique_ptr<QDialog>(row->create(parent));
}

FormFactory &FormTable::operator[](const QString &form)
{
    for (FormEntry &entry : entries_)
        if (entry.form == form)
            return entry.create;
    // push_back may move the rows, so pointers from find or earlier references from operator[]
    // must not be kept across it.
    entries_.push_back({form, {}});
    return entries_.back().create;
}

void FormTable::erase(const QString &form)
{
    // Removes every row with that name.
    std::erase_if(entries_, [&](const FormEntry &e) { return e.form == form; });
}

FormTable joinTables(std::initializer_list<const FormTable *> tables)
{
    FormTable joined;
    for (const FormTable *table : tables)
        for (const FormEntry &entry : *table) {
            if (joined.contains(entry.form))
                namedTwice(entry.form);
            // contains has already ruled the name out, so this appends a new row.
            joined[entry.form] = entry.create;
        }
    return joined;
}

} // namespace forms
