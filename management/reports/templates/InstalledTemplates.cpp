/*
 * Serves the report templates built into the program as Qt resources under :/Report. It can list
 * them, return one file's bytes, or copy all of them into a folder on disk. Each entry point first
 * registers the resources, once per process, so a static library's resources are in place before
 * the first read.
 */
#include "management/reports/templates/InstalledTemplates.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

static void initTemplateResources()
{
    // The resources of a static library are registered by hand before their first use.
    Q_INIT_RESOURCE(report_templates);
}

namespace reports {

namespace {

const QString kRoot = QStringLiteral(":/Report");

void ensureResources()
{
    // A function-local static is initialised only once, so the resources are registered on the
    // first call and never again.
    static const bool registered = (initTemplateResources(), true);
    (void)registered;
}

} // namespace

QStringList templateNames()
{
    ensureResources();
    return QDir(kRoot).entryList(QDir::Files, QDir::Name);
}

QByteArray templateFile(const QString &name)
{
    ensureResources();
    // The name must match a listed file exactly, case included. An unknown name, or a file that
    // fails to open, gives an empty array.
    if (!templateNames().contains(name))
        return {};
    QFile file(kRoot + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList installTemplates(const QString &reportFolder)
{
    if (!QDir().mkpath(reportFolder))
        throw std::runtime_error("cannot create the folder " + reportFolder.toStdString());
    QStringList written;
    for (const QString &name : templateNames()) {
        const QString path = QDir(reportFolder).filePath(name);
        // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
        // write leaves the old file of that name intact. Templates written before a throw stay
        // written.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(templateFile(name)) < 0 || !out.commit())
            throw std::runtime_error("cannot write " + path.toStdString());
        written << path;
    }
    return written;
}

} // namespace reports
