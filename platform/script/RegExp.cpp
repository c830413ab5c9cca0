#include "platform/script/RegExp.h"

#include "platform/com/TypeInfo.h"
#include "platform/script/Ast.h"
#include "platform/script/Engine.h"
#include "platform/script/Values.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace script {

using namespace com;

namespace {

// The longest pattern compiled: far beyond what a person writes, short enough that compiling it
// takes a few milliseconds.
constexpr qsizetype kMaxPatternLength = 10000;
// The work of one try at a place of the text (PCRE2's own default, which the search had before it
// was metered), the memory for the places it may go back to, and the stack of compiled matching.
constexpr quint32 kMatchLimit = 10'000'000;
constexpr quint32 kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMost = 1024 * 1024;
// The compiled patterns a thread keeps, the most recently used ones: a report's helper function
// that makes a RegExp on each call compiles its pattern once.
constexpr std::size_t kKeptPatterns = 16;

// What the work costs of a step budget. Compiling (a base and each character of the pattern),
// every find, and every so many places of the text tried; a try that reaches the limit of its
// work has taken about as long as a hundred thousand statements. Every few places tried the
// budget's clock is read too, so that a search that goes on for long stops within its time.
constexpr quint64 kStepsPerCompile = 100;
constexpr quint64 kStepsPerPatternCharacter = 8;
constexpr quint64 kStepsPerFind = 1;
constexpr quint64 kPlacesPerStep = 16;
constexpr quint64 kStepsPerLimitReached = 100'000;

// A member's failure with one of the language's errors.
HResult raise(ExcepInfo *excep, const ScriptError &error)
{
    if (excep)
        *excep = ExcepInfo{error.scode, error.source, error.description, -1};
    return DISP_E_EXCEPTION;
}

HResult raise(ExcepInfo *excep, int number) { return raise(excep, RuntimeError(number).error()); }

// Draws steps and reads the budget's clock: a RegExp's calls and finds may each take long enough
// that the reading a statement's step makes now and then would come too late.
void draw(StepBudget *budget, quint64 steps)
{
    if (budget && !(budget->take(steps) && budget->inTime()))
        throw budget->stopError();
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

// What one Execute found: the text it searched, kept once for all its finds, and where each find
// and each of its groups start and end. The texts of the finds and groups are made only when the
// script reads them, each time it does, and drawn on the budget by their length: kept whole,
// finds inside a lookahead or nested groups would each hold a copy of the rest of the text.
class Finds {
public:
    Finds(QString subject, int groups, std::shared_ptr<StepBudget> budget)
        : subject_(std::move(subject)), groups_(groups), budget_(std::move(budget))
    {
        if (subject_.size() > std::numeric_limits<qint32>::max())
            throw RuntimeError(errc::OutOfMemory); // places beyond FirstIndex's reach
    }

    // Keeps a find (`at`: the start and end of it and of each group, PCRE2_UNSET for a group that
    // took no part). Error 7 once the finds would stand for more text in all than a text may hold
    // (each find and group counts as one character at the least: its place is kept), or once
    // there are more finds than an array may hold.
    void add(const PCRE2_SIZE *at)
    {
        if (count() >= kMaxArrayElements)
            throw RuntimeError(errc::OutOfMemory);
        // The places kept draw on the budget as an array's elements do.
        draw(budget_.get(), quint64(groups_) / StepBudget::kElementsPerStep);
        for (int g = 0; g <= groups_; ++g) {
            const PCRE2_SIZE start = at[2 * g], end = at[2 * g + 1];
            standsFor_ += start == PCRE2_UNSET ? 1 : std::max<qsizetype>(1, qsizetype(end - start));
            if (standsFor_ > kMaxTextLength)
                throw RuntimeError(errc::OutOfMemory);
        }
        for (int g = 0; g <= groups_; ++g) {
            const bool unset = at[2 * g] == PCRE2_UNSET;
            places_.push_back(unset ? -1 : qint32(at[2 * g]));
            places_.push_back(unset ? -1 : qint32(at[2 * g + 1]));
        }
    }

    qsizetype count() const { return qsizetype(places_.size()) / (2 * (groups_ + 1)); }
    int groups() const { return groups_; }
    // Where a group of a find (0: the find itself) starts, from 0, and its length; -1 for a group
    // that took no part.
    qint32 start(qsizetype find, int group) const { return places_[place(find, group)]; }
    qint32 length(qsizetype find, int group) const
    {
        const std::size_t at = place(find, group);
        return places_[at] < 0 ? 0 : places_[at + 1] - places_[at];
    }
    // The text of a group of a find (0: the find itself), made now; Empty for a group that took
    // no part. A budget that cannot pay for it is spent, and the code stops at its next step.
    Variant text(qsizetype find, int group) const
    {
        const qint32 from = start(find, group);
        if (from < 0)
            return Variant();
        const qint32 n = length(find, group);
        if (budget_)
            budget_->take(quint64(n) / StepBudget::kCharactersPerStep);
        return Variant(subject_.mid(from, n));
    }

private:
    std::size_t place(qsizetype find, int group) const { return std::size_t(find * (groups_ + 1) + group) * 2; }

    QString subject_;
    int groups_;
    std::shared_ptr<StepBudget> budget_;
    std::vector<qint32> places_;
    qsizetype standsFor_ = 0; // the characters the finds stand for, in all
};

using FindsPtr = std::shared_ptr<const Finds>;

// A list with Count, Item(i) (the default member) and an enumerator: Matches and SubMatches,
// which make each item when it is asked for.
class ItemList : public Dispatch, public std::enable_shared_from_this<ItemList> {
public:
    enum : DispId { Item = DISPID_VALUE, Count = 1 };
    explicit ItemList(const Members &members) : members_(members) {}

    virtual qsizetype count() const = 0;
    virtual Variant item(qsizetype i) const = 0;

    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return members_.idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override;
    const InterfaceInfo *typeInfo() const override { return members_.info(); }

private:
    const Members &members_;
};

// Walks a list for For Each, making each item as it comes to it.
class ListEnumerator final : public Dispatch, public EnumVariant, public std::enable_shared_from_this<ListEnumerator> {
public:
    explicit ListEnumerator(std::shared_ptr<const ItemList> list) : list_(std::move(list)) {}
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
        if (at_ >= list_->count())
            return false;
        item = list_->item(at_++);
        return true;
    }
    void reset() override { at_ = 0; }

private:
    std::shared_ptr<const ItemList> list_;
    qsizetype at_ = 0;
};

HResult ItemList::invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep)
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
        if (index.i4() < 0 || index.i4() >= count())
            return raise(excep, errc::InvalidCall);
        value = item(index.i4());
        break;
    }
    case Count:
        if (!args.empty())
            return DISP_E_BADPARAMCOUNT;
        value = Variant(qint32(count()));
        break;
    case DISPID_NEWENUM: value = Variant(DispatchPtr(std::make_shared<ListEnumerator>(shared_from_this()))); break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    if (result)
        *result = std::move(value);
    return S_OK;
}

// The groups of one find.
class GroupList final : public ItemList {
public:
    GroupList(FindsPtr finds, qsizetype find) : ItemList(members()), finds_(std::move(finds)), find_(find) {}
    qsizetype count() const override { return finds_->groups(); }
    Variant item(qsizetype i) const override { return finds_->text(find_, int(i) + 1); }

private:
    static const Members &members()
    {
        static const Members m("ISubMatches", {{"Item", Item}, {"Count", Count}});
        return m;
    }

    FindsPtr finds_;
    qsizetype find_;
};

// One find: its text (the default member), where it starts (from 0), its length and its groups.
class MatchObject final : public Dispatch, public std::enable_shared_from_this<MatchObject> {
public:
    enum : DispId { Value = DISPID_VALUE, FirstIndex = 1, Length = 2, SubMatches = 3 };
    MatchObject(FindsPtr finds, qsizetype find) : finds_(std::move(finds)), find_(find) {}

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
            const auto groups = std::make_shared<GroupList>(finds_, find_);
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
        case Value: value = finds_->text(find_, 0); break;
        case FirstIndex: value = Variant(finds_->start(find_, 0)); break;
        case Length: value = Variant(finds_->length(find_, 0)); break;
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

    FindsPtr finds_;
    qsizetype find_;
};

// The finds of one Execute.
class MatchList final : public ItemList {
public:
    explicit MatchList(FindsPtr finds) : ItemList(members()), finds_(std::move(finds)) {}
    qsizetype count() const override { return finds_->count(); }
    // A find is one object for as long as the script holds it (`ms(0) Is ms(0)`), yet none is kept
    // that the script let go: only a weak handle stays, and the object's memory goes with it.
    Variant item(qsizetype i) const override
    {
        if (made_.empty())
            made_.resize(std::size_t(count()));
        std::shared_ptr<MatchObject> match = made_[std::size_t(i)].lock();
        if (!match) {
            match = std::shared_ptr<MatchObject>(new MatchObject(finds_, i));
            made_[std::size_t(i)] = match;
        }
        return Variant(DispatchPtr(match));
    }

private:
    static const Members &members()
    {
        static const Members m("IMatchCollection2", {{"Item", Item}, {"Count", Count}});
        return m;
    }

    FindsPtr finds_;
    mutable std::vector<std::weak_ptr<MatchObject>> made_;
};

// A pattern compiled for a search: read as JavaScript reads it (\uXXXX, "$" at the very end of
// the text unless Multiline, then at each line's end), and led by a callout that meters the
// search at each place it tries.
class CompiledPattern {
    using Code = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

public:
    explicit CompiledPattern(Code code) : code_(std::move(code))
    {
        pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &groups_);
    }

    // Error 5017 for a faulty pattern, and at once for one longer than kMaxPatternLength; the
    // work of compiling drawn on the budget.
    static std::shared_ptr<const CompiledPattern> compile(const QString &pattern, bool ignoreCase, bool multiline,
                                                          StepBudget *budget)
    {
        if (pattern.size() > kMaxPatternLength)
            throw RuntimeError(errc::RegExpSyntax, scodeOf(errc::RegExpSyntax),
                               QStringLiteral("%1: a pattern may have at most %2 characters")
                                   .arg(errorText(errc::RegExpSyntax))
                                   .arg(kMaxPatternLength),
                               runtimeErrorSource());
        draw(budget, kStepsPerCompile + quint64(pattern.size()) * kStepsPerPatternCharacter);
        const quint32 options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_NEVER_BACKSLASH_C | PCRE2_DOLLAR_ENDONLY |
                                (ignoreCase ? PCRE2_CASELESS : 0);
        // The pattern is checked on its own first: inside the group that the callout leads, an
        // unbalanced ")" of its own would close that group and pass.
        if (!compiled(pattern, options))
            throw RuntimeError(errc::RegExpSyntax);
        Code code = compiled(QStringLiteral("(?C)(?:") + (multiline ? lineAnchored(pattern) : pattern) + QStringLiteral("\\E)"),
                             options);
        if (!code)
            throw RuntimeError(errc::RegExpSyntax);
        // Without the compiler for this machine the search runs interpreted, within the same limits.
        pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
        return std::make_shared<const CompiledPattern>(std::move(code));
    }

    pcre2_code *code() const { return code_.get(); }
    int groups() const { return int(groups_); }

private:
    // The pattern with its ^ and $ made to hold at the start and end of every line, as Multiline
    // has them: after and before each LF and each CR (so also within CR LF, and after a line
    // break that ends the text). PCRE2's own multiline mode knows one kind of line break, and
    // its kinds for CR and LF alike would also keep "." from a CR. The pattern is a valid one:
    // what is no anchor (an escape, a class, a quote, a comment, a verb or option) is copied.
    static QString lineAnchored(const QString &pattern)
    {
        QString out;
        out.reserve(pattern.size() + 32);
        const qsizetype n = pattern.size();
        const auto at = [&](qsizetype i) { return i < n ? pattern[i] : QChar(); };
        // Copies from `i` up to and with the first `close` after `from`; returns the index after it.
        const auto copyThrough = [&](qsizetype i, qsizetype from, QStringView close) {
            const qsizetype end = pattern.indexOf(close, from);
            const qsizetype stop = end < 0 ? n : end + close.size();
            out += QStringView(pattern).mid(i, stop - i);
            return stop;
        };
        bool inClass = false;
        for (qsizetype i = 0; i < n;) {
            const QChar c = pattern[i];
            if (c == u'\\') {
                const QChar next = at(i + 1);
                if (next == u'Q')
                    i = copyThrough(i, i + 2, u"\\E");
                else if ((next == u'p' || next == u'P') && at(i + 2) == u'{')
                    i = copyThrough(i, i + 3, u"}");
                else {
                    const qsizetype length = std::min<qsizetype>(n - i, next == u'c' ? 3 : 2); // \cX names one character
                    out += QStringView(pattern).mid(i, length);
                    i += length;
                }
                continue;
            }
            if (inClass) {
                if (c == u'[' && (at(i + 1) == u':' || at(i + 1) == u'.' || at(i + 1) == u'=')) {
                    const QChar kind[] = {at(i + 1), u']'};
                    i = copyThrough(i, i + 2, QStringView(kind, 2));
                    continue;
                }
                inClass = c != u']';
                out += c;
                ++i;
                continue;
            }
            if (c == u'[') {
                // A "]" at once (after a "^") stands for itself.
                qsizetype j = i + 1;
                if (at(j) == u'^')
                    ++j;
                if (at(j) == u']')
                    ++j;
                out += QStringView(pattern).mid(i, j - i);
                i = j;
                inClass = true;
                continue;
            }
            if (c == u'(' && (at(i + 1) == u'*' || (at(i + 1) == u'?' && (at(i + 2) == u'#' || at(i + 2) == u'C')))) {
                i = copyThrough(i, i + 1, u")"); // a verb, a comment, a callout
                continue;
            }
            if (c == u'(' && at(i + 1) == u'?' && at(i + 2) == u'^') {
                out += QStringView(pattern).mid(i, 3); // options reset: no anchor
                i += 3;
                continue;
            }
            if (c == u'^')
                out += u"(?<![^\\n\\r])";
            else if (c == u'$')
                out += u"(?![^\\n\\r])";
            else
                out += c;
            ++i;
        }
        return out;
    }

    static Code compiled(const QString &text, quint32 options)
    {
        int error = 0;
        PCRE2_SIZE at = 0;
        return Code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(text.size()), options, &error,
                                  &at, nullptr),
                    &pcre2_code_free);
    }

    Code code_;
    quint32 groups_ = 0;
};

using Compiled = std::shared_ptr<const CompiledPattern>;

// The patterns a thread compiled last, by their text and flags.
class KeptPatterns {
public:
    Compiled find(const QString &pattern, bool ignoreCase, bool multiline)
    {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->ignoreCase == ignoreCase && it->multiline == multiline && it->pattern == pattern) {
                std::rotate(it, it + 1, kept_.end()); // the most recently used last
                return kept_.back().compiled;
            }
        }
        return nullptr;
    }
    void keep(const QString &pattern, bool ignoreCase, bool multiline, Compiled compiled)
    {
        if (kept_.size() >= kKeptPatterns)
            kept_.erase(kept_.begin());
        kept_.push_back(Kept{pattern, ignoreCase, multiline, std::move(compiled)});
    }

private:
    struct Kept {
        QString pattern;
        bool ignoreCase;
        bool multiline;
        Compiled compiled;
    };
    std::vector<Kept> kept_;
};

// How far a search has come: its callout counts the places tried and draws on the budget.
struct Progress {
    StepBudget *budget = nullptr;
    quint64 places = 0;
    bool stopped = false; // the budget was spent or its time is up
};

int onPlaceTried(pcre2_callout_block *, void *data)
{
    auto &progress = *static_cast<Progress *>(data);
    if (++progress.places % kPlacesPerStep != 0 || !progress.budget)
        return 0;
    if (progress.budget->take(1) && progress.budget->inTime())
        return 0;
    progress.stopped = true;
    return PCRE2_ERROR_CALLOUT;
}

// What the searches of one thread share: the match context with the limits of the work and the
// callout, and the stack of compiled matching.
class Matcher {
public:
    Matcher() : context_(pcre2_match_context_create(nullptr)), stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr))
    {
        if (!context_)
            throw std::bad_alloc();
        pcre2_set_match_limit(context_, kMatchLimit);
        pcre2_set_depth_limit(context_, kMatchLimit);
        pcre2_set_heap_limit(context_, kHeapLimitKiB);
        if (stack_)
            pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~Matcher()
    {
        if (stack_)
            pcre2_jit_stack_free(stack_);
        pcre2_match_context_free(context_);
    }
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;

    pcre2_match_context *context(Progress &progress)
    {
        pcre2_set_callout(context_, &onPlaceTried, &progress);
        return context_;
    }

private:
    pcre2_match_context *context_;
    pcre2_jit_stack *stack_;
};

struct ThreadState {
    Matcher matcher;
    KeptPatterns kept;
};

ThreadState &threadState()
{
    thread_local ThreadState state;
    return state;
}

// A search that could not finish: the budget spent, or the work of one try past its limit.
[[noreturn]] void searchFailed(int code, const Progress &progress)
{
    if (progress.stopped)
        throw progress.budget->stopError();
    switch (code) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
        draw(progress.budget, kStepsPerLimitReached);
        throw RuntimeError(errc::OutOfStack, scodeOf(errc::OutOfStack),
                           QStringLiteral("%1: the pattern goes back too often on this text").arg(errorText(errc::OutOfStack)),
                           runtimeErrorSource());
    case PCRE2_ERROR_NOMEMORY: throw std::bad_alloc();
    default: {
        PCRE2_UCHAR text[256] = {};
        pcre2_get_error_message(code, text, std::size(text));
        throw RuntimeError(errc::InternalError, scodeOf(errc::InternalError),
                           QStringLiteral("Internal error: %1").arg(QString::fromUtf16(reinterpret_cast<const char16_t *>(text))),
                           runtimeErrorSource());
    }
    }
}

// The finds in the subject, left to right (the first only unless `all`), each handed to `found`
// with the start and end of the find and of its groups. After an empty find the search goes on
// one character later, as JavaScript's does.
template <class Found>
void search(const CompiledPattern &pattern, QStringView subject, bool all, StepBudget *budget, Found &&found)
{
    // PCRE2 reads well-formed UTF-16 only: a lone surrogate is read as U+FFFD, in a copy of the
    // same length, so that the places of the finds hold for the subject itself.
    QString wellFormed;
    QStringView text = subject;
    if (!subject.isValidUtf16()) {
        wellFormed = subject.toString();
        for (qsizetype i = 0; i < wellFormed.size(); ++i) {
            const QChar c = wellFormed[i];
            if (c.isHighSurrogate() && i + 1 < wellFormed.size() && wellFormed[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                wellFormed[i] = QChar::ReplacementCharacter;
        }
        text = wellFormed;
    }
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(pattern.code(), nullptr), &pcre2_match_data_free);
    if (!data)
        throw std::bad_alloc();
    Progress progress{budget};
    pcre2_match_context *context = threadState().matcher.context(progress);
    qsizetype offset = 0;
    while (offset <= text.size()) {
        const int code = pcre2_match(pattern.code(), reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(text.size()),
                                     PCRE2_SIZE(offset), PCRE2_NO_UTF_CHECK, data.get(), context);
        if (code == PCRE2_ERROR_NOMATCH)
            break;
        if (code < 0)
            searchFailed(code, progress);
        draw(budget, kStepsPerFind);
        const PCRE2_SIZE *at = pcre2_get_ovector_pointer(data.get());
        found(at);
        if (!all)
            break;
        const qsizetype end = qsizetype(at[1]);
        if (end > qsizetype(at[0]))
            offset = end;
        else
            offset = end + (end + 1 < text.size() && text[end].isHighSurrogate() && text[end + 1].isLowSurrogate() ? 2 : 1);
    }
}

// Adds to a text that Replace makes, within the limit of a text: a replacement that grows with
// its subject stops there instead of taking the memory first.
void append(QString &out, QStringView piece)
{
    checkTextLength(out.size() + piece.size());
    out += piece;
}

class RegExpObject final : public Dispatch, public std::enable_shared_from_this<RegExpObject> {
public:
    enum : DispId { Pattern = 1, IgnoreCase, Global, Multiline, Execute, Test, Replace };

    explicit RegExpObject(std::shared_ptr<StepBudget> budget) : budget_(std::move(budget)) {}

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
        QString subject, with;
        if (!textOf(args[0], subject) || (id == Replace && !replacementOf(args[1], with)))
            return DISP_E_TYPEMISMATCH;
        Variant value;
        try {
            draw(budget_.get(), 1);
            const CompiledPattern &pattern = compiled();
            if (id == Test)
                value = Variant(test(pattern, subject));
            else if (id == Execute)
                value = execute(pattern, subject);
            else
                value = Variant(replace(pattern, subject, with));
        } catch (const RuntimeError &e) {
            return raise(excep, e.error());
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

    // A Boolean replacement is written as its number, "-1" or "0", as VBScript's Replace writes it.
    static bool replacementOf(const Variant &v, QString &out)
    {
        const Variant value = v.deref();
        if (value.type() != VT_BOOL)
            return textOf(value, out);
        out = value.boolean() ? QStringLiteral("-1") : QStringLiteral("0");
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

    // The pattern with the flags as they are now: the object's own while they stay the same, one
    // the thread keeps, or compiled (and paid for) anew.
    const CompiledPattern &compiled()
    {
        if (compiled_ && compiledPattern_ == pattern_ && compiledIgnoreCase_ == ignoreCase_ && compiledMultiline_ == multiline_)
            return *compiled_;
        KeptPatterns &kept = threadState().kept;
        Compiled pattern = kept.find(pattern_, ignoreCase_, multiline_);
        if (!pattern) {
            pattern = CompiledPattern::compile(pattern_, ignoreCase_, multiline_, budget_.get());
            kept.keep(pattern_, ignoreCase_, multiline_, pattern);
        }
        compiled_ = std::move(pattern);
        compiledPattern_ = pattern_;
        compiledIgnoreCase_ = ignoreCase_;
        compiledMultiline_ = multiline_;
        return *compiled_;
    }

    bool test(const CompiledPattern &pattern, const QString &subject)
    {
        bool found = false;
        search(pattern, subject, false, budget_.get(), [&](const PCRE2_SIZE *) { found = true; });
        return found;
    }

    Variant execute(const CompiledPattern &pattern, const QString &subject)
    {
        auto finds = std::make_shared<Finds>(subject, pattern.groups(), budget_);
        search(pattern, subject, global_, budget_.get(), [&](const PCRE2_SIZE *at) { finds->add(at); });
        return Variant(DispatchPtr(std::make_shared<MatchList>(std::move(finds))));
    }

    QString replace(const CompiledPattern &pattern, const QString &subject, const QString &with)
    {
        QString out;
        qsizetype last = 0;
        search(pattern, subject, global_, budget_.get(), [&](const PCRE2_SIZE *at) {
            append(out, QStringView(subject).mid(last, qsizetype(at[0]) - last));
            expand(out, with, at, subject, pattern.groups());
            last = qsizetype(at[1]);
        });
        append(out, QStringView(subject).mid(last));
        return out;
    }

    // The replacement text of one find, added to `out`: $1..$99 its groups, $& the find, $` and $'
    // the text before and after it, $$ a dollar sign; any other "$" stands for itself.
    static void expand(QString &out, const QString &with, const PCRE2_SIZE *at, QStringView subject, int groups)
    {
        const auto part = [&](int group) {
            const PCRE2_SIZE start = at[2 * group], end = at[2 * group + 1];
            return start == PCRE2_UNSET ? QStringView() : subject.mid(qsizetype(start), qsizetype(end - start));
        };
        for (qsizetype i = 0; i < with.size(); ++i) {
            const QChar c = with[i];
            if (c != u'$' || i + 1 >= with.size()) {
                append(out, QStringView(&c, 1));
                continue;
            }
            const QChar next = with[i + 1];
            if (next == u'$') {
                append(out, u"$");
            } else if (next == u'&') {
                append(out, part(0));
            } else if (next == u'`') {
                append(out, subject.left(qsizetype(at[0])));
            } else if (next == u'\'') {
                append(out, subject.mid(qsizetype(at[1])));
            } else if (next.isDigit() && next != u'0' && next.digitValue() <= groups) {
                int n = next.digitValue();
                if (i + 2 < with.size() && with[i + 2].isDigit() && n * 10 + with[i + 2].digitValue() <= groups) {
                    n = n * 10 + with[i + 2].digitValue();
                    ++i;
                }
                append(out, part(n));
            } else {
                append(out, QStringView(&c, 1));
                continue;
            }
            ++i;
        }
    }

    std::shared_ptr<StepBudget> budget_;
    QString pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiline_ = false;
    // The pattern compiled last, with the text and flags it was compiled for.
    Compiled compiled_;
    QString compiledPattern_;
    bool compiledIgnoreCase_ = false;
    bool compiledMultiline_ = false;
};

} // namespace

DispatchPtr newRegExp(std::shared_ptr<StepBudget> budget) { return std::make_shared<RegExpObject>(std::move(budget)); }

} // namespace script
