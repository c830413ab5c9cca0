// The per-user registry and creation by ProgID: a library registers itself, a host creates its
// object by ProgID and calls it, unregistering makes creation fail; registering twice is the same
// as once; a damaged registry file is left as it is.
#include "platform/com/Activation.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;

// An unreadable or absent file gives an empty array, so a before-and-after comparison also works
// when the file does not exist.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own temporary directory, and the environment variable points the registry at
// a file inside it for as long as the fixture lives.
class RegistryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir, path and env are built in the order they are declared, and each uses the one before it,
    // so their order must stay.
    QString path = dir.filePath(QStringLiteral("registry.json"));
    testing_support::ScopedEnv env{"SHOP_COM_REGISTRY", path};
};

TEST_F(RegistryTest, ALibraryRegistersItselfAndAHostCreatesItsObjectByProgId)
{
    // The macro holds the path of the built test library that registerServer loads.
    const QString library = QStringLiteral(COM_TEST_SERVER);
    EXPECT_THROW(createInstance<Dispatch>(QStringLiteral("Shop.Counter.1")), Exception) << "not registered yet";

    QString error;
    ASSERT_EQ(registerServer(library, &error), S_OK) << error.toStdString();
    // The file bytes after one registration are the reference: a second registration must leave
    // them the same byte for byte.
    const QByteArray once = fileBytes(path);
    ASSERT_EQ(registerServer(library, &error), S_OK);
    EXPECT_EQ(fileBytes(path), once) << "registering twice is the same as once";

    // ProgID lookup ignores case: the lowercase name finds "Shop.Counter.1".
    const auto counter = createInstance<Dispatch>(QStringLiteral("shop.counter.1"));
    ASSERT_TRUE(counter);
    // Add returns the new total, so 3 added to a fresh count of 0 gives 3.
    EXPECT_EQ(callMethod(counter, QStringLiteral("Add"), {Variant(qint32(3))}), Variant(qint32(3)));
    EXPECT_EQ(getProperty(counter, QStringLiteral("Count")), Variant(qint32(3)));
    // The server keeps one static factory, but each request through it builds a new Counter, so
    // this object starts at 0.
    const auto second = createInstance<Dispatch>(QStringLiteral("Shop.Counter.1"));
    EXPECT_EQ(getProperty(second, QStringLiteral("Count")), Variant(qint32(0))) << "a new object for each request";

    // A fresh Registry finds the entry the library wrote, and that entry records the same library
    // path that was passed to registerServer.
    const auto entry = Registry().findClass(*Registry().clsidFromProgId(QStringLiteral("Shop.Counter.1")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->library, library);

    ASSERT_EQ(unregisterServer(library, &error), S_OK) << error.toStdString();
    try {
        createInstance<Dispatch>(QStringLiteral("Shop.Counter.1"));
        ADD_FAILURE() << "creation must fail after unregistering";
    } catch (const Exception &e) {
        // Once the class is unregistered, creation fails with REGDB_E_CLASSNOTREG and does not
        // keep using a remembered entry.
        EXPECT_EQ(e.code(), REGDB_E_CLASSNOTREG);
    }
    // Objects created before unregistering keep working and keep their count.
    EXPECT_EQ(getProperty(counter, QStringLiteral("Count")), Variant(qint32(3))) << "live objects keep working";
}

TEST_F(RegistryTest, FailuresSayWhatIsWrong)
{
    QString error;
    // A library file that does not exist gives CO_E_DLLNOTFOUND, and the error text names the
    // file.
    EXPECT_EQ(registerServer(dir.filePath(QStringLiteral("missing.so")), &error), CO_E_DLLNOTFOUND);
    EXPECT_TRUE(error.contains(QStringLiteral("missing.so")));

    Registry registry;
    ClassEntry entry;
    entry.clsid = QUuid::createUuid();
    entry.progId = QStringLiteral("Shop.Gone.1");
    // The entry is registered directly and points at a library that was never built, so the
    // failure shows up only at creation, with the file named in the description.
    entry.library = dir.filePath(QStringLiteral("gone.so"));
    ASSERT_EQ(registry.registerClass(entry), S_OK);
    try {
        createInstance<Dispatch>(QStringLiteral("Shop.Gone.1"));
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.code(), CO_E_DLLNOTFOUND);
        EXPECT_TRUE(e.description().contains(QStringLiteral("gone.so"))) << e.description().toStdString();
    }
    try {
        // A string with an opening brace that does not parse as a CLSID fails with
        // CO_E_CLASSSTRING, not with a not-registered error.
        createInstance<Dispatch>(QStringLiteral("{not-a-uuid"));
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.code(), CO_E_CLASSSTRING);
    }
}

TEST_F(RegistryTest, ADamagedFileIsLeftAsItIs)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The inner scope closes the file before Registry reads it.
        f.write("{ half a registry");
    }
    Registry registry;
    ClassEntry entry;
    entry.clsid = QUuid::createUuid();
    // An unparsable file is not overwritten: registration returns E_FAIL, lastError mentions the
    // damage, the bytes stay, and nothing is found.
    EXPECT_EQ(registry.registerClass(entry), E_FAIL);
    EXPECT_TRUE(registry.lastError().contains(QStringLiteral("damaged")));
    EXPECT_EQ(fileBytes(path), QByteArray("{ half a registry"));
    EXPECT_FALSE(registry.findClass(entry.clsid));
}

TEST_F(RegistryTest, CategoriesAndTypeLibraries)
{
    Registry registry;
    const QUuid catid = QUuid::createUuid();
    // A 200-character description is stored cut to 127 characters.
    ASSERT_EQ(registry.registerCategory(catid, 0x409, QString(200, u'x')), S_OK);
    EXPECT_EQ(registry.categoryDescriptions(catid).value(0x409).size(), 127);

    const Iid lib = QUuid::createUuid();
    // The same library id, version and 0 identify this type library again when it is unregistered.
    ASSERT_EQ(registry.registerTypeLib({lib, QStringLiteral("3.3"), 0, QStringLiteral("help"), {}, QStringLiteral("/x.so")}), S_OK);
    EXPECT_EQ(registry.findTypeLib(lib, QStringLiteral("3.3"))->helpString, QStringLiteral("help"));
    EXPECT_EQ(registry.unregisterTypeLib(lib, QStringLiteral("3.3"), 0), S_OK);
    EXPECT_FALSE(registry.findTypeLib(lib, QStringLiteral("3.3")));
    // Removing it a second time gives TYPE_E_ELEMENTNOTFOUND.
    EXPECT_EQ(registry.unregisterTypeLib(lib, QStringLiteral("3.3"), 0), TYPE_E_ELEMENTNOTFOUND);
    // Removing the type library leaves the category registered earlier in place.
    EXPECT_EQ(registry.categoryDescriptions(catid).size(), 1) << "categories stay";
}

} // namespace
