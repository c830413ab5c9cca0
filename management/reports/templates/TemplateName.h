// How a report template is found in a Report folder by its name: as on the Windows stations the
// templates and their names come from, the case of the letters does not tell two names apart, so
// a form that asks for "商品入库单.vo" opens "商品入库单.vO", and a folder installed before the
// templates' names were written alike still serves the forms.
#pragma once

#include <QDir>
#include <QStringList>

namespace reports {

// The files of the folder that bear the name but for the case of its letters (the name itself
// among them, when it is there).
inline QStringList filesNamed(const QDir &folder, const QString &name)
{
    QStringList found;
    for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            found << file;
    return found;
}

} // namespace reports
