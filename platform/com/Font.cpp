/*
 * Implements the font object's dispatch through one shared table. idOfName and invoke pass to a
 * function-local static DispatchTable, built on first use, whose property bindings call the Get
 * and Set methods. Each setter checks its value, stores it in desc_ through set, and set then
 * reports the member's dispatch id to the handler given by onChanged. queryInterface answers for
 * both the dispatch and the font interface with this same object.
 */
#include "platform/com/Font.h"

namespace com {
namespace {

constexpr MemberRow kFontMembers[] = {
    {0, "Name", MemberKind::Property, "", "BSTR"},
    {2, "Size", MemberKind::Property, "", "CURRENCY"},
    {3, "Bold", MemberKind::Property, "", "BOOL"},
    {4, "Italic", MemberKind::Property, "", "BOOL"},
    {5, "Underline", MemberKind::Property, "", "BOOL"},
    {6, "Strikethrough", MemberKind::Property, "", "BOOL"},
    {7, "Weight", MemberKind::Property, "", "short"},
    {8, "Charset", MemberKind::Property, "", "short"},
};

const DispatchTable<Font> &fontTable()
{
    // Built once on first call and shared by every Font. The binding ids repeat the row ids of
    // kFontMembers. Any row without a binding would answer E_NOTIMPL with the member's name, but
    // every row here has one.
    static const DispatchTable<Font> table(
        Font::interfaceInfo(),
        {
            bindProperty<&Font::GetName, &Font::SetName>(0),
            bindProperty<&Font::GetSize, &Font::SetSize>(2),
            bindProperty<&Font::GetBold, &Font::SetBold>(3),
            bindProperty<&Font::GetItalic, &Font::SetItalic>(4),
            bindProperty<&Font::GetUnderline, &Font::SetUnderline>(5),
            bindProperty<&Font::GetStrikethrough, &Font::SetStrikethrough>(6),
            bindProperty<&Font::GetWeight, &Font::SetWeight>(7),
            bindProperty<&Font::GetCharset, &Font::SetCharset>(8),
        },
        [](const MemberInfo &m) { return Exception(E_NOTIMPL, m.name); });
    return table;
}

} // namespace

const Iid &Font::iid()
{
    static const Iid id(0xBEF6E003, 0xA874, 0x101A, 0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
    return id;
}

const InterfaceInfo &Font::interfaceInfo()
{
    static const InterfaceInfo info = InterfaceInfo::fromRows(iid(), QStringLiteral("Font"), kFontMembers);
    return info;
}

Font::Font(FontDesc desc) : desc_(std::move(desc)) {}

void Font::setDesc(const FontDesc &desc)
{
    desc_ = desc;
    changed(DISPID_UNKNOWN);
}

std::shared_ptr<void> Font::queryInterface(const Iid &iid)
{
    // shared_from_this needs the Font to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    if (iid == Dispatch::iid() || iid == Font::iid())
        return interfaceOf<Dispatch>(shared_from_this());
    return nullptr;
}

HResult Font::idOfName(const QString &name, DispId &id) { return fontTable().idOfName(name, id); }

HResult Font::invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
{
    return fontTable().invoke(this, id, flags, args, result, excep);
}

void Font::SetName(const QString &name)
{
    // trimmed() makes a name of only spaces, such as "   ", count as empty and be rejected.
    if (name.trimmed().isEmpty())
        throw Exception(E_INVALIDARG, QStringLiteral("a font needs a name"));
    set(desc_.name, name, 0);
}

void Font::SetSize(Cy size)
{
    // Cy counts ten-thousandths, so 12 points arrive as 120000; zero and negative sizes are
    // rejected.
    if (size.value <= 0)
        throw Exception(E_INVALIDARG, QStringLiteral("a font size must be above 0"));
    set(desc_.size, size, 2);
}

// Bold is kept only as weight, so SetBold(false) on weight 900 sets 400, and GetBold reads weight
// >= 700. The handler hears id 3 even though Weight changed too.
void Font::SetBold(bool bold) { set(desc_.weight, qint16(bold ? 700 : 400), 3); }
void Font::SetItalic(bool on) { set(desc_.italic, on, 4); }
void Font::SetUnderline(bool on) { set(desc_.underline, on, 5); }
void Font::SetStrikethrough(bool on) { set(desc_.strikethrough, on, 6); }

void Font::SetWeight(qint16 weight)
{
    // The bounds are inclusive: 0 and 1000 pass, 1001 is rejected.
    if (weight < 0 || weight > 1000)
        throw Exception(E_INVALIDARG, QStringLiteral("a font weight lies between 0 and 1000"));
    set(desc_.weight, weight, 7);
}

void Font::SetCharset(qint16 charset) { set(desc_.charset, charset, 8); }

template <class T>
void Font::set(T &field, T value, DispId id)
{
    // Assigns and notifies even when the value is unchanged.
    field = value;
    changed(id);
}

void Font::changed(DispId id)
{
    // With no handler set, a change goes unreported.
    if (changed_)
        changed_(id);
}

} // namespace com
