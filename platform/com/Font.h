// Font: the font object of automation (IFontDisp) with its standard properties, as a control hands
// it out for a font property; the owner hears of every change.
#pragma once

#include "platform/com/DispatchTable.h"

#include <QString>

#include <functional>

namespace com {

struct FontDesc {
    QString name;
    Cy size;              // points, in ten-thousandths
    qint16 weight = 400;  // 400 normal, 700 bold
    qint16 charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    friend bool operator==(const FontDesc &, const FontDesc &) = default;
};

class Font final : public Dispatch, public std::enable_shared_from_this<Font> {
public:
    static const Iid &iid(); // IFontDisp
    static const InterfaceInfo &interfaceInfo();

    explicit Font(FontDesc desc = {});

    const FontDesc &desc() const { return desc_; }
    // Sets every property at once; the owner hears of it like a change made through dispatch.
    void setDesc(const FontDesc &desc);
    // Called after each change with the member's dispatch id (DISPID_UNKNOWN for setDesc).
    void onChanged(std::function<void(DispId)> handler) { changed_ = std::move(handler); }

    std::shared_ptr<void> queryInterface(const Iid &iid) override;
    HResult idOfName(const QString &name, DispId &id) override;
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result,
                   ExcepInfo *excep) override;
    const InterfaceInfo *typeInfo() const override { return &interfaceInfo(); }

    // The members, by their standard dispatch ids (Name 0, Size 2, Bold 3, Italic 4, Underline 5,
    // Strikethrough 6, Weight 7, Charset 8).
    QString GetName() const { return desc_.name; }
    void SetName(const QString &name);
    Cy GetSize() const { return desc_.size; }
    void SetSize(Cy size);
    bool GetBold() const { return desc_.weight >= 700; }
    void SetBold(bool bold);
    bool GetItalic() const { return desc_.italic; }
    void SetItalic(bool on);
    bool GetUnderline() const { return desc_.underline; }
    void SetUnderline(bool on);
    bool GetStrikethrough() const { return desc_.strikethrough; }
    void SetStrikethrough(bool on);
    qint16 GetWeight() const { return desc_.weight; }
    void SetWeight(qint16 weight);
    qint16 GetCharset() const { return desc_.charset; }
    void SetCharset(qint16 charset);

private:
    template <class T>
    void set(T &field, T value, DispId id);
    void changed(DispId id);

    FontDesc desc_;
    std::function<void(DispId)> changed_;
};

} // namespace com
