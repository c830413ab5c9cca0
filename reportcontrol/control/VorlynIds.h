// The identities of the report control's classes and interfaces, its ProgIDs and its type library.
// Hosts create the control by these and bind to it late, so they never change. The control's ProgID
// and dispatch ids, which hosts include, are in reportcontrol/interface/VorlynDispIds.h.
#pragma once

#include "reportcontrol/interface/VorlynDispIds.h"

#include <QString>
#include <QUuid>

namespace vorlyn::ids {

// The type library VORLYNLib, version 3.3.
inline const QUuid kTypeLib{0x7FE1EF9D, 0x8A4E, 0x4FCC, 0x92, 0xF0, 0x32, 0x33, 0x25, 0x02, 0x8F, 0x8A};
inline const QString kTypeLibVersion = QStringLiteral("3.3");
inline const QString kTypeLibHelpString = QStringLiteral("Vorlyn ActiveX Control module");
inline const QString kTypeLibHelpFile = QStringLiteral("vorlyn.hlp");

// The control.
inline const QUuid kVorlynClsid{0x20423C49, 0x2276, 0x43D5, 0xBC, 0x6D, 0x53, 0x82, 0x9C, 0x41, 0xAE, 0xAD};
inline const QString kVorlynTypeName = QStringLiteral("Vorlyn Control");
inline const QUuid kDVorlyn{0xDCEE00FB, 0x0112, 0x480E, 0xBE, 0x72, 0xC2, 0x22, 0x79, 0xE9, 0x18, 0x53};
inline const QUuid kDVorlynEvents{0xBEED7A1B, 0xBC0A, 0x4076, 0x8F, 0xA3, 0x17, 0xE0, 0x67, 0xB6, 0x28, 0x3F};
// The dispatch id the control reports for itself; no type library describes it.
inline const QUuid kReportedDispatch{0x7E1D12D7, 0x11C3, 0x4C8C, 0x8D, 0x00, 0x12, 0xE4, 0xCD, 0xAD, 0x76, 0xC7};

// The second automation object.
inline const QUuid kLatrixClsid{0x2BC41DB7, 0x422F, 0x11D0, 0xA1, 0xA9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline const QUuid kLatrixDispatch{0x2F931973, 0x789C, 0x47AF, 0xBE, 0xF3, 0x74, 0x90, 0x28, 0xAA, 0xE4, 0xBE};
inline const QUuid kLatrixEvents{0x2BC41DB6, 0x422F, 0x11D0, 0xA1, 0xA9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The dispatch id of the second object's base class, answered besides its own.
inline const QUuid kLatrixBaseDispatch{0x2BC41DC1, 0x422F, 0x11D0, 0xA1, 0xA9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The property page.
inline const QUuid kPropPageClsid{0x3EA2501F, 0x4BC6, 0x4949, 0xA7, 0xAE, 0x88, 0x1F, 0xAE, 0xC4, 0xBA, 0x58};
inline const QString kPropPageProgId = QStringLiteral("VORLYN.VorlynPropPage.1");
inline const QString kPropPageTypeName = QStringLiteral("Vorlyn Property Page");
inline const QString kPropPageCaption = QStringLiteral("General");

// Component categories the control implements.
inline const QUuid kCatSafeForScripting{0x7DD95801, 0x9882, 0x11CF, 0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4};
inline const QUuid kCatSafeForInitializing{0x7DD95802, 0x9882, 0x11CF, 0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4};

} // namespace vorlyn::ids
