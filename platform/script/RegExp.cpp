#include "platform/script/RegExp.h"

#include "platform/com/TypeInfo.h"
#include "platform/script/Errors.h"

#include <QRegularExpression>

namespace script {

using namespace com;

namespace {

// A member's failure with one of the language's errors.
HResult raise(ExcepInfo *excep, int number)
{
    if (excep)
        *excep = ExcepInfo{scodeOf(number), runtimeErrorSource(), errorText(number), -1};
    return DISP_E_EXCEPTION;
}

bool isPut(quint16 flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

// The members of an object, by name, and its name as TypeName gives it.
class Members {
public:
    Members(const char *typeName, std::initializer_list<std::pair<const char *, DispId>> members)
        : info_(Iid(), QString::fromLatin1(typeName), {})
    {
        for (const auto &[name, id] : members)
            byName_.insert(QString::fromLatin1(name).toLower(), id);
    }
    HResult idOfName(const QString &name, DispId &id) const
    {
        const auto it = byName_.constFind(name.toLower());
        if (it == byName_.cend())
            return DISP_E_UNKNOWNNAME;
        id = *it;
        return S_OK;
    }
    const InterfaceInfo *info() const { return &info_; }

private:
    InterfaceInfo info_;
    QHash<QString, DispId> byName_;
};

// Walks a list of values for For Each.
class ListEnumerator final : public Dispatch, public EnumVariant, public std::enable_shared_from_this<ListEnumerator> {
public:
    explicit ListEnumerator(QList<Variant> items) : items_(std::move(items)) {}
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        if (iid == Dispatch::iid())
            return interfaceOf<Dispatch>(shared_from_this());
        if (iid == EnumVariant::iid())
            return interfaceOf<EnumVariant>(shared_from_this());
        return nullptr;
    }
    HResult idOfName(const QString &, DispId &) override { return DISP_E_UNKNOWNNAME; }
    HResult invoke(DispId, quint16, std::span<const Variant>, Variant *, ExcepInfo *) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    bool next(Variant &item) override
    {
        if (at_ >= items_.size())
            return false;
        item = items_[at_++];
        return true;
    }
    void reset() override { at_ = 0; }

private:
    QList<Variant> items_;
    qsizetype at_ = 0;
};

// A list of values with Count, Item(i) (the default member) and an enumerator: Matches and
// SubMatches.
class ItemList final : public Dispatch, public std::enable_shared_from_this<ItemList> {
public:
    enum : DispId { Item = DISPID_VALUE, Count = 1 };
    ItemList(const Members &members, QList<Variant> items) : members_(members), items_(std::move(items)) {}

    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return members_.idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        if (isPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        Variant value;
        switch (id) {
        case Item: {
            if (args.size() != 1)
                return DISP_E_BADPARAMCOUNT;
            Variant index;
            if (failed(args[0].changeType(VT_I4, index)))
                return DISP_E_TYPEMISMATCH;
            if (index.i4() < 0 || index.i4() >= items_.size())
                return raise(excep, errc::InvalidCall);
            value = items_[index.i4()];
            break;
        }
        case Count:
            if (!args.empty())
                return DISP_E_BADPARAMCOUNT;
            value = Variant(qint32(items_.size()));
            break;
        case DISPID_NEWENUM: value = Variant(DispatchPtr(std::make_shared<ListEnumerator>(items_))); break;
        default: return DISP_E_MEMBERNOTFOUND;
        }
        if (result)
            *result = std::move(value);
        return S_OK;
    }
    const InterfaceInfo *typeInfo() const override { return members_.info(); }

private:
    const Members &members_;
    QList<Variant> items_;
};

const Members &matchesMembers()
{
    static const Members members("IMatchCollection2", {{"Item", ItemList::Item}, {"Count", ItemList::Count}});
    return members;
}

const Members &subMatchesMembers()
{
    static const Members members("ISubMatches", {{"Item", ItemList::Item}, {"Count", ItemList::Count}});
    return members;
}

// One find: its text (the default member), where it starts (from 0), its length and its groups.
class MatchObject final : public Dispatch, public std::enable_shared_from_this<MatchObject> {
public:
    enum : DispId { Value = DISPID_VALUE, FirstIndex = 1, Length = 2, SubMatches = 3 };
    explicit MatchObject(const QRegularExpressionMatch &m)
        : value_(m.captured(0)), firstIndex_(qint32(m.capturedStart(0)))
    {
        for (int i = 1; i <= m.lastCapturedIndex() || i <= m.regularExpression().captureCount(); ++i)
            groups_.append(m.capturedStart(i) < 0 ? Variant() : Variant(m.captured(i)));
    }

    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return members().idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        if (isPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (id == SubMatches) {
            // SubMatches(i) reads a group, as the default member of what SubMatches gives.
            const auto groups = std::make_shared<ItemList>(subMatchesMembers(), groups_);
            if (!args.empty())
                return groups->invoke(ItemList::Item, flags, args, result, excep);
            if (result)
                *result = Variant(DispatchPtr(groups));
            return S_OK;
        }
        if (!args.empty())
            return DISP_E_BADPARAMCOUNT;
        Variant value;
        switch (id) {
        case Value: value = Variant(value_); break;
        case FirstIndex: value = Variant(firstIndex_); break;
        case Length: value = Variant(qint32(value_.size())); break;
        default: return DISP_E_MEMBERNOTFOUND;
        }
        if (result)
            *result = std::move(value);
        return S_OK;
    }
    const InterfaceInfo *typeInfo() const override { return members().info(); }

private:
    static const Members &members()
    {
        static const Members m("IMatch2", {{"Value", Value}, {"FirstIndex", FirstIndex}, {"Length", Length},
                                           {"SubMatches", SubMatches}});
        return m;
    }

    QString value_;
    qint32 firstIndex_;
    QList<Variant> groups_;
};

// JavaScript's "$" ends the text only (or a line, in Multiline); PCRE's also matches before a
// last line break. Outside character classes an unescaped "$" is written as that.
QString translatePattern(const QString &pattern, bool multiline)
{
    if (multiline || !pattern.contains(u'$'))
        return pattern;
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            out += c;
            out += pattern[++i];
            continue;
        }
        if (c == u'[')
            inClass = true;
        else if (c == u']')
            inClass = false;
        if (c == u'$' && !inClass)
            out += QStringLiteral("(?![\\s\\S])");
        else
            out += c;
    }
    return out;
}

class RegExpObject final : public Dispatch, public std::enable_shared_from_this<RegExpObject> {
public:
    enum : DispId { Pattern = 1, IgnoreCase, Global, Multiline, Execute, Test, Replace };

    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return members().idOfName(name, id); }
    const InterfaceInfo *typeInfo() const override { return members().info(); }

    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        switch (id) {
        case Pattern: return property(pattern_, flags, args, result);
        case IgnoreCase: return property(ignoreCase_, flags, args, result);
        case Global: return property(global_, flags, args, result);
        case Multiline: return property(multiline_, flags, args, result);
        case Execute:
        case Test:
        case Replace: break;
        default: return DISP_E_MEMBERNOTFOUND;
        }
        if (isPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (args.size() != (id == Replace ? 2u : 1u))
            return DISP_E_BADPARAMCOUNT;
        QString subject;
        if (!textOf(args[0], subject))
            return DISP_E_TYPEMISMATCH;
        QRegularExpression re(translatePattern(pattern_, multiline_),
                              (ignoreCase_ ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption) |
                                  (multiline_ ? QRegularExpression::MultilineOption : QRegularExpression::NoPatternOption));
        if (!re.isValid())
            return raise(excep, errc::RegExpSyntax);
        const QList<QRegularExpressionMatch> found = matches(re, subject, id != Test && global_);
        Variant value;
        if (id == Test) {
            value = Variant(!found.isEmpty());
        } else if (id == Execute) {
            QList<Variant> items;
            for (const QRegularExpressionMatch &m : found)
                items.append(Variant(DispatchPtr(std::make_shared<MatchObject>(m))));
            value = Variant(DispatchPtr(std::make_shared<ItemList>(matchesMembers(), std::move(items))));
        } else {
            QString with;
            if (!textOf(args[1], with))
                return DISP_E_TYPEMISMATCH;
            value = Variant(replaced(subject, found, with, re.captureCount()));
        }
        if (result)
            *result = std::move(value);
        return S_OK;
    }

private:
    static const Members &members()
    {
        static const Members m("IRegExp2", {{"Pattern", Pattern}, {"IgnoreCase", IgnoreCase}, {"Global", Global},
                                            {"Multiline", Multiline}, {"Execute", Execute}, {"Test", Test},
                                            {"Replace", Replace}});
        return m;
    }

    // Null and Empty read as no text.
    static bool textOf(const Variant &v, QString &out)
    {
        const Variant value = v.deref();
        if (value.isNull() || value.isEmpty()) {
            out.clear();
            return true;
        }
        Variant t;
        if (failed(value.changeType(VT_BSTR, t)))
            return false;
        out = t.bstr();
        return true;
    }

    // Pattern (a text) and the flags: read, or written with the value converted.
    template <class T>
    static HResult property(T &field, quint16 flags, std::span<const Variant> args, Variant *result)
    {
        if (!isPut(flags)) {
            if (!args.empty())
                return DISP_E_BADPARAMCOUNT;
            if (result)
                *result = Variant(field);
            return S_OK;
        }
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        if constexpr (std::is_same_v<T, QString>) {
            return textOf(args[0], field) ? S_OK : DISP_E_TYPEMISMATCH;
        } else {
            Variant b;
            if (failed(args[0].changeType(VT_BOOL, b)))
                return DISP_E_TYPEMISMATCH;
            field = b.boolean();
            return S_OK;
        }
    }

    // The finds, left to right; after an empty find the search goes on one character later, as
    // JavaScript's does.
    static QList<QRegularExpressionMatch> matches(const QRegularExpression &re, const QString &subject, bool all)
    {
        QList<QRegularExpressionMatch> found;
        qsizetype offset = 0;
        while (offset <= subject.size()) {
            const QRegularExpressionMatch m = re.match(subject, offset);
            if (!m.hasMatch())
                break;
            found.append(m);
            if (!all)
                break;
            offset = m.capturedEnd(0) > m.capturedStart(0) ? m.capturedEnd(0) : m.capturedEnd(0) + 1;
        }
        return found;
    }

    // The replacement text of one find: $1..$99 its groups, $& the find, $` and $' the text before
    // and after it, $$ a dollar sign; any other "$" stands for itself.
    static QString expand(const QString &with, const QRegularExpressionMatch &m, const QString &subject, int groups)
    {
        QString out;
        for (qsizetype i = 0; i < with.size(); ++i) {
            const QChar c = with[i];
            if (c != u'$' || i + 1 >= with.size()) {
                out += c;
                continue;
            }
            const QChar next = with[i + 1];
            if (next == u'$') {
                out += u'$';
            } else if (next == u'&') {
                out += m.captured(0);
            } else if (next == u'`') {
                out += subject.left(m.capturedStart(0));
            } else if (next == u'\'') {
                out += subject.mid(m.capturedEnd(0));
            } else if (next.isDigit() && next != u'0' && next.digitValue() <= groups) {
                int n = next.digitValue();
                if (i + 2 < with.size() && with[i + 2].isDigit() && n * 10 + with[i + 2].digitValue() <= groups) {
                    n = n * 10 + with[i + 2].digitValue();
                    ++i;
                }
                out += m.captured(n);
            } else {
                out += c;
                continue;
            }
            ++i;
        }
        return out;
    }

    static QString replaced(const QString &subject, const QList<QRegularExpressionMatch> &found, const QString &with,
                            int groups)
    {
        QString out;
        qsizetype last = 0;
        for (const QRegularExpressionMatch &m : found) {
            out += QStringView(subject).mid(last, m.capturedStart(0) - last);
            out += expand(with, m, subject, groups);
            last = m.capturedEnd(0);
        }
        out += QStringView(subject).mid(last);
        return out;
    }

    QString pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
};

} // namespace

DispatchPtr newRegExp() { return std::make_shared<RegExpObject>(); }

} // namespace script
