// The report control's own small XML reader: indexes a whole document in one pass into a table of
// element positions and walks it with a cursor of parent, current element and child. Reads element
// names and texts only. Texts are GBK bytes: a double-byte character is one unit, so its trail
// byte is never taken for a delimiter.
#pragma once

#include <QByteArray>

#include <vector>

namespace vorlyn {

class CXmlDoc {
public:
    CXmlDoc() = default;
    virtual ~CXmlDoc() = default;

    // Indexes the text (up to its first zero byte). True when one top-level element was parsed
    // without error; text after it is never looked at. Resets the cursor either way.
    bool LoadDocument(const QByteArray &text);
    bool LoadDocument(const char *text); // null reads as ""

    // The next element at the cursor's level whose name matches (any element for an empty name):
    // after the current element, or from the parent's first child when there is none.
    bool FindRootElement(const QByteArray &name = {});
    // The next child of the current element whose name matches; with no current element it first
    // finds the first top-level one.
    bool FindElement(const QByteArray &name = {});
    // Makes the current child the current element (its children the next to find).
    bool EnterElement();
    // Returns to the parent level, the element left becoming the current child.
    bool LeaveElement();
    // Name and text of the current child: "" when there is none. An element with children, or an
    // empty one, has the text "". A text made of a CDATA section is its bytes as they stand;
    // otherwise &lt; &amp; &gt; &apos; &quot; are decoded and every other "&" stays.
    QByteArray GetElementName() const;
    QByteArray GetElementText() const;

    // The last parse error; empty after a document that parsed.
    QByteArray error() const { return error_; }
    // Elements indexed by the last load (the virtual root not counted).
    int elementCount() const { return int(nextFree_) - 1; }

    // Elements nested deeper than this end the parse with an error, so that a hostile document
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 512;

private:
    struct ElementPosition {
        int startLeft = 0;  // "<" of the start tag
        int startRight = 0; // ">" of the start tag
        int endLeft = 0;    // "<" of the end tag; the slash of an empty element
        int endRight = 0;   // ">" of the end tag; startRight for an empty element
        int reserved = 0;
        int parent = 0;
        int firstChild = 0;
        int nextSibling = 0;
        bool isEmpty() const { return startRight == endRight; }
    };
    struct Token {
        int left = 0;
        int right = -1; // inclusive; right < left for an empty quoted text
        int next = 0;
        bool quoted = false;
    };

    int parseElement(int parent, int depth);
    int skipNode(Token &token) const;
    bool findToken(Token &token) const;
    bool findByte(int &pos, char c) const;
    int findText(int from, const char *pattern) const;
    int charLength(int pos) const;
    bool tokenMatches(const Token &token, const QByteArray &name) const;
    bool nameMatches(int pos, const QByteArray &name) const;
    QByteArray tokenText(const Token &token) const;
    QByteArray nameOf(int pos) const;
    QByteArray textOf(int pos) const;
    QByteArray decodedText(int left, int right) const;
    int takeFreePosition();
    int fail(const QByteArray &message);
    void resetCursor();
    bool validIndex(int pos) const { return pos > 0 && pos < int(nextFree_); }

    QByteArray doc_;
    QByteArray error_;
    std::vector<ElementPosition> positions_;
    unsigned parent_ = 0;
    unsigned current_ = 0;
    unsigned child_ = 0;
    unsigned nextFree_ = 1;
    unsigned nodeType_ = 0;
};

} // namespace vorlyn
