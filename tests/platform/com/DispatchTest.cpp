// A member table bound to C++ functions: names and ids, argument counting and conversion,
// by-reference slots of every kind, read-only properties, members not built yet, errors.
#include "platform/com/DispatchTable.h"
#include "platform/com/Font.h"
#include "platform/error/Failure.h"

#include <gtest/gtest.h>

namespace {

using namespace com;

// A cash drawer as a script would drive it.
class Drawer final : public Dispatch, public std::enable_shared_from_this<Drawer> {
public:
    // Declares the six members once, as rows of id, name, kind, parameter text and result type,
    // parsed by fromRows; the uuid is created on first use, so it differs from run to run.
    static const InterfaceInfo &info()
    {
        static const MemberRow rows[] = {
            {1, "Label", MemberKind::Property, "", "BSTR"},
            {2, "Count", MemberKind::PropertyGetOnly, "", "short"},
            {3, "Add", MemberKind::Method, "short amount; BSTR* receipt; BOOL* opened", "BOOL"},
            {4, "Fail", MemberKind::Method, "-", "void"},
            {5, "Later", MemberKind::Method, "long n", "long"},
            {6, "Tint", MemberKind::Method, "OLE_COLOR colour; double factor", "OLE_COLOR"},
        };
        static const InterfaceInfo i = InterfaceInfo::fromRows(QUuid::createUuid(), QStringLiteral("IDrawer"), rows);
        return i;
    }
    // Binds ids 1, 2, 3, 4 and 6 to member functions. Id 5 (Later) is declared but left unbound,
    // so the fallback answers a call to it with E_NOTIMPL and the text "Later comes later".
    static const DispatchTable<Drawer> &table()
    {
        static const DispatchTable<Drawer> t(info(),
                                             {
                                                 bindProperty<&Drawer::GetLabel, &Drawer::SetLabel>(1),
                                                 bindProperty<&Drawer::GetCount>(2),
                                                 bindMethod<&Drawer::Add>(3),
                                                 bindMethod<&Drawer::Fail>(4),
                                                 bindMethod<&Drawer::Tint>(6),
                                             },
                                             [](const MemberInfo &m) {
                                                 return Exception(E_NOTIMPL, m.name + QStringLiteral(" comes later"));
                                             });
        return t;
    }

    // Answers only the Dispatch iid, and null for any other; shared_from_this needs the drawer to
    // be owned by a shared_ptr, as a Call's drawer is.
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    // Name lookup goes through the table, which matches names without regard to case.
    HResult idOfName(const QString &name, DispId &id) override { return table().idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        // A drawer marked not alive passes a null object, which the table answers with
        // DISP_E_EXCEPTION and E_UNEXPECTED instead of calling a member.
        return table().invoke(alive ? this : nullptr, id, flags, args, result, excep);
    }

    QString GetLabel() const { return label; }
    void SetLabel(const QString &text) { label = text; }
    qint16 GetCount() const { return count; }
    // Adds amount to count, appends ":count" to the receipt slot, flips opened and returns whether
    // amount was positive: from receipt "r" and count 0, Add(5) leaves "r:5" and opened true, and
    // returns true.
    bool Add(qint16 amount, QString &receipt, bool &opened)
    {
        // The sum is cast back to 16 bits, matching the short the row declares.
        count = qint16(count + amount);
        receipt = QStringLiteral("%1:%2").arg(receipt).arg(count);
        opened = !opened;
        return amount > 0;
    }
    // The thrown Exception reaches callers as DISP_E_EXCEPTION, with E_ACCESSDENIED as scode and
    // this text as the description.
    void Fail() { throw Exception(E_ACCESSDENIED, QStringLiteral("the drawer is locked")); }
    // The product is truncated to 32 bits: 0x10 with factor 2.0 gives 0x20.
    OleColor Tint(OleColor colour, double factor) { return OleColor{quint32(colour.value * factor)}; }

    QString label;
    qint16 count = 0;
    // A test clears this to make invoke act as if the object were gone.
    bool alive = true;
};

// Each Call owns a fresh drawer made by make_shared, so count starts at 0 and shared_from_this
// works; result and excep keep what the last invoke wrote.
struct Call {
    std::shared_ptr<Drawer> drawer = std::make_shared<Drawer>();
    Variant result;
    ExcepInfo excep;
    HResult invoke(DispId id, quint16 flags, std::initializer_list<Variant> args)
    {
        // The initializer list lives until the call returns, so the span over it stays valid while
        // invoke runs.
        return drawer->invoke(id, flags, std::span<const Variant>(args.begin(), args.size()), &result, &excep);
    }
};

TEST(DispatchTable, NamesAndIds)
{
    Drawer drawer;
    DispId id = 0;
    for (const char *name : {"Add", "ADD", "add", "aDd"}) {
        EXPECT_EQ(drawer.idOfName(QString::fromLatin1(name), id), S_OK) << name;
        EXPECT_EQ(id, 3);
    }
    EXPECT_EQ(drawer.idOfName(QStringLiteral("Remove"), id), DISP_E_UNKNOWNNAME);
    // Parameter types come from the row text: OLE_COLOR keeps its own name, and BSTR* becomes a
    // by-reference BSTR.
    EXPECT_EQ(Drawer::info().byId(6)->params[0].type.text(), QStringLiteral("OLE_COLOR"));
    EXPECT_EQ(Drawer::info().byId(3)->params[1].type, (ParamType{TypeCode::Bstr, true}));
    // An empty mismatches() list means each binding's C++ signature agrees with its row; if not,
    // the joined list is printed.
    EXPECT_TRUE(Drawer::table().mismatches().isEmpty()) << Drawer::table().mismatches().join(u'\n').toStdString();
}

TEST(DispatchTable, ByReferenceArgumentsGoBackToTheCaller)
{
    // Typed slots, as a C++ host passes them.
    Call typed;
    QString receipt = QStringLiteral("r");
    bool opened = false;
    // Typed slots point straight at C++ variables, so the member's writes land in receipt and
    // opened.
    EXPECT_EQ(typed.invoke(3, DISPATCH_METHOD, {Variant(qint16(5)), Variant::ref(&receipt), Variant::ref(&opened)}), S_OK);
    EXPECT_EQ(typed.result, Variant(true));
    EXPECT_EQ(receipt, QStringLiteral("r:5"));
    EXPECT_TRUE(opened);

    // Slots to Variants, as a script passes its variables; they come back with the member's types.
    Call script;
    Variant scriptReceipt(qint32(7));
    Variant scriptOpened;
    // Method and property-get flags together are accepted for a method. Text "2" converts to short
    // 2, the Variant holding 7 is read as the receipt text "7" and written back as "7:2", and the
    // empty Variant reads as false and comes back true.
    EXPECT_EQ(script.invoke(3, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                            {Variant("2"), Variant::ref(&scriptReceipt), Variant::ref(&scriptOpened)}),
              S_OK);
    EXPECT_EQ(scriptReceipt, Variant("7:2"));
    EXPECT_EQ(scriptOpened, Variant(true));

    // Values where slots are expected are accepted; what the member writes is dropped.
    Call values;
    // Plain values where slots are declared are converted and passed, but what Add writes is not
    // returned; Add(-1) returns false, and count ends at -1.
    EXPECT_EQ(values.invoke(3, DISPATCH_METHOD, {Variant(qint16(-1)), Variant("x"), Variant(false)}), S_OK);
    EXPECT_EQ(values.result, Variant(false));
    EXPECT_EQ(values.drawer->count, -1);
}

TEST(DispatchTable, FailuresAnswerWithTheirCodes)
{
    QString receipt;
    bool opened = false;
    struct Case {
        const char *what;
        DispId id;
        quint16 flags;
        std::vector<Variant> args;
        HResult hr;
        HResult scode;
        int argError;
    };
    // argError is the zero-based position of the argument that failed to convert, or -1 when no
    // single argument is at fault. 40000 is above the short range, so it overflows; a null where
    // BOOL* is declared fails at position 2. A put on the read-only Count comes back as an
    // exception carrying CTL_E_SETNOTSUPPORTED, while a put on a method is not found.
    const std::vector<Case> cases = {
        {"no such id", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, S_OK, -1},
        {"too few arguments", 3, DISPATCH_METHOD, {Variant(qint16(1))}, DISP_E_BADPARAMCOUNT, S_OK, -1},
        {"an argument to a property get", 2, DISPATCH_PROPERTYGET, {Variant(qint16(1))}, DISP_E_BADPARAMCOUNT, S_OK, -1},
        {"text that is no number", 3, DISPATCH_METHOD,
         {Variant("five"), Variant::ref(&receipt), Variant::ref(&opened)}, DISP_E_TYPEMISMATCH, S_OK, 0},
        {"a number too large", 3, DISPATCH_METHOD,
         {Variant(qint32(40000)), Variant::ref(&receipt), Variant::ref(&opened)}, DISP_E_OVERFLOW, S_OK, 0},
        {"a third argument of the wrong type", 3, DISPATCH_METHOD,
         {Variant(qint16(1)), Variant::ref(&receipt), Variant::null()}, DISP_E_TYPEMISMATCH, S_OK, 2},
        {"a put on a read-only property", 2, DISPATCH_PROPERTYPUT, {Variant(qint16(1))}, DISP_E_EXCEPTION,
         CTL_E_SETNOTSUPPORTED, -1},
        {"a put on a method", 4, DISPATCH_PROPERTYPUT, {Variant(qint16(1))}, DISP_E_MEMBERNOTFOUND, S_OK, -1},
        {"the member's own error", 4, DISPATCH_METHOD, {}, DISP_E_EXCEPTION, E_ACCESSDENIED, -1},
        {"a member not built yet", 5, DISPATCH_METHOD, {Variant(qint32(1))}, DISP_E_EXCEPTION, E_NOTIMPL, -1},
    };
    // Each case gets a fresh Call, so a count still at 0 shows that Add never ran when its call
    // failed.
    for (const Case &c : cases) {
        Call call;
        const HResult hr = call.drawer->invoke(c.id, c.flags, c.args, &call.result, &call.excep);
        EXPECT_EQ(hr, c.hr) << c.what;
        EXPECT_EQ(call.excep.scode, c.scode) << c.what;
        EXPECT_EQ(call.excep.argError, c.argError) << c.what;
        EXPECT_EQ(call.drawer->count, 0) << c.what << ": nothing may change";
    }
    Call failing;
    // A thrown member error keeps its own description, and an unbound member carries the
    // fallback's text.
    failing.invoke(4, DISPATCH_METHOD, {});
    EXPECT_EQ(failing.excep.description, QStringLiteral("the drawer is locked"));
    Call later;
    later.invoke(5, DISPATCH_METHOD, {Variant(qint32(1))});
    EXPECT_EQ(later.excep.description, QStringLiteral("Later comes later"));

    // A table that binds all it answers has no word for another member: it is not found.
    const DispatchTable<Drawer> complete(Drawer::info(), {bindMethod<&Drawer::Fail>(4)});
    Drawer drawer;
    const Variant one(qint32(1));
    EXPECT_EQ(complete.invoke(&drawer, 5, DISPATCH_METHOD, std::span<const Variant>(&one, 1), nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchTable, PropertiesColoursAndAGoneObject)
{
    Call call;
    // The integer 42 is converted to text for the BSTR property, so the get then returns "42".
    EXPECT_EQ(call.invoke(1, DISPATCH_PROPERTYPUT, {Variant(qint32(42))}), S_OK);
    EXPECT_EQ(call.invoke(1, DISPATCH_PROPERTYGET, {}), S_OK);
    EXPECT_EQ(call.result, Variant("42"));
    EXPECT_EQ(call.invoke(6, DISPATCH_METHOD, {Variant(qint32(0x000010)), Variant(2.0)}), S_OK);
    EXPECT_EQ(call.result, Variant(qint32(0x000020)));

    // The helpers throw with the member's text.
    const DispatchPtr drawer = call.drawer;
    // getProperty looks the name up first, so lower-case label finds Label.
    EXPECT_EQ(getProperty(drawer, QStringLiteral("label")), Variant("42"));
    try {
        callMethod(drawer, QStringLiteral("Fail"));
        ADD_FAILURE() << "Fail must throw";
    } catch (const Exception &e) {
        EXPECT_EQ(e.code(), E_ACCESSDENIED);
        // callMethod puts the member's name in front of the description.
        EXPECT_EQ(e.description(), QStringLiteral("Fail: the drawer is locked"));
    }

    // From here on, invoke passes a null object, so even a property get fails.
    call.drawer->alive = false;
    EXPECT_EQ(call.invoke(1, DISPATCH_PROPERTYGET, {}), DISP_E_EXCEPTION);
    EXPECT_EQ(call.excep.scode, E_UNEXPECTED);
}

// A failed call is told as any failure of the programs is: with its code as the number, so that no
// host tells it in a way of its own.
TEST(DispatchTable, AFailedCallIsANumberedFailure)
{
    Call call;
    std::exception_ptr failure;
    try {
        callMethod(call.drawer, QStringLiteral("Fail"));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    // describe gives the code as number and the description as it reached the caller.
    const failures::Detail detail = failures::describe(failure);
    EXPECT_EQ(detail.number, E_ACCESSDENIED);
    EXPECT_EQ(detail.description, QStringLiteral("Fail: the drawer is locked"));
    // The detail puts the number, as a signed decimal, and the description each in square
    // brackets.
    EXPECT_EQ(failures::detail(failure), QStringLiteral("[-2147024891][Fail: the drawer is locked]"));
}

// A binding whose C++ types differ from its row is found by mismatches().
struct Wrong {
    qint32 Count() { return 0; }
    void Add(qint16, QString, bool &) {}
};

TEST(DispatchTable, BindingsThatDoNotMatchTheirRowsAreReported)
{
    const DispatchTable<Wrong> table(Drawer::info(),
                                     {bindProperty<&Wrong::Count>(2), bindMethod<&Wrong::Add>(3), bindMethod<&Wrong::Add>(77)},
                                     [](const MemberInfo &m) { return Exception(E_NOTIMPL, m.name); });
    const QStringList problems = table.mismatches();
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("IDrawer.Count: declared short, get gives long")));
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("bound (short, BSTR, BOOL*) -> void")));
    EXPECT_TRUE(problems.join(u'\n').contains(QStringLiteral("no member has id 77")));
}

TEST(InterfaceInfo, RowsThatDoNotParseAreRefused)
{
    // Each array must make fromRows throw: an unknown type in the parameter text, two names that
    // differ only in case, and a by-reference result type.
    const MemberRow badType[] = {{1, "X", MemberKind::Method, "short* a; money b", "BOOL"}};
    const MemberRow repeated[] = {{1, "X", MemberKind::Method, "", "BOOL"}, {2, "x", MemberKind::Method, "", "BOOL"}};
    const MemberRow byRefResult[] = {{1, "X", MemberKind::Method, "", "BOOL*"}};
    EXPECT_THROW(InterfaceInfo::fromRows({}, QStringLiteral("I"), badType), Exception);
    EXPECT_THROW(InterfaceInfo::fromRows({}, QStringLiteral("I"), repeated), Exception);
    EXPECT_THROW(InterfaceInfo::fromRows({}, QStringLiteral("I"), byRefResult), Exception);
    // IDispatch* names the dispatch type itself, so the third parameter is not by reference, while
    // short* and BSTR* are.
    const auto params = InterfaceInfo::parseParams(u"short* nRow; BSTR* s; IDispatch* d; VARIANT v");
    ASSERT_TRUE(params);
    ASSERT_EQ(params->size(), 4);
    EXPECT_EQ((*params)[0].name, QStringLiteral("nRow"));
    EXPECT_EQ((*params)[2].type, (ParamType{TypeCode::Dispatch, false}));
    EXPECT_FALSE(InterfaceInfo::parseParams(u"double* d")) << "only short, BSTR and BOOL go by reference";
}

TEST(Font, PropertiesSetThroughDispatchReachTheOwner)
{
    // Size is a Cy scaled by 10000, so 120000 is 12 and "10.5" is stored as 105000; weight 400
    // becomes 700 once Bold is put.
    auto font = std::make_shared<Font>(FontDesc{QStringLiteral("宋体"), Cy{120000}, 400, 134, false, false, false});
    QList<DispId> changes;
    // Records, in order, each id the font reports as changed.
    font->onChanged([&](DispId id) { changes << id; });
    const DispatchPtr object = font;
    putProperty(object, QStringLiteral("Bold"), Variant(true));
    putProperty(object, QStringLiteral("size"), Variant("10.5"));
    EXPECT_EQ(font->desc().weight, 700);
    EXPECT_EQ(font->desc().size, Cy{105000});
    EXPECT_EQ(getProperty(object, QStringLiteral("Name")), Variant("宋体"));
    // A size of 0 is refused with an exception and adds nothing to the list checked below.
    EXPECT_THROW(putProperty(object, QStringLiteral("Size"), Variant(qint16(0))), Exception);
    EXPECT_EQ(changes, (QList<DispId>{3, 2}));
}

} // namespace
