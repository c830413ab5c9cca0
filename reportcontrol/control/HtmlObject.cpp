/*
 * Exposes the grid's HTML export as an automation object. ToHtmlFile and ToHtmlString act only
 * when the object holds a table; otherwise they answer false or an empty string. idOfName maps the
 * two names to ids 1 and 2. invoke checks the call kind and the argument count, converts each
 * argument to text, and passes it to the matching member.
 */
#include "reportcontrol/control/HtmlObject.h"

#include "reportcontrol/grid/model/HtmlExport.h"

#include "platform/text/Gbk.h"

namespace vorlyn {

// Every object made raises the shared count that liveCount reports, and the destructor lowers it,
// so the count follows the objects alive however they were made.
CHtml::CHtml(const CellTable *grid) : grid_(grid) { ++live_; }
CHtml::~CHtml() { --live_; }

bool CHtml::ToHtmlFile(const QString &, const QString &fileName) const
{
    return grid_ && WriteHtmlFile(*grid_, fileName);
}

// HtmlPage gives the page as GBK-encoded bytes, which are turned into a QString; with no table the
// answer is an empty string.
QString CHtml::ToHtmlString(const QString &) const { return grid_ ? text::fromGbk(HtmlPage(*grid_)) : QString(); }

std::shared_ptr<void> CHtml::queryInterface(const com::Iid &iid)
{
    if (iid == com::Dispatch::iid())
        return com::interfaceOf<com::Dispatch>(shared_from_this());
    return nullptr;
}

com::HResult CHtml::idOfName(const QString &name, com::DispId &id)
{
    // Names match whatever their case, so "tohtmlstring" also gets id 2.
    if (name.compare(QLatin1String("ToHtmlFile"), Qt::CaseInsensitive) == 0)
        id = 1;
    else if (name.compare(QLatin1String("ToHtmlString"), Qt::CaseInsensitive) == 0)
        id = 2;
    else
        return com::DISP_E_UNKNOWNNAME;
    return com::S_OK;
}

com::HResult CHtml::invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                           com::ExcepInfo *)
{
    // Only method calls are served; a property get or put on either id, or any other id, answers
    // DISP_E_MEMBERNOTFOUND.
    if (!(flags & com::DISPATCH_METHOD) || (id != 1 && id != 2))
        return com::DISP_E_MEMBERNOTFOUND;
    // ToHtmlFile takes two arguments and ToHtmlString one. For example, id 1 with three arguments
    // answers DISP_E_BADPARAMCOUNT before any argument is converted.
    const size_t wanted = id == 1 ? 2 : 1;
    if (args.size() != wanted)
        return com::DISP_E_BADPARAMCOUNT;
    QString texts[2];
    for (size_t i = 0; i < wanted; ++i) {
        com::Variant text;
        // Each argument must convert to a string; the first that does not stops the call with
        // DISP_E_TYPEMISMATCH.
        if (com::failed(args[i].changeType(com::VT_BSTR, text)))
            return com::DISP_E_TYPEMISMATCH;
        texts[i] = text.bstr();
    }
    com::Variant answer = id == 1 ? com::Variant(ToHtmlFile(texts[0], texts[1])) : com::Variant(ToHtmlString(texts[0]));
    // The caller may pass no result slot; the member still runs and the call still succeeds.
    if (result)
        *result = std::move(answer);
    return com::S_OK;
}

} // namespace vorlyn
