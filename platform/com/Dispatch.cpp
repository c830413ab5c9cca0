/*
 * Turns a failed late-bound call into a com::Exception carrying the member's own code and text,
 * looking the member up by name first when it is called by name.
 */
#include "platform/com/Dispatch.h"

#include "platform/com/TypeInfo.h"

namespace com {

const Iid &Dispatch::iid()
{
    static const Iid id(0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
    return id;
}

const Iid &EnumVariant::iid()
{
    static const Iid id(0x00020404, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
    return id;
}

QString invokeErrorText(HResult hr, const ExcepInfo &excep)
{
    // The order is: the member's description, else the text of its code, else the call's code with
    // the 1-based argument, e.g. argError 0 gives "... (argument 1)".
    if (hr == DISP_E_EXCEPTION && !excep.description.isEmpty())
        return excep.description;
    if (hr == DISP_E_EXCEPTION)
        return hresultText(excep.scode);
    if (excep.argError >= 0)
        return QStringLiteral("%1 (argument %2)").arg(hresultText(hr)).arg(excep.argError + 1);
    return hresultText(hr);
}

Variant invokeById(const DispatchPtr &object, DispId id, quint16 flags, std::span<const Variant> args)
{
    if (!object)
        throw Exception(E_POINTER, QStringLiteral("call on Nothing"));
    Variant result;
    ExcepInfo excep;
    const HResult hr = object->invoke(id, flags, args, &result, &excep);
    if (failed(hr))
        throw Exception(hr == DISP_E_EXCEPTION && failed(excep.scode) ? excep.scode : hr, invokeErrorText(hr, excep),
                        excep.source);
    return result;
}

Variant invokeByName(const DispatchPtr &object, const QString &name, quint16 flags, std::span<const Variant> args)
{
    if (!object)
        throw Exception(E_POINTER, QStringLiteral("call of %1 on Nothing").arg(name));
    DispId id = DISPID_UNKNOWN;
    const HResult hr = object->idOfName(name, id);
    if (failed(hr))
        throw Exception(hr, QStringLiteral("%1: %2").arg(name, hresultText(hr)));
    try {
        return invokeById(object, id, flags, args);
    } catch (const Exception &e) {
        // Prefixes the member name, so a failing Caption call reads "Caption: <text>".
        throw Exception(e.code(), QStringLiteral("%1: %2").arg(name, e.description()), e.source());
    }
}

} // namespace com
