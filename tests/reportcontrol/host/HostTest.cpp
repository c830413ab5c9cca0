// The report control as the back office and the designer meet it: libvorlyn.so registered in the
// user's registry, created by ProgID through ControlHost, embedded, driven by name and dispatch id,
// its events received; registering twice, unregistering, saved properties, the exported symbols.
#include "platform/com/Activation.h"
#include "platform/com/ControlHost.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace com;

// The path comes from the VORLYN_LIBRARY build definition. The registry entry's library field must
// equal it exactly, and nm inspects this same file in the last test.
const QString kLibrary = QStringLiteral(VORLYN_LIBRARY);
const QString kProgId = QStringLiteral("VORLYN.VorlynCtrl.3");
// The class id that registration writes for kProgId. findClass on it must give back the ProgID,
// display name and library checked in the first test.
const QUuid kVorlynClsid(0x20423C49, 0x2276, 0x43D5, 0xBC, 0x6D, 0x53, 0x82, 0x9C, 0x41, 0xAE, 0xAD);
const QUuid kTypeLib(0x7FE1EF9D, 0x8A4E, 0x4FCC, 0x92, 0xF0, 0x32, 0x33, 0x25, 0x02, 0x8F, 0x8A);
const QUuid kSafeForScripting(0x7DD95801, 0x9882, 0x11CF, 0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4);
const QUuid kSafeForInitializing(0x7DD95802, 0x9882, 0x11CF, 0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4);

// Gives an empty array when the file cannot be opened, so the bytes of a missing file compare
// equal to any other empty read.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own temporary directory, and SHOP_COM_REGISTRY points at a registry file
// inside it before SetUp registers the library. Members are built in declaration order: dir first,
// then registryPath from it, then env from that path.
class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A failed registration stops the test here and reports the library's error text. Every
        // test on this fixture relies on the class being registered.
        ASSERT_EQ(registerServer(kLibrary, &error), S_OK) << error.toStdString();
    }

    QTemporaryDir dir;
    QString registryPath = dir.filePath(QStringLiteral("com-registry.json"));
    testing_support::ScopedEnv env{"SHOP_COM_REGISTRY", registryPath};
};

TEST_F(Host, RegisteringTwiceIsRegisteringOnceAndUnregisteringEndsCreation)
{
    // SetUp has already registered once, so these bytes are the state after one registration. A
    // second registration must leave the file the same, byte for byte.
    const QByteArray once = fileBytes(registryPath);
    ASSERT_EQ(registerServer(kLibrary), S_OK);
    EXPECT_EQ(fileBytes(registryPath), once);

    Registry registry;
    const auto entry = registry.findClass(kVorlynClsid);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->progId, kProgId);
    EXPECT_EQ(entry->name, QStringLiteral("Vorlyn Control"));
    EXPECT_EQ(entry->library, kLibrary);
    EXPECT_EQ(entry->miscStatus, 0x20191u);
    EXPECT_TRUE(entry->control && entry->insertable);
    EXPECT_EQ(entry->threadingModel, QStringLiteral("Apartment"));
    EXPECT_EQ(entry->typeLib, kTypeLib);
    EXPECT_EQ(entry->typeLibVersion, QStringLiteral("3.3"));
    EXPECT_EQ(entry->categories, (QList<QUuid>{kSafeForScripting, kSafeForInitializing}));
    EXPECT_EQ(registry.categoryDescriptions(kSafeForScripting).value(1033),
              QStringLiteral("Controls that are safely scriptable"));
    EXPECT_EQ(registry.findTypeLib(kTypeLib, QStringLiteral("3.3"))->helpString,
              QStringLiteral("Vorlyn ActiveX Control module"));
    EXPECT_TRUE(registry.clsidFromProgId(QStringLiteral("VORLYN.VorlynPropPage.1")));
    // While registered, creation by ProgID succeeds; the same call after unregistering must fail.
    EXPECT_TRUE(createInstance<Dispatch>(kProgId));

    ASSERT_EQ(unregisterServer(kLibrary), S_OK);
    // After unregistering, createInstance throws com::Exception carrying the HResult. ADD_FAILURE
    // is reached only if nothing was thrown.
    try {
        createInstance<Dispatch>(kProgId);
        ADD_FAILURE() << "creation must fail after unregistering";
    } catch (const Exception &e) {
        EXPECT_EQ(e.code(), REGDB_E_CLASSNOTREG);
    }
    EXPECT_FALSE(registry.clsidFromProgId(QStringLiteral("VORLYN.VorlynPropPage.1")));
    EXPECT_FALSE(registry.findTypeLib(kTypeLib, QStringLiteral("3.3")));
    // Unregistering removes the class, the property page's ProgID and the type library. The
    // descriptions of the component categories are left in place.
    EXPECT_FALSE(registry.categoryDescriptions(kSafeForInitializing).isEmpty()) << "the categories stay";
    // A second unregister returns SELFREG_E_TYPELIB because the type library is already gone.
    EXPECT_EQ(unregisterServer(kLibrary), SELFREG_E_TYPELIB) << "nothing left to unregister";
}

TEST_F(Host, AHostCreatesTheControlByProgIdAndDrivesTheGridByDispatchId)
{
    ControlHost host;
    host.resize(640, 480);
    QStringList opened;
    // The handler is attached before create() because the control fires OnFileOpened while it is
    // being created. Its arguments are read as a string, a 16-bit integer and a string.
    ASSERT_TRUE(host.on(QStringLiteral("OnFileOpened"), [&](std::span<const Variant> a) {
        opened << QStringLiteral("%1|%2|%3").arg(a[0].bstr()).arg(a[1].i2()).arg(a[2].bstr());
    }));
    host.create(kProgId);
    host.show();
    // After create and show, the list must hold exactly one entry: the default untitled file name,
    // 0 and NoError.
    EXPECT_EQ(opened, QStringList{QStringLiteral("无标题报表.vo|0|NoError")});
    QWidget *window = host.controlWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), &host);
    // The control window fills the host's rectangle and still fills it after the host is resized.
    EXPECT_EQ(window->geometry(), host.rect());
    host.resize(700, 500);
    EXPECT_EQ(window->geometry(), host.rect());
    EXPECT_TRUE(window->findChild<QAbstractScrollArea *>(QStringLiteral("grid")));

    // Properties by name.
    host.set(QStringLiteral("ruler"), Variant(false));
    // Property names match regardless of case: "ruler" is set and "Ruler" reads the value back.
    host.set(QStringLiteral("PrintHeaderText"), Variant("销售日报"));
    EXPECT_EQ(host.get(QStringLiteral("Ruler")), Variant(false));
    EXPECT_EQ(host.get(QStringLiteral("PrintHeaderText")), Variant("销售日报"));

    // Members by dispatch id: CreateTable 72, GetRowCount 37, GetColCount 38, SetColWidth 155,
    // GetColWidth 154, SetCellFocus 84, GetCurRow 43, GetSelectRange 136.
    EXPECT_EQ(host.call(72, {Variant(qint16(31)), Variant(qint16(6))}), Variant(true));
    // CreateTable(31, 6) gives 30 rows and 5 columns, one less than each argument.
    EXPECT_EQ(host.call(37), Variant(qint16(30)));
    EXPECT_EQ(host.call(38), Variant(qint16(5)));
    host.call(155, {Variant(qint16(2)), Variant(qint16(120))});
    EXPECT_EQ(host.call(154, {Variant(qint16(2))}), Variant(qint16(120)));
    // SetCellFocus(3, 2) makes row 3 current, and the selection reads B3 because column 2 is
    // lettered B.
    EXPECT_EQ(host.call(84, {Variant(qint16(3)), Variant(qint16(2))}), Variant(true));
    EXPECT_EQ(host.call(43), Variant(qint16(3)));
    QString start, end;
    // Variant::ref passes the two QStrings by reference, so GetSelectRange writes the start and
    // end cells into them.
    EXPECT_EQ(host.call(136, {Variant::ref(&start), Variant::ref(&end)}), Variant(true));
    EXPECT_EQ(start, QStringLiteral("B3"));
    EXPECT_EQ(end, QStringLiteral("B3"));

    // The second object reaches the same grid.
    const DispatchPtr vorlyn = host.get(QStringLiteral("Vorlyn")).dispatch();
    // The Vorlyn property yields a second dispatch object. It reports the 5 columns made through
    // the host, so both interfaces reach one grid.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetColCount")), Variant(qint16(5)));

    // Cells by name, on either interface.
    EXPECT_EQ(host.call(QStringLiteral("SetCell"), {Variant(qint16(1)), Variant(qint16(1)), Variant("大米")}),
              Variant(true));
    // Row 1, column 1 set on the host reads back as A1 on the second object.
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetCell2"), {Variant("A1")}), Variant("大米"));

    host.set(QStringLiteral("FileName"), Variant(""));
    // Setting FileName to an empty string fires OnFileOpened again, this time with an empty name.
    EXPECT_EQ(opened.last(), QStringLiteral("|0|NoError"));
}

TEST_F(Host, SavedPropertiesCreateTheSameControl)
{
    // The first host is destroyed at the end of the inner block, so only the saved bytes carry the
    // properties into the second one.
    QByteArray saved;
    {
        ControlHost first;
        first.create(kProgId);
        first.set(QStringLiteral("MultiSelect"), Variant(true));
        first.set(QStringLiteral("ConnectionString"), Variant("Provider=shop;Data Source=Query"));
        first.set(QStringLiteral("NotScrollRows"), Variant(qint16(2)));
        saved = first.saveProperties();
    }
    ControlHost second;
    second.create(kProgId, saved);
    EXPECT_EQ(second.get(QStringLiteral("MultiSelect")), Variant(true));
    EXPECT_EQ(second.get(QStringLiteral("ConnectionString")), Variant("Provider=shop;Data Source=Query"));
    EXPECT_EQ(second.get(QStringLiteral("NotScrollRows")), Variant(qint16(2)));
}

TEST_F(Host, AFailedCreationLeavesTheHostEmpty)
{
    // Each case pairs a way to make creation fail with the HResult expected. A handler for an
    // event the control lacks, registered before create, makes creation fail with
    // DISP_E_UNKNOWNNAME.
    struct Case {
        const char *what;
        QString progId;
        QByteArray saved;
        const char *handler;
        HResult code;
    } cases[] = {
        {"damaged saved properties", kProgId, QByteArray("CPB1\x05"), nullptr, E_INVALIDARG},
        {"an event the control lacks", kProgId, {}, "OnExploded", DISP_E_UNKNOWNNAME},
        {"an unknown ProgID", QStringLiteral("VORLYN.VorlynCtrl.9"), {}, nullptr, REGDB_E_CLASSNOTREG},
    };
    // A fresh host per case: after the throw it must report not created and hold no child widgets.
    for (const Case &c : cases) {
        ControlHost host;
        if (c.handler)
            host.on(QString::fromLatin1(c.handler), [](std::span<const Variant>) {});
        try {
            host.create(c.progId, c.saved);
            ADD_FAILURE() << c.what;
        } catch (const Exception &e) {
            EXPECT_EQ(e.code(), c.code) << c.what;
        }
        EXPECT_FALSE(host.isCreated()) << c.what;
        EXPECT_FALSE(host.controlWindow()) << c.what;
        EXPECT_TRUE(host.findChildren<QWidget *>().isEmpty()) << c.what << ": no window is left behind";
    }
}

TEST_F(Host, DialogsOfTheLibraryGoThroughTheHostsSeam)
{
    testing_support::MessageRecorder recorder;
    ControlHost host;
    host.create(kProgId);
    host.call(QStringLiteral("AboutBox"));
    host.showProperties();
    // Both the about box and the property sheet are recorded as modals, in the order they were
    // opened.
    ASSERT_EQ(recorder.modals().size(), 2u);
    EXPECT_EQ(recorder.modals()[0].windowTitle, QStringLiteral("About Vorlyn Control"));
    EXPECT_EQ(recorder.modals()[1].windowTitle, QStringLiteral("Vorlyn Control 属性"));

    // The property page is created by its own ProgID, apart from any host.
    const auto page = createInstance<PropertyPage>(QStringLiteral("VORLYN.VorlynPropPage.1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("General"));
}

TEST_F(Host, TheLibrarySavesAndOpensTemplatesAndAsksTheHostsShell)
{
    testing_support::ShellRecorder shell;
    const QString path = dir.filePath(QStringLiteral("日报.vO"));
    {
        ControlHost designer;
        designer.create(kProgId);
        // CreateTable(12, 5) gives 11 rows, the count the office host reads after loading the
        // file.
        designer.call(QStringLiteral("CreateTable"), {Variant(qint16(12)), Variant(qint16(5))});
        designer.set(QStringLiteral("Script"), Variant("Vorlyn.Print False"));
        EXPECT_EQ(designer.call(QStringLiteral("SaveAs"), {Variant(path)}), Variant(true));
        // The library's shell requests reach the seam the program installed.
        EXPECT_EQ(designer.call(QStringLiteral("ShellWeb"), {Variant("www.shop.cn")}), Variant(true));
    }
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl(QStringLiteral("http://www.shop.cn")));

    ControlHost office;
    office.setUserMode(false); // a designer's view: the table script is kept, not run
    office.create(kProgId);
    // Loading by FileName brings back both the 11 rows and the stored script text.
    office.set(QStringLiteral("FileName"), Variant(path));
    EXPECT_EQ(office.call(QStringLiteral("GetRowCount")), Variant(qint16(11)));
    EXPECT_EQ(office.get(QStringLiteral("Script")), Variant("Vorlyn.Print False"));
}

TEST_F(Host, APrintFormPrintsThroughRunScript)
{
    // As the back office's print forms do: a filled table, then "Vorlyn.Print False" by dispatch id
    // (RunScript 152), printed without a dialog into the file the environment names.
    testing_support::MessageRecorder recorder;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // SHOP_REPORT_PDF names the file the script's print writes to; it must be set before RunScript
    // is called.
    testing_support::ScopedEnv printTo("SHOP_REPORT_PDF", pdf);
    ControlHost form;
    form.create(kProgId);
    form.show();
    form.call(QStringLiteral("SetCell"), {Variant(qint16(2)), Variant(qint16(1)), Variant("食用油")});
    EXPECT_EQ(form.call(152, {Variant("Vorlyn.Print False")}), Variant(true));
    // Empty message and modal lists show the print ran with no error box and no print dialog.
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_TRUE(recorder.modals().empty()) << "no print dialog";
    // The small table must fit on exactly one page, and the cell text set above must appear on it.
    const QStringList pages = testing_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("食用油")));
}

// The HTML writer is registered with the library's classes; made by its ProgID it has no table,
// so it writes nothing and says so.
TEST_F(Host, TheHtmlWriterMadeByProgIdHasNoTableAndWritesNothing)
{
    Registry registry;
    const auto entry = registry.findClass(QUuid(0xCF6878E4, 0xCA03, 0x4B4F, 0x94, 0x78, 0x61, 0xB4, 0x46, 0x34, 0x60, 0xB7));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->progId, QStringLiteral("ToHtml.Html"));
    const auto html = createInstance<Dispatch>(QStringLiteral("ToHtml.Html"));
    ASSERT_TRUE(html);
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    // With no table, ToHtmlFile returns false and creates no file. ToHtmlString and dispatch id 2
    // both return an empty string.
    EXPECT_EQ(callMethod(html, QStringLiteral("ToHtmlFile"), {Variant(""), Variant(page)}), Variant(false));
    EXPECT_EQ(callMethod(html, QStringLiteral("ToHtmlString"), {Variant("")}), Variant(QString()));
    EXPECT_EQ(invokeById(html, 2, DISPATCH_METHOD, std::array{Variant("")}), Variant(QString()));
    EXPECT_FALSE(QFile::exists(page));
}

// A script the host runs makes it by its ProgID too, as it makes any class of the registry.
TEST_F(Host, AHostsScriptCreatesTheHtmlWriterByProgId)
{
    testing_support::MessageRecorder recorder;
    ControlHost form;
    form.create(kProgId);
    form.show();
    // The script creates the writer through CreateObject and writes into cell 1,1 the
    // concatenation of IsObject(h) and the ToHtmlFile result. With no table that gives "True
    // False".
    const QString script = QStringLiteral("Set h = CreateObject(\"ToHtml.Html\")\n"
                                          "SetCell 1, 1, IsObject(h) & \" \" & h.ToHtmlFile(\"\", \"%1\")")
                               .arg(dir.filePath(QStringLiteral("page.htm")));
    EXPECT_EQ(form.call(152, {Variant(script)}), Variant(true));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_EQ(form.call(QStringLiteral("GetCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant("True False"));
}

TEST(Library, ExportsOnlyTheEntryPointsOfASelfRegisteringLibrary)
{
    QProcess nm;
    // Lists only the symbols the library defines in its dynamic table, waiting up to 30 seconds
    // for nm.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), kLibrary});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        // simplified() collapses runs of spaces; only three-field lines, address, type and name,
        // contribute a symbol name.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3)
            names << QString::fromLatin1(parts[2]);
    }
    // Sorting makes the comparison independent of nm's output order. The list must hold exactly
    // these four entry points.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("DllCanUnloadNow"), QStringLiteral("DllGetClassObject"),
                                  QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer")}));
}

} // namespace
