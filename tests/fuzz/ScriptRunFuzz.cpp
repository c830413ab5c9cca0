// libFuzzer target: any text is parsed and, when it parses, run, with the named item "Sheet" (an
// object that answers every member by handing back its first argument, and writes its by-reference
// arguments) and MsgBox and InputBox answered. A budget of steps and time ends endless code, as it
// ends the code of a report from an address. Nothing a script does may crash, hang, overflow the stack or
// take the memory of the process.
#include "platform/script/Engine.h"
#include "platform/ui/Ui.h"

#include <QColor>
#include <QFont>

#include <cstddef>
#include <cstdint>

namespace {

// Every name is a member of the sheet: a call gives back its first argument (Empty without one)
// and sets a by-reference argument to the member's id.
class Sheet final : public com::Dispatch, public std::enable_shared_from_this<Sheet> {
public:
    std::shared_ptr<void> queryInterface(const com::Iid &iid) override
    {
        return iid == com::Dispatch::iid() ? com::interfaceOf<com::Dispatch>(shared_from_this()) : nullptr;
    }
    com::HResult idOfName(const QString &name, com::DispId &id) override
    {
        id = com::DispId(qHash(name.toLower()) & 0xFFFF) + 1;
        return com::S_OK;
    }
    com::HResult invoke(com::DispId id, quint16, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *) override
    {
        for (const com::Variant &a : args)
            if (a.isByRef())
                const_cast<com::Variant &>(a).assign(com::Variant(qint32(id)));
        if (result)
            *result = args.empty() ? com::Variant() : args.front().deref();
        return com::S_OK;
    }
};

class Site final : public script::ScriptSite {
public:
    com::HResult itemInfo(const QString &name, bool wantObject, bool, script::ItemInfo &info) override
    {
        if (name.compare(QLatin1String("Sheet"), Qt::CaseInsensitive) != 0)
            return com::TYPE_E_ELEMENTNOTFOUND;
        if (wantObject)
            info.object = sheet;
        return com::S_OK;
    }
    void onScriptError(const script::ScriptError &) override {}

    std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>();
};

// A user who answers every box: the first button, and "12" in every input box but each third.
class User final : public ui::Responder {
public:
    ui::Button message(QWidget *, const ui::Message &m) override { return ui::buttonsOf(m.buttons).front(); }
    std::optional<QString> input(QWidget *, const ui::Input &) override
    {
        return ++inputs_ % 3 == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("12"));
    }
    int runModal(QDialog *) override { return 0; }
    QString file(QWidget *, const ui::FileRequest &) override { return {}; }
    bool print(QWidget *, QPrinter *) override { return false; }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(QWidget *, const QColor &) override { return std::nullopt; }

private:
    int inputs_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static User user;
    static const bool answered = (ui::setResponder(&user), true);
    (void)answered;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Site site;
    script::Engine engine(site);
    // A second of the processor, well within the fuzzer's time for one input.
    engine.setStepBudget(std::make_shared<script::StepBudget>(20000, std::chrono::milliseconds(1000)));
    engine.addNamedItem(QStringLiteral("Sheet"), script::ItemVisible | script::ItemIsSource);
    engine.parseScriptText(text);
    engine.setState(script::ScriptState::Started);
    engine.setState(script::ScriptState::Connected);
    return 0;
}
