// The object layer that the report control and its hosts (and the script interpreter) share, in one
// include. What each class is for:
//   Variant            the value of every argument, result and property; COM's coercions; by-reference
//                      slots (Variant::ref) through which a member writes the caller's variable
//   Unknown            an object that answers for its interfaces by id (com::query<I>)
//   Dispatch           members called late-bound: idOfName (case-insensitive) and invoke by dispatch
//                      id (method, property get, put); DISP_E_MEMBERNOTFOUND and friends
//   InterfaceInfo      the member table of an interface: ids, names, kinds, parameter and result
//                      types, built from rows written as documentation writes them
//   DispatchTable      a member table bound to C++ functions: argument conversion, write-back of
//                      by-reference slots, errors as codes; unbound members answer through one callback
//                      or are not found
//   ExcepInfo, Exception  a member's error as a value at the boundary, and as an exception inside
//   EventSource        the connection point an object fires its events through (many sinks, guarded)
//   EventSink          a sink for C++ hosts: one handler per event name
//   Font               the font object (IFontDisp) of font properties
//   ClassFactory       makes objects of a class; the Dll* entry points of a library that serves classes
//   Registry           the per-user file of class ids, ProgIDs, libraries, type libraries, categories
//   createInstance     an object by ProgID or class id (loads the registered library)
//   registerServer     runs a library's self-registration
//   PropertyBag        saved properties in this system's versioned format; PropertyExchange loads,
//                      saves and resets them in one pass
//   ClientSite, OleObject, PersistPropertyBag, PropertyPage  embedding a control in a container
#pragma once

#include "platform/com/Activation.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Font.h"
#include "platform/com/HResult.h"
#include "platform/com/Ole.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Registry.h"
#include "platform/com/TypeInfo.h"
#include "platform/com/Variant.h"
