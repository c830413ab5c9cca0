// comreg: registers (or, with -u, unregisters) a library that serves classes in the user's registry,
// as regsvr32 does; the back office and the designer find the report control through it.
//     comreg [-u] LIBRARY
#include "platform/com/Activation.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool unregister = args.removeAll(QStringLiteral("-u")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: comreg [-u] LIBRARY\n");
        return 2;
    }
    const QString library = QFileInfo(args.front()).absoluteFilePath();
    QString error;
    const com::HResult hr = unregister ? com::unregisterServer(library, &error) : com::registerServer(library, &error);
    if (com::failed(hr)) {
        std::fprintf(stderr, "comreg: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("comreg: %s %s in %s\n", qPrintable(library), unregister ? "unregistered" : "registered",
                qPrintable(com::Registry::defaultPath()));
    return 0;
}
