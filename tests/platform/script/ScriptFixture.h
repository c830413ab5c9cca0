// What the script tests share: a site that records the errors it is shown, a "Out" object whose
// Print writes each value with its type, and a small sheet object with cells, by-reference
// members, a default member and events, as the report control offers them to scripts.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/script/Engine.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

#include <memory>
#include <ostream>
#include <vector>

// Readable test output for texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace script_test {

// Out.Print v: records "Type:text" ("Double:2", "String:ab", "Null:Null").
class Out final : public com::Dispatch, public std::enable_shared_from_this<Out> {
public:
    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;

    QStringList lines;
};

// A sheet of cells named "A1", "B3": SetCell, GetCell, ChToRowCol (by-reference results), Count
// (read-only), Caption (the default member), Fail (raises an error), Touch (fires OnExitEdit
// with a by-reference flag), Poke (fires OnKeyDown) and Keep (holds a value for the host, as a
// control holds what a script hands it); For Each walks the cells' texts.
class Sheet final : public com::Dispatch,
                    public com::ConnectionPointContainer,
                    public com::ProvideClassInfo,
                    public std::enable_shared_from_this<Sheet> {
public:
    static const com::InterfaceInfo &members();
    static const com::InterfaceInfo &events();
    static const com::CoClassInfo &coclass();

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;
    const com::InterfaceInfo *typeInfo() const override { return &members(); }
    std::shared_ptr<com::ConnectionPoint> findConnectionPoint(const com::Iid &iid) override;
    const com::CoClassInfo &classInfo() const override { return coclass(); }

    bool SetCell(qint16 row, qint16 col, const QString &text);
    QString GetCell(qint16 row, qint16 col);
    bool ChToRowCol(const QString &name, qint16 &row, qint16 &col);
    qint32 GetCount() { return qint32(cells.size()); }
    QString GetCaption() { return caption; }
    void SetCaption(const QString &text) { caption = text; }
    void Fail() { throw com::Exception(com::E_ACCESSDENIED, QStringLiteral("the sheet is locked"), QStringLiteral("Sheet")); }
    // Fires OnExitEdit(row, col, text, bMoveNextCell) and returns the flag the sinks left.
    bool Touch(qint16 row, qint16 col);
    // Fires OnKeyDown(nChar, bDispose) and returns the flag the sinks left.
    bool Poke(qint16 key);
    void Keep(const com::Variant &value) { kept = value.deref(); }

    QHash<QString, QString> cells; // "row,col" -> text
    std::function<void()> whenSet; // runs inside SetCell, as a host's member may call back
    QString caption = QStringLiteral("Sheet1");
    com::Variant kept;
    std::shared_ptr<com::EventSource> source = std::make_shared<com::EventSource>(events().iid());
    com::HResult lastFire = com::S_OK;
};

// A site with the items "Out" (visible), "Sheet" (visible, a source of events) and "Scripter" (a
// second sheet whose members are global names), recording every error it is shown.
class Site final : public script::ScriptSite {
public:
    com::HResult itemInfo(const QString &name, bool wantObject, bool wantClassInfo, script::ItemInfo &info) override;
    void onScriptError(const script::ScriptError &error) override { errors.push_back(error); }
    void onEnterScript() override { deepest = std::max(deepest, ++depth); }
    void onLeaveScript() override { --depth; }
    bool mayCreateObjects() override { return mayCreate; }

    int depth = 0;   // script code running now, nested calls counted
    int deepest = 0;
    bool mayCreate = false; // what mayCreateObjects answers
    std::shared_ptr<Out> out = std::make_shared<Out>();
    std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>();
    std::shared_ptr<Sheet> scripter = std::make_shared<Sheet>();
    std::vector<script::ScriptError> errors;
};

// An engine with the three items, started and connected, that has run `code`.
struct ScriptRun {
    explicit ScriptRun(const QString &code);
    Site site;
    script::Engine engine{site};
    // Out's lines joined by "|".
    QString output() const { return site.out->lines.join(u'|'); }
};

} // namespace script_test
