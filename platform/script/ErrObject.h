// ErrObject: the script's `Err` object (Number, Description, Source, HelpFile, HelpContext, Clear,
// Raise), a dispatch object like any other so that scripts can pass it around.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/script/Errors.h"

#include <optional>

namespace script {

class ErrObject final : public com::Dispatch, public std::enable_shared_from_this<ErrObject> {
public:
    void set(const ScriptError &error);
    void clear();
    qint32 number() const { return number_; }

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;

private:
    com::HResult raise(std::span<const com::Variant> args, com::ExcepInfo *excep);

    qint32 number_ = 0;
    QString description_;
    QString source_;
    QString helpFile_;
    qint32 helpContext_ = 0;
    // What the last Err.Raise raised, until the error reaches Err: the call's failure carries no
    // help file or topic.
    struct Raised {
        com::HResult scode = 0;
        QString source;
        QString description;
        QString helpFile;
        qint32 helpContext = 0;
    };
    std::optional<Raised> raised_;
};

} // namespace script
