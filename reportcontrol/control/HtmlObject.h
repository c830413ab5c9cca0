// "ToHtml.Html": the HTML writer of the report grid as a small automation object. Its members
// (by position: 1 ToHtmlFile, 2 ToHtmlString) write the page of the table it was made for. An
// object made by its class factory has no table and no member gives it one: it writes nothing and
// answers FALSE and an empty text.
#pragma once

#include "platform/com/Dispatch.h"

#include <QUuid>

#include <atomic>
#include <memory>

namespace vorlyn {

class CellTable;

inline const QUuid kHtmlClsid{0xCF6878E4, 0xCA03, 0x4B4F, 0x94, 0x78, 0x61, 0xB4, 0x46, 0x34, 0x60, 0xB7};
inline const QString kHtmlProgId = QStringLiteral("ToHtml.Html");

class CHtml final : public com::Dispatch, public std::enable_shared_from_this<CHtml> {
public:
    explicit CHtml(const CellTable *grid = nullptr);
    ~CHtml() override;

    // The first argument is not used.
    bool ToHtmlFile(const QString &unused, const QString &fileName) const;
    QString ToHtmlString(const QString &unused) const;

    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    com::HResult idOfName(const QString &name, com::DispId &id) override;
    com::HResult invoke(com::DispId id, quint16 flags, std::span<const com::Variant> args, com::Variant *result,
                        com::ExcepInfo *excep) override;

    // Objects alive: the module stays loaded while any is.
    static int liveCount() { return live_; }

private:
    const CellTable *grid_;
    static inline std::atomic<int> live_{0};
};

} // namespace vorlyn
