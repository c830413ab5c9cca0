// shopdb: lays out a whole shop from nothing (server files, back office folder, till folders).
#include "shared/schema/Shop.h"
#include "tools/shopdb/DemoWeek.h"

#include "management/reports/templates/InstalledTemplates.h"

#include "platform/db/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <exception>
#include <stdexcept>

// Either reinstalls only the report templates, or lays out a whole shop, installs its templates
// and, with --demo, posts its demo week, then prints the folders made.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("shopdb");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Creates the database files of a new shop: DIR/data (server Mis, His, 条码称), DIR/lumora (Config, "
        "Query and the report templates in Report) and DIR/till01 .. DIR/tillNN (station Mis, Misb).\n"
        "With --templates it only writes the report templates into DIR/lumora/Report, replacing those there.\n"
        "The first operator is 1001. Operator passwords come from --password or, better kept out of the "
        "process list, the environment variable SHOP_OPERATOR_PASSWORD; without either they are empty.");
    parser.addHelpOption();
    parser.addPositionalArgument("DIR", "the shop's folder");
    // The default "1" makes an unset --tills parse as one till. Here only a value that is not a
    // number is rejected; the 1 to 99 range is not checked in this function.
    const QCommandLineOption tills("tills", "number of tills (1 to 99, default 1)", "N", "1");
    const QCommandLineOption demo("demo", "add the goods, people and stock of a small shop, and a week of sales posted day by day");
    const QCommandLineOption password("password", "password of the operators created", "TEXT");
    const QCommandLineOption date("date", "business date yyyy-mm-dd (default today)", "DATE");
    const QCommandLineOption templates("templates", "only (re)install the report templates of DIR/lumora");
    const QCommandLineOption shareRoot(
        "share-root",
        "the folder the programs' share root (SHOP_SHARE_ROOT) names, with DIR beneath it: the sites' network "
        "addresses are then share addresses (\\\\<DIR's folder>\\till01 for ROOT/<DIR's folder>/till01), "
        "else the folders' absolute paths",
        "ROOT");
    parser.addOptions({tills, demo, password, date, templates, shareRoot});

    // Any fault in how the command was called exits 2; a failure while laying out the shop exits 1.
    QTextStream err(stderr);
    QTextStream out(stdout);
    auto usage = [&](const QString &why) {
        err << "shopdb: " << why << "\n"
            << "usage: shopdb DIR [--tills N] [--demo] [--password TEXT] [--date yyyy-mm-dd] [--share-root ROOT]\n"
               "       shopdb DIR --templates\n";
        return 2;
    };
    // Unknown options and options missing their value exit 2 through usage.
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != 1)
        return usage("one shop folder is expected");
    bool numeric = false;
    schema::ShopOptions options;
    options.folder = parser.positionalArguments().first();
    // toInt clears numeric for a value that is not a number; that is checked once all options are
    // read.
    options.tills = parser.value(tills).toInt(&numeric);
    options.demo = parser.isSet(demo);
    options.businessDate = parser.value(date);
    options.shareRoot = parser.value(shareRoot);
    // An explicit --password wins over the environment variable, even when it is empty.
    options.operatorPassword = parser.isSet(password) ? parser.value(password)
                                                      : qEnvironmentVariable("SHOP_OPERATOR_PASSWORD");
    if (!numeric)
        return usage("--tills takes a number");

    try {
        // --templates ignores every other option. A one-till layout is used only to find the back
        // office folder, and each file installed is printed.
        if (parser.isSet(templates)) {
            const QString report = schema::shopFolders(options.folder, 1).backOffice + "/Report";
            for (const QString &file : reports::installTemplates(report))
                out << "template:     " << file << "\n";
            return 0;
        }
        const schema::ShopFolders folders = schema::layOutShop(options);
        // The templates are installed before the demo week is posted.
        reports::installTemplates(folders.backOffice + "/Report");
        if (options.demo)
            demoshop::postDemoWeek(folders, options.tills);
        out << "data folder:  " << folders.data << "\n"
            << "back office:  " << folders.backOffice << " (report templates in Report)\n";
        for (const QString &till : folders.tills)
            out << "till:         " << till << "\n";
        // Operators 1002 and 1003 are mentioned only for a demo shop.
        out << "operator:     1001" << (options.demo ? " (demo also 1002 cashier, 1003 storekeeper)" : "") << "\n";
    } catch (const std::invalid_argument &e) {
        return usage(QString::fromUtf8(e.what()));
    } catch (const db::Error &e) {
        // Database errors are printed with their number and exit 1.
        err << "shopdb: " << e.message() << " [" << e.number() << "]\n";
        return 1;
    } catch (const std::exception &e) {
        // Any other standard exception exits 1 with its message.
        err << "shopdb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
