/*
 * Key filters work on codes. An ASCII character is its byte. A two-byte GBK character is that byte
 * pair read as a signed 16-bit number, so its code is negative. Each filter maps a code to itself,
 * to another code, or to 0 to swallow it. KeyFilter runs its filter over every character of typed
 * keys, input-method commits and pastes. When the result differs, it sends the changed text to the
 * box instead and swallows the original.
 */
#include "shared/KeyFilters.h"

#include "platform/text/Gbk.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <cstdint>

namespace helpers {

int NumericKeyFilter(int key)
{
    if ((key >= '0' && key <= '9') || key == '-' || key == '.' || key == KeyEnter || key == KeyBackspace)
        return key;
    return 0;
}

int DateKeyFilter(int key)
{
    // The keys 1 . 5 therefore give 1-5.
    if (key == '*' || key == '.')
        key = '-';
    if ((key >= '0' && key <= '9') || key == '/' || key == '-' || key == KeyEnter || key == KeyBackspace)
        return key;
    return 0;
}

int QuoteKeyFilter(int key) { return key == '\'' || key == '"' ? 0 : key; }

// 32 is the ASCII distance from 'a' to 'A', so 'q' (113) gives 'Q' (81).
int UpperKeyFilter(int key) { return key >= 'a' && key <= 'z' ? key - 32 : key; }

int DigitKeyFilter(int key)
{
    if ((key >= '0' && key <= '9') || key == KeyEnter || key == KeyBackspace)
        return key;
    return 0;
}

int LetterKeyFilter(int key)
{
    key = UpperKeyFilter(key);
    if ((key >= 'A' && key <= 'Z') || key == KeyEnter || key == KeyBackspace)
        return key;
    return 0;
}

int CodeKeyFilter(int key)
{
    key = UpperKeyFilter(key);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == KeyEnter || key == KeyBackspace)
        return key;
    return 0;
}

// The blank is swallowed first, then quotes, then lower case, so "a b'" gives "AB".
int LookupKeyFilter(int key)
{
    if (key == ' ')
        return 0;
    return UpperKeyFilter(QuoteKeyFilter(key));
}

int BlankKeyFilter(int key) { return key == ' ' ? 0 : key; }

int KeyCode(const QString &character)
{
    const QByteArray bytes = text::toGbk(character);
    if (bytes.size() == 2)
        return std::int16_t((std::uint8_t(bytes[0]) << 8) | std::uint8_t(bytes[1]));
    // Any other length gives the first byte, and empty text gives 0.
    return bytes.isEmpty() ? 0 : std::uint8_t(bytes[0]);
}

QString KeyText(int key)
{
    // Code 0 never reaches here as text, so a swallowed key gives empty text.
    if (key > 0 && key < 0x80)
        return QString(QChar(key));
    if (key >= 0x80 && key < 0x100)
        return text::fromGbk(QByteArray(1, char(key)));
    // The inverse of KeyCode: the 16-bit pattern splits back into lead and trail byte.
    if (key < 0 && key >= -0x8000) {
        const auto v = std::uint16_t(key);
        QByteArray bytes(2, '\0');
        bytes[0] = char(v >> 8);
        bytes[1] = char(v & 0xFF);
        return text::fromGbk(bytes);
    }
    return {};
}

KeyFilter *KeyFilter::install(QLineEdit *box, Kind kind)
{
    auto *filter = new KeyFilter(kind, box);
    box->installEventFilter(filter);
    // Text dropped from elsewhere would pass unfiltered; the shop's text boxes never took drops.
    box->setAcceptDrops(false);
    return filter;
}

KeyFilter::KeyFilter(Kind kind, QObject *parent) : QObject(parent), kind_(kind) {}

int KeyFilter::apply(int key) const
{
    switch (kind_) {
    case Numeric: return NumericKeyFilter(key);
    case Date: return DateKeyFilter(key);
    case Quote: return QuoteKeyFilter(key);
    case Upper: return UpperKeyFilter(key);
    case Digits: return DigitKeyFilter(key);
    case Letters: return LetterKeyFilter(key);
    case Code: return CodeKeyFilter(key);
    case Lookup: return LookupKeyFilter(key);
    case NoBlank: return BlankKeyFilter(key);
    }
    // Reached only for a value outside the enumeration, which passes unchanged.
    return key;
}

QString KeyFilter::filtered(const QString &typed) const
{
    QString result;
    for (qsizetype i = 0; i < typed.size();) {
        // A surrogate pair is filtered as one character, not as two halves.
        const qsizetype len = typed.at(i).isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
        const QString character = typed.mid(i, len);
        const int code = KeyCode(character);
        const int passed = apply(code);
        // A kept code copies the typed character itself, so only changed codes are rebuilt through
        // KeyText.
        if (passed == code)
            result += character;
        else if (passed != 0)
            result += KeyText(passed);
        i += len;
    }
    return result;
}

bool KeyFilter::paste(QLineEdit *box, int mode) const
{
    if (box->isReadOnly())
        return false;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Mode(mode));
    const QString passed = filtered(text);
    if (passed == text)
        return false; // the box pastes it as it would
    // A paste whose every character is swallowed changes nothing, as those keys typed would not.
    if (!passed.isEmpty()) {
        // A middle-click paste inserts at the cursor, so any selection is dropped first rather
        // than replaced.
        if (mode == QClipboard::Selection)
            box->deselect();
        box->insert(passed);
    }
    return true;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tested before the modifier check, because Ctrl+V carries Ctrl.
        if (box && key->matches(QKeySequence::Paste))
            return paste(box, QClipboard::Clipboard);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Backspace) {
            const int code = key->key() == Qt::Key_Backspace ? KeyBackspace : KeyEnter;
            return apply(code) != code; // no filter changes these two; a swallowed one goes no further
        }
        const QString typed = key->text();
        // Keys with no text or a control character, such as Tab, Escape or Delete, go to the box
        // unfiltered.
        if (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7F)
            return false;
        const QString passed = filtered(typed);
        if (passed == typed)
            return false;
        if (!passed.isEmpty()) {
            // The resent event passes through this filter again. Every filter leaves its own
            // output unchanged, so that event reaches the box. Its key is the first character in
            // upper case when it is ASCII, and Qt::Key_unknown otherwise.
            const char16_t first = passed.at(0).toUpper().unicode();
            QKeyEvent changed(QEvent::KeyPress, first < 0x80 ? int(first) : int(Qt::Key_unknown),
                              key->modifiers(), passed, key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(watched, &changed);
        }
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString committed = input->commitString();
        const QString passed = filtered(committed);
        if (passed == committed)
            return false;
        // Keeps the preedit text and attributes and replaces only the committed text. This event
        // also comes back through the filter.
        QInputMethodEvent changed(input->preeditString(), input->attributes());
        changed.setCommitString(passed, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(watched, &changed);
        return true;
    }
    if (box && event->type() == QEvent::ContextMenu) {
        // The box's own menu, with its paste going through the filter.
        QMenu *menu = box->createStandardContextMenu();
        for (QAction *action : menu->actions()) {
            // The paste entry is the one connected to the box's paste (Qt connects it by name or by
            // member, depending on its version); its caption may be translated.
            const bool pastes = disconnect(action, &QAction::triggered, box, &QLineEdit::paste)
                                || disconnect(action, SIGNAL(triggered()), box, SLOT(paste()));
            // Only the paste entry is rewired; the other entries keep the box's own slots.
            if (pastes)
                connect(action, &QAction::triggered, box, [this, box] {
                    // When filtering leaves the clipboard text as it is, the box's own paste runs.
                    if (!paste(box, QClipboard::Clipboard))
                        box->paste();
                });
        }
        // Deleted once closed, so each right-click builds its own menu and frees it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (box && event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
        && QGuiApplication::clipboard()->supportsSelection())
        return paste(box, QClipboard::Selection); // the X11 selection, pasted by the middle button
    return false;
}

} // namespace helpers
