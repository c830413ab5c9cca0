// The report templates the build makes from the descriptions in this folder, carried inside the
// programs that install them (shopdb, the tests' shops).
#pragma once

#include <QStringList>

namespace reports {

// The file names of the templates, as the print forms name them ("商品销售汇总表.vO").
QStringList templateNames();
// The bytes of one template; empty for a name that is not one of them.
QByteArray templateFile(const QString &name);
// Writes every template into the folder (made when missing), replacing files of the same names;
// returns the paths written. std::runtime_error names the file that could not be written.
QStringList installTemplates(const QString &reportFolder);

} // namespace reports
