// reportgen: makes the report templates (.vO) from their descriptions. The build runs it for every
// description in this folder; the same description always gives the same bytes.
#include "tools/reportgen/ReportTemplate.h"

#include "reportcontrol/grid/file/ReportFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Reads each description named after the output folder, parses it into a TemplateDescription and
// writes the report file built from it into that folder. Descriptions are handled in argument
// order, and the first one that cannot be read, parsed or written stops the run with exit 1,
// leaving the templates already written in place. A call without a folder and at least one
// description exits 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Drops the program name, so args[0] is the output folder and the rest are descriptions.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        err << "usage: reportgen OUTPUT_FOLDER DESCRIPTION...\n"
               "Writes the template each description names into the folder.\n";
        return 2;
    }
    const QDir out(args[0]);
    // mkpath also creates missing parent folders; an existing folder is used as it is.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "reportgen: cannot create the folder " << out.path() << "\n";
        return 1;
    }
    for (const QString &path : args.mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "reportgen: cannot read " << path << "\n";
            return 1;
        }
        try {
            const reportgen::TemplateDescription d =
                reportgen::parseDescription(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
            // The output name comes from the description's file line, not from the description's
            // own file name.
            vorlyn::writeReportFile(out.filePath(d.file), reportgen::buildTemplate(d));
        } catch (const reportgen::DescriptionError &e) {
            err << "reportgen: " << e.message() << "\n";
            return 1;
        } catch (const vorlyn::ReportFileError &e) {
            // Write failures are prefixed with the description's path.
            err << "reportgen: " << path << ": " << e.message() << "\n";
            return 1;
        }
    }
    return 0;
}
