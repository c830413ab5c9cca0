// The automation surface as hosts and scripts meet it, checked row by row against the member
// table: names and ids on both interfaces, parameter and result types, every member answering, the
// stubs, and the ids that are not assigned.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynDispatch.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/ScopedEnv.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;
using vorlyn::kNoId;

// Parses a row's parameter text with `InterfaceInfo::parseParams` and keeps only the types, in
// order. Comparing with `typesOf` therefore ignores parameter names and checks only position and
// type.
QList<ParamType> declaredTypes(const char *params)
{
    QList<ParamType> types;
    const auto parsed = InterfaceInfo::parseParams(QString::fromLatin1(params));
    for (const ParamInfo &p : *parsed)
        types << p.type;
    return types;
}

// Builds the same ordered type list from a live member, so `EXPECT_EQ` can compare it element by
// element with `declaredTypes`.
QList<ParamType> typesOf(const MemberInfo &m)
{
    QList<ParamType> types;
    for (const ParamInfo &p : m.params)
        types << p.type;
    return types;
}

// Both interfaces of one control, for the rows of either table.
struct Surface {
    // Fields initialize in declaration order, so `control` must stay first: `own` and `second` are
    // both taken from it in their initializers.
    control_test::Control control{nullptr, false};
    DispatchPtr own = control.dispatch();
    // The second interface is the object that `latrix()` on the control's `ctrl()` returns. It is
    // checked against the `latrixId` and `latrixResult` columns of each row.
    DispatchPtr second = control.ctrl().latrix();
};

TEST(MemberTable, EveryMemberIsFoundByNameAndIdWithItsTypesOnBothInterfaces)
{
    Surface s;
    int rows = 0;
    for (const vorlyn::VorlynMemberRow &row : vorlyn::vorlynMembers()) {
        const QString name = QString::fromLatin1(row.name);
        // One side per interface. A null `latrixResult` means the second interface declares the
        // same result type as the first.
        const struct {
            DispatchPtr object;
            DispId id;
            const char *result;
        } sides[] = {{s.own, row.id, row.result},
                     {s.second, row.latrixId, row.latrixResult ? row.latrixResult : row.result}};
        for (const auto &side : sides) {
            const QString where = QStringLiteral("%1 on %2").arg(name, side.object->typeInfo()->name());
            DispId found = 0;
            // `kNoId` marks a member absent on that side. The name must then be refused with
            // `DISP_E_UNKNOWNNAME`, and nothing else is checked for that side.
            if (side.id == kNoId) {
                EXPECT_EQ(side.object->idOfName(name, found), DISP_E_UNKNOWNNAME) << where.toStdString();
                continue;
            }
            // Lookup must ignore case. For example, "FileName", "FILENAME" and "filename" must all
            // resolve to the row's id.
            for (const QString &spelling : {name, name.toUpper(), name.toLower()}) {
                ASSERT_EQ(side.object->idOfName(spelling, found), S_OK) << where.toStdString();
                EXPECT_EQ(found, side.id) << where.toStdString();
            }
            const MemberInfo *member = side.object->typeInfo()->byId(side.id);
            ASSERT_TRUE(member) << where.toStdString();
            // The stored name must match the row's spelling exactly, even though lookup ignores
            // case.
            EXPECT_EQ(member->name, name);
            EXPECT_EQ(member->kind, row.kind) << where.toStdString();
            EXPECT_EQ(typesOf(*member), declaredTypes(row.params)) << where.toStdString();
            // The row's result text is parsed into a `ParamType`, so the comparison is between
            // parsed types, not strings.
            EXPECT_EQ(member->result, ParamType::parse(QString::fromLatin1(side.result))) << where.toStdString();
        }
        ++rows;
    }
    // `rows` counts every table row, including those present on only one interface.
    EXPECT_EQ(rows, 238);

    // The ids: 30 properties and the methods up to 237 without 119, and AboutBox; on the second
    // interface 27 properties and the methods up to 232 without 90.
    const auto idsOf = [](const InterfaceInfo &info) {
        QSet<DispId> ids;
        for (const MemberInfo &m : info.members())
            ids << m.id;
        return ids;
    };
    // Expected id sets: the own interface has 1..237 minus 119 (236 ids) plus `DISPID_ABOUTBOX`,
    // 237 in all. The second interface has 1..232 minus 90, which is 231 ids.
    QSet<DispId> own{DISPID_ABOUTBOX}, second;
    for (DispId id = 1; id <= 237; ++id)
        if (id != 119)
            own << id;
    for (DispId id = 1; id <= 232; ++id)
        if (id != 90)
            second << id;
    EXPECT_EQ(idsOf(*s.own->typeInfo()), own);
    EXPECT_EQ(idsOf(*s.second->typeInfo()), second);
    // The gap ids are not routed anywhere; invoking either one must report
    // `DISP_E_MEMBERNOTFOUND`.
    EXPECT_EQ(s.own->invoke(119, DISPATCH_METHOD, {}, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(s.second->invoke(90, DISPATCH_METHOD, {}, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST(MemberTable, KnownRowsAsHostsUseThem)
{
    struct Known {
        const char *name;
        DispId id;
        DispId second;
        const char *params;
        const char *result;
    };
    // These expectations are written out by hand rather than read from the member table. A wrong
    // table row that the surface faithfully copies still fails here.
    const Known known[] = {
        {"FileName", 1, 5, "", "BSTR"},
        {"Rows", 5, 21, "", "short"},
        {"Vorlyn", 29, kNoId, "", "IDispatch*"},
        {"DefaultFont", 30, 27, "", "IFontDisp*"},
        {"PrintPreview", 31, 58, "", "BOOL"},
        {"SetCell", 33, 28, "short row; short col; BSTR cellStr", "BOOL"},
        {"ChToRowCol", 78, 60, "BSTR sRowCol; short* nRow; short* nCol", "BOOL"},
        {"Update", 118, 56, "", "BOOL"},
        {"GetCellRect", 120, kNoId, "short row; short col; short* x; short* y; short* width; short* height", "BOOL"},
        {"GetSelectRange", 136, 131, "BSTR* spStartRowCol; BSTR* spEndRowCol", "BOOL"},
        {"ShowDlgColor", 166, 161, "OLE_COLOR defColor", "OLE_COLOR"},
        {"GetGroupRange", 204, 199, "short* nStartRow; short* nEndRow", "BOOL"},
        {"DeleteComboxAllRows", 237, 232, "BSTR strAliasName", "BOOL"},
        {"AboutBox", DISPID_ABOUTBOX, kNoId, "", "void"},
        {"ThreadSetCell", kNoId, 51, "VARIANT dbData", "void"},
    };
    Surface s;
    for (const Known &k : known) {
        const QString name = QString::fromLatin1(k.name);
        DispId id = 0;
        // On the own interface, id, parameter types and result spelling are all checked. On the
        // second interface only the id is checked.
        if (k.id != kNoId) {
            ASSERT_EQ(s.own->idOfName(name, id), S_OK) << k.name;
            EXPECT_EQ(id, k.id) << k.name;
            const MemberInfo *m = s.own->typeInfo()->byId(id);
            EXPECT_EQ(typesOf(*m), declaredTypes(k.params)) << k.name;
            // This compares the text form of the result type, so the spelling a host sees (such as
            // "OLE_COLOR" or "IFontDisp*") must match literally.
            EXPECT_EQ(m->result.text(), QString::fromLatin1(k.result)) << k.name;
        }
        if (k.second != kNoId) {
            ASSERT_EQ(s.second->idOfName(name, id), S_OK) << k.name;
            EXPECT_EQ(id, k.second) << k.name;
        }
    }
    // Where the second interface differs.
    EXPECT_EQ(s.second->typeInfo()->byName(u"NotScrollRows")->result.text(), QStringLiteral("BOOL"));
    // These two members share a name but have different result types on the two interfaces.
    EXPECT_EQ(s.own->typeInfo()->byName(u"NotScrollRows")->result.text(), QStringLiteral("short"));
    EXPECT_EQ(s.second->typeInfo()->byName(u"DelCellFinancial")->result.text(), QStringLiteral("BOOL"));
    EXPECT_EQ(s.own->typeInfo()->byName(u"DelCellFinancial")->result.text(), QStringLiteral("void"));
}

TEST(MemberTable, EventsOnBothEventInterfaces)
{
    Surface s;
    // Each interface's event interface is the `defaultSource` of the class info obtained through
    // `ProvideClassInfo`.
    const InterfaceInfo &own = *query<ProvideClassInfo>(s.own)->classInfo().defaultSource;
    const InterfaceInfo &second = *query<ProvideClassInfo>(s.second)->classInfo().defaultSource;
    EXPECT_EQ(own.name(), QStringLiteral("_DVorlynEvents"));
    EXPECT_EQ(second.name(), QStringLiteral("ILatrixDispatchEvents"));
    // Every event row must exist on the own event interface. On the second event interface it
    // exists only when `latrixId` is set, and then with identical parameter types.
    for (const vorlyn::VorlynEventRow &row : vorlyn::vorlynEvents()) {
        const QString name = QString::fromLatin1(row.name);
        ASSERT_TRUE(own.byName(name)) << row.name;
        EXPECT_EQ(own.byName(name)->id, row.id);
        EXPECT_EQ(typesOf(*own.byName(name)), declaredTypes(row.params)) << row.name;
        if (row.latrixId == kNoId) {
            EXPECT_FALSE(second.byName(name)) << row.name;
        } else {
            ASSERT_TRUE(second.byName(name)) << row.name;
            EXPECT_EQ(second.byName(name)->id, row.latrixId);
            EXPECT_EQ(typesOf(*second.byName(name)), declaredTypes(row.params)) << row.name;
        }
    }
    // Member counts are fixed in addition to the per-row checks.
    EXPECT_EQ(own.members().size(), 20);
    EXPECT_EQ(second.members().size(), 17);
    // `OnAfterVOComplete` holds id 20 on one event interface and id 17 on the other.
    EXPECT_EQ(own.byName(u"OnAfterVOComplete")->id, 20);
    EXPECT_EQ(second.byName(u"OnAfterVOComplete")->id, 17);
    EXPECT_EQ(own.byName(u"OnFocusFieldCell")->params.size(), 12);
}

TEST(MemberTable, EveryBindingHasTheTypesOfItsRow)
{
    // `mismatches()` yields one text per binding whose types disagree with its row; the texts are
    // joined by newlines to form the failure message.
    const QStringList problems = vorlyn::vorlynDispatchTable().mismatches();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// An argument of each type, as a host passes it; by-reference slots point at `store`.
struct Arguments {
    // Each by-reference parameter points at the slot matching its position. For example,
    // `GetCellRect`'s x, y, width and height land in `shorts[2]` through `shorts[5]`, so
    // out-parameters never share storage.
    qint16 shorts[8] = {};
    QString texts[8];
    bool flags[8] = {};
    std::vector<Variant> of(const MemberInfo &m)
    {
        std::vector<Variant> args;
        int i = 0;
        for (const ParamInfo &p : m.params) {
            if (p.type.byRef) {
                switch (p.type.code) {
                case TypeCode::Short: args.push_back(Variant::ref(&shorts[i])); break;
                case TypeCode::Bstr: args.push_back(Variant::ref(&texts[i])); break;
                // By-reference parameters that are neither short nor BSTR receive a bool slot.
                default: args.push_back(Variant::ref(&flags[i])); break;
                }
            } else {
                switch (p.type.code) {
                case TypeCode::Bstr: args.push_back(Variant("")); break;
                case TypeCode::Dispatch:
                case TypeCode::FontDisp: args.push_back(Variant(DispatchPtr())); break;
                case TypeCode::Variant: args.push_back(Variant()); break;
                // By-value types not named above receive the short value 1.
                default: args.push_back(Variant(qint16(1))); break;
                }
            }
            // `i` advances for every parameter, by value or not, so slot indices follow parameter
            // positions.
            ++i;
        }
        return args;
    }
};

// Every member on both interfaces is invoked: methods as methods, everything else as a property
// get. The variant type of the result must equal the declared result's `varType()`, and each
// property must accept its own value back through a put.
TEST(MemberTable, EveryMemberAnswersWithItsTypesAndTakesBackWhatItGave)
{
    testing_support::MessageRecorder recorder;
    // Print prints: to a file, never to a printer of the machine.
    QTemporaryDir dir;
    // `dir` is declared before `pdf`, so the environment setting is torn down before the directory
    // it points into.
    testing_support::ScopedEnv pdf("SHOP_REPORT_PDF", dir.filePath(QStringLiteral("report.pdf")));
    Surface s;
    for (const DispatchPtr &object : {s.own, s.second}) {
        for (const MemberInfo &m : object->typeInfo()->members()) {
            const std::string where = (object->typeInfo()->name() + u'.' + m.name).toStdString();
            Arguments a;
            const std::vector<Variant> args = a.of(m);
            Variant result;
            ExcepInfo excep;
            // Any kind other than `Method` is read as a property get.
            const quint16 flags = m.kind == MemberKind::Method ? DISPATCH_METHOD : DISPATCH_PROPERTYGET;
            HResult hr = object->invoke(m.id, flags, args, &result, &excep);
            // `ASSERT_EQ` stops at the first failing member and prints the decoded error together
            // with the exception info.
            ASSERT_EQ(hr, S_OK) << where << ": " << invokeErrorText(hr, excep).toStdString();
            EXPECT_EQ(result.type(), m.result.varType()) << where;
            // Only properties get the put-back check.
            if (m.kind != MemberKind::Property)
                continue;
            // Putting back what was read is accepted.
            hr = object->invoke(m.id, DISPATCH_PROPERTYPUT, std::span<const Variant>(&result, 1), nullptr, &excep);
            EXPECT_EQ(hr, S_OK) << where << " put: " << invokeErrorText(hr, excep).toStdString();
        }
    }
}

TEST(MemberTable, VorlynIsReachableButUnlistedAndReadOnly)
{
    Surface s;
    DispId id = 0;
    // The uppercase spelling resolves too, even though the member is unlisted.
    ASSERT_EQ(s.own->idOfName(QStringLiteral("VORLYN"), id), S_OK);
    EXPECT_EQ(id, 29);
    // The member is unlisted, yet it stays reachable by name and by id.
    EXPECT_FALSE(s.own->typeInfo()->byId(29)->listed);
    // Reading the property returns the second interface object itself.
    EXPECT_EQ(getProperty(s.own, QStringLiteral("Vorlyn")).dispatch(), s.second);
    const Variant value(s.second);
    ExcepInfo excep;
    // A put is refused as an exception, with `CTL_E_SETNOTSUPPORTED` in `scode` rather than as the
    // return code.
    EXPECT_EQ(s.own->invoke(29, DISPATCH_PROPERTYPUT, std::span<const Variant>(&value, 1), nullptr, &excep),
              DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, CTL_E_SETNOTSUPPORTED);
}

TEST(MemberTable, StubsAnswerTheirFixedValueAndChangeNothing)
{
    Surface s;
    // Focus moves to 2,3 first, away from its starting cell, so a stub that moved the cursor back
    // would show up in `state`.
    s.control.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(3))});
    // Renders row count, column count and current cell as one string of the form "RxC at r,c".
    // Comparing before and after catches any change among the four.
    const auto state = [&] {
        return QStringLiteral("%1x%2 at %3,%4")
            .arg(s.control.call(QStringLiteral("GetRowCount")).i2())
            .arg(s.control.call(QStringLiteral("GetColCount")).i2())
            .arg(s.control.call(QStringLiteral("GetCurRow")).i2())
            .arg(s.control.call(QStringLiteral("GetCurCol")).i2());
    };
    const QString before = state();
    struct Stub {
        const char *name;
        std::vector<Variant> args;
        Variant expected;
    };
    const Stub stubs[] = {
        {"Update", {}, Variant(true)},
        {"FindFirst", {Variant("大米")}, Variant(true)},
        {"FindNext", {}, Variant(true)},
        {"FindPrevious", {}, Variant(true)},
        {"FindLast", {}, Variant(true)},
        {"SetCellReadOnly", {Variant(qint16(1)), Variant(qint16(1)), Variant(true)}, Variant(true)},
        {"RunLibFunction", {Variant("Total")}, Variant(true)},
        {"LoadLib", {Variant("/tmp/x.vol")}, Variant(true)},
        {"DeleteLinkChartCell", {Variant("A1"), Variant("B1")}, Variant(true)},
        {"GetChartLinkCells", {Variant("A1")}, Variant("")},
        {"SetGroupPrintStyle", {Variant(qint32(3))}, Variant(true)},
        {"GetGroupPrintStyle", {}, Variant(qint32(0))},
        {"PrintEscape", {Variant(qint16(1)), Variant("x"), Variant(qint16(0))}, Variant(true)},
        {"AddComboxRow", {Variant("kind"), Variant("x")}, Variant(true)},
        {"GetComboxRowCount", {Variant("kind")}, Variant(qint16(0))},
        {"GetComboxColCount", {Variant("kind")}, Variant(qint16(0))},
        {"SetComboxColValue", {Variant("kind"), Variant(qint16(1)), Variant(qint16(1)), Variant("x")}, Variant(true)},
        {"GetComboxColValue", {Variant("kind"), Variant(qint16(1)), Variant(qint16(1))}, Variant("")},
        {"GetComboxIndex", {Variant("kind")}, Variant(qint16(0))},
        {"DeleteComboxAllRows", {Variant("kind")}, Variant(true)},
        // Save has no name to save under: it says so instead of claiming a save.
        {"Save", {}, Variant(false)},
    };
    // Each stub is called with the same arguments on both interfaces and must return exactly its
    // fixed value there.
    for (const Stub &stub : stubs) {
        for (const DispatchPtr &object : {s.own, s.second}) {
            EXPECT_EQ(invokeByName(object, QString::fromLatin1(stub.name), DISPATCH_METHOD, stub.args), stub.expected)
                << stub.name;
        }
    }
    // After all the stubs, the grid shape, current cell and modified flag must be as they were.
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(s.control.ctrl().IsModified());
    // ThreadSetCell exists on the second interface only and does nothing.
    EXPECT_EQ(callMethod(s.second, QStringLiteral("ThreadSetCell"), {Variant(qint32(5))}), Variant());
}

} // namespace
