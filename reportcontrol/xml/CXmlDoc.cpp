/*
 * Indexes a GBK XML text into a flat table of element positions and walks that table with a cursor
 * of three indexes. LoadDocument sizes the table and calls parseElement once for the top element;
 * parseElement recurses for children and links each entry by parent, firstChild and nextSibling
 * indexes. Entry 0 is a virtual root whose endLeft serves as the scan offset for the top level.
 * findToken, findByte and findText all step by charLength, so a GBK trail byte is never read as a
 * delimiter. The Find, Enter and Leave members only move parent_, current_ and child_; names and
 * texts are read back from the stored offsets when asked for.
 */
#include "reportcontrol/xml/CXmlDoc.h"

#include <cstring>

namespace vorlyn {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that end a token that is not quoted; one of them at the token's start is a token itself.
bool isDelimiter(char c)
{
    // strchr also matches the set's terminating zero, so a zero byte counts as a delimiter too.
    return isBlank(c) || std::strchr("<>=\\/?!", c) != nullptr;
}

// Every "%s" in the format is replaced by the name's bytes as they stand.
QByteArray withName(const char *format, const QByteArray &name)
{
    QByteArray message(format);
    message.replace("%s", name);
    return message;
}

} // namespace

// A GBK lead byte with a valid trail byte after it is one character of two bytes; anything else,
// a lead byte at the end of the text included, is one byte.
int CXmlDoc::charLength(int pos) const
{
    // Example: the bytes B0 A1 give 2, B0 30 give 1 (30 is below the trail range), and 41 gives 1
    // without the next byte being read.
    const auto lead = quint8(doc_[pos]);
    if (lead < 0x81 || lead > 0xFE || pos + 1 >= doc_.size())
        return 1;
    const auto trail = quint8(doc_[pos + 1]);
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

bool CXmlDoc::findByte(int &pos, char c) const
{
    // Steps one whole character at a time, so c is found only as a single byte or a lead byte,
    // never as the trail of a pair; pos ends on the match or at the text's size.
    while (pos < doc_.size() && doc_[pos] != c)
        pos += charLength(pos);
    return pos < doc_.size();
}

// The first match of the pattern that begins on a character boundary at or after `from`; -1 when none.
int CXmlDoc::findText(int from, const char *pattern) const
{
    const int n = int(std::strlen(pattern));
    // Each candidate start is a character boundary, and a pattern that would run past the end is
    // not compared.
    for (int pos = from; pos < doc_.size(); pos += charLength(pos))
        if (pos + n <= doc_.size() && std::memcmp(doc_.constData() + pos, pattern, size_t(n)) == 0)
            return pos;
    return -1;
}

// Reads the token after token.next. Blanks are skipped; a quote opens a quoted token whose left
// and right leave out the quotes; otherwise bytes run to the next delimiter. For a="1 2"> read
// from the start, the tokens are a, =, 1 2 (quoted) and >. At the end of the text it sets left and
// next to the size and returns false.
bool CXmlDoc::findToken(Token &token) const
{
    const int size = int(doc_.size());
    int pos = token.next;
    token.quoted = false;
    while (pos < size && isBlank(doc_[pos]))
        ++pos;
    if (pos >= size) {
        token.left = token.next = size;
        token.right = size - 1;
        return false;
    }
    const char first = doc_[pos];
    if (first == '"' || first == '\'') {
        token.quoted = true;
        token.left = ++pos;
        while (pos < size && doc_[pos] != first)
            pos += charLength(pos);
        token.right = pos - 1;
        // An unclosed quote takes the rest of the text, and next becomes the size.
        if (pos < size)
            ++pos;
    } else {
        token.left = pos;
        while (pos < size && !isDelimiter(doc_[pos]))
            pos += charLength(pos);
        // A delimiter at the start is a token of one byte, so every call moves forward.
        if (pos == token.left)
            ++pos;
        token.right = pos - 1;
    }
    token.next = pos;
    return true;
}

QByteArray CXmlDoc::tokenText(const Token &token) const
{
    // An empty quoted token has right = left - 1 and gives an empty array.
    return token.right < token.left ? QByteArray() : doc_.mid(token.left, token.right - token.left + 1);
}

// The searched name begins with the token's bytes and ends there or goes on with " =/[".
bool CXmlDoc::tokenMatches(const Token &token, const QByteArray &name) const
{
    // Example: the token item matches the names item, item/x and item[2], but not items; a name
    // shorter than the token never matches.
    const int n = qMax(0, token.right - token.left + 1);
    if (name.size() < n || std::memcmp(doc_.constData() + token.left, name.constData(), size_t(n)) != 0)
        return false;
    return name.size() == n || std::strchr(" =/[", name[n]) != nullptr;
}

bool CXmlDoc::nameMatches(int pos, const QByteArray &name) const
{
    Token token;
    // startLeft is the "<" of the start tag, so the first token after it is the element name.
    token.next = positions_[size_t(pos)].startLeft + 1;
    return findToken(token) && tokenMatches(token, name);
}

int CXmlDoc::takeFreePosition()
{
    // Grows by half the current size, at least one entry: 8 entries become 12. Callers hold
    // indexes rather than references, because resize may move the entries.
    if (nextFree_ >= positions_.size())
        positions_.resize(positions_.size() + qMax<size_t>(1, positions_.size() / 2));
    // A slot handed back by parseElement is reused, so its old offsets and links are cleared here.
    positions_[nextFree_] = ElementPosition{};
    return int(nextFree_++);
}

int CXmlDoc::fail(const QByteArray &message)
{
    // Only the latest message is kept; the -1 passes up through every level of parseElement.
    error_ = message;
    return -1;
}

// Steps over the processing instruction, CDATA section, comment or declaration that starts at
// token.next; returns its node type, 0 when it is not well formed.
int CXmlDoc::skipNode(Token &token) const
{
    const int start = token.next;
    token.left = start;
    // At least three bytes from "<" are needed, since the byte after "!" is read.
    if (start + 2 >= doc_.size() || doc_[start] != '<')
        return 0;
    const char *end = nullptr;
    int type = 0;
    const char first = doc_[start + 1];
    if (first == '?') {
        type = 16;
        end = "?>";
    } else if (first == '!') {
        const char second = doc_[start + 2];
        if (second == '[') {
            type = 8;
            end = "]]>";
        } else if (second == '-') {
            type = 32;
            end = "-->";
        } else {
            // A declaration is walked token by token from its "<". Quoted tokens are passed over,
            // and ">" ends it only at bracket depth 0, so an internal subset in [ ] is stepped
            // over whole.
            int brackets = 0;
            while (findToken(token)) {
                if (token.quoted)
                    continue;
                const char c = doc_[token.left];
                if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (brackets == 0 && c == '>') {
                    type = 64;
                    break;
                }
            }
            if (!type)
                return 0;
        }
    } else if (first == '/') {
        return 0;
    } else {
        type = 1;
    }
    if (end) {
        // token.next ends just past the end text; an unterminated node gives 0.
        const int at = findText(token.next, end);
        if (at < 0)
            return 0;
        token.next = at + int(std::strlen(end));
    }
    return type;
}

// Parses one element below `parent` from the parent's end-left offset on. Returns its index, 0
// when the parent's end tag comes first (no further child), -1 on an error.
int CXmlDoc::parseElement(int parent, int depth)
{
    // Each child level adds one to depth, and the top element starts at 1, so the recursion is
    // bounded by kMaxDepth.
    if (depth > kMaxDepth)
        return fail("Element nesting too deep");
    // The entry is taken before the tag is known; if the tag turns out to be the parent's end tag,
    // the entry is handed back.
    const int i = takeFreePosition();
    positions_[size_t(i)].startLeft = positions_[size_t(parent)].endLeft;
    positions_[size_t(i)].parent = parent;

    Token token;
    token.next = positions_[size_t(parent)].endLeft;
    QByteArray name;
    // Loops past processing instructions, comments, CDATA sections and declarations until a start
    // tag gives the element its name.
    while (name.isEmpty()) {
        int open = token.next;
        if (!findByte(open, '<'))
            return fail("Element tag not found");
        positions_[size_t(i)].startLeft = open;
        // The parent's endLeft follows the scan; when this is the parent's end tag, the parent's
        // own search for it starts at this "<".
        positions_[size_t(parent)].endLeft = open;
        token.next = open + 1;
        if (!findToken(token))
            return fail("Abrupt end within tag");
        if (token.quoted)
            return fail("Tag starts with quote");
        const char first = doc_[token.left];
        if (first == '?' || first == '!') {
            // A node the byte after "<" does not mark ("< !x") would be met again and again:
            // it is no node this reader can step over.
            token.next = open;
            if (!skipNode(token) || token.next <= open)
                return fail("Invalid node");
        } else if (first == '/') {
            --nextFree_; // the parent's end tag: no further child, the entry goes back
            return 0;
        } else {
            name = tokenText(token);
            // Attributes are not parsed: the start tag ends at the next ">" byte.
            int close = token.next;
            if (!findByte(close, '>'))
                return fail("End of tag not found");
            token.next = close;
        }
    }
    positions_[size_t(i)].startRight = token.next;

    // A slash just before ">" marks an empty element, and no children are parsed. For <br/> at 0:
    // startRight 4, endLeft 3 (the slash), endRight 4.
    if (doc_[token.next - 1] == '/') {
        positions_[size_t(i)].endLeft = token.next - 1;
        positions_[size_t(i)].endRight = token.next;
        return i;
    }

    // endLeft is the scan offset for the children: it starts just past ">" and moves past each
    // child's end tag.
    positions_[size_t(i)].endLeft = token.next + 1;
    int previous = 0;
    int inner = 0;
    // Children are parsed until the end tag (0) or an error (-1), and each child is linked to the
    // one before it as nextSibling.
    while ((inner = parseElement(i, depth + 1)) > 0) {
        if (previous)
            positions_[size_t(previous)].nextSibling = inner;
        else
            positions_[size_t(i)].firstChild = inner;
        previous = inner;
        positions_[size_t(i)].endLeft = positions_[size_t(inner)].endRight + 1;
    }
    if (inner < 0)
        return -1;

    // Text between the children is passed over by findByte, so the next "<" must open this
    // element's end tag.
    int endOpen = positions_[size_t(i)].endLeft;
    if (!findByte(endOpen, '<'))
        return fail(withName("End tag of %s element not found", name));
    positions_[size_t(i)].endLeft = endOpen;
    token.next = endOpen + 1;
    // The end tag is read as tokens: the first must be "/", the second must match the name, and
    // the first unquoted ">" closes it. For </item > the tokens are /, item and >.
    int count = 0;
    bool closed = false;
    while (findToken(token)) {
        ++count;
        if (token.quoted)
            continue;
        if (count == 1 && doc_[token.left] != '/')
            return fail(withName("Expecting end tag of element %s", name));
        if (count == 2 && !tokenMatches(token, name))
            return fail(withName("End tag does not correspond to %s", name));
        if (doc_[token.left] == '>') {
            closed = true;
            break;
        }
    }
    if (!closed || count < 2)
        return fail(withName("End tag not completed for element %s", name));
    // endRight is the ">" of the end tag; the parent goes on one byte after it.
    positions_[size_t(i)].endRight = token.left;
    return i;
}

void CXmlDoc::resetCursor()
{
    parent_ = current_ = child_ = 0;
    nodeType_ = 0;
}

bool CXmlDoc::LoadDocument(const char *text)
{
    return LoadDocument(QByteArray(text ? text : ""));
}

bool CXmlDoc::LoadDocument(const QByteArray &text)
{
    // The text ends at its first zero byte, as the C string the control hands over.
    const qsizetype zero = text.indexOf('\0');
    doc_ = zero < 0 ? text : text.left(zero);
    error_.clear();
    nextFree_ = 1;
    resetCursor();
    // The table starts at one entry per 64 bytes plus 8 (640 bytes give 18) and grows in
    // takeFreePosition. It is never shrunk, so a later, smaller document reuses it.
    const size_t wanted = size_t(doc_.size() / 64) + 8;
    if (positions_.size() < wanted)
        positions_.resize(wanted);
    // Entry 0 is the virtual root: its endLeft of 0 makes the parse start at the text's first
    // byte.
    positions_[0] = ElementPosition{};
    if (doc_.isEmpty())
        return false;
    // Only one top element is parsed; nothing after its end tag is read.
    const int root = parseElement(0, 1);
    if (root > 0) {
        positions_[0].firstChild = root;
        resetCursor();
        return true;
    }
    // A failed parse leaves no elements: with nextFree_ back at 1, elementCount is 0 and every
    // index fails validIndex, while error_ keeps the message.
    positions_[0] = ElementPosition{};
    nextFree_ = 1;
    resetCursor();
    return false;
}

bool CXmlDoc::FindRootElement(const QByteArray &name)
{
    if (nextFree_ <= 1)
        return false;
    // With no current element the search starts at the parent's first child; at the top level the
    // parent is entry 0, whose only child is the top element.
    int pos = current_ ? positions_[current_].nextSibling : positions_[parent_].firstChild;
    for (; pos; pos = positions_[size_t(pos)].nextSibling) {
        if (name.isEmpty() || nameMatches(pos, name)) {
            current_ = unsigned(pos);
            parent_ = unsigned(positions_[size_t(pos)].parent);
            child_ = 0;
            nodeType_ = 1;
            return true;
        }
    }
    return false;
}

bool CXmlDoc::FindElement(const QByteArray &name)
{
    // On a fresh cursor the top element is found first, so the search runs among its children.
    if (!current_)
        FindRootElement();
    if (!current_)
        return false;
    // Repeated calls walk on from the last child found, so a second call with the same name finds
    // the second match.
    int pos = child_ ? positions_[child_].nextSibling : positions_[current_].firstChild;
    for (; pos; pos = positions_[size_t(pos)].nextSibling) {
        if (name.isEmpty() || nameMatches(pos, name)) {
            child_ = unsigned(pos);
            current_ = unsigned(positions_[size_t(pos)].parent);
            parent_ = unsigned(positions_[current_].parent);
            if (current_)
                nodeType_ = 1;
            return true;
        }
    }
    return false;
}

bool CXmlDoc::EnterElement()
{
    if (!current_ || nodeType_ != 1)
        return false;
    // When no child had been found, current_ becomes 0, and the next FindElement first goes
    // through FindRootElement at the new level.
    parent_ = current_;
    current_ = child_;
    child_ = 0;
    if (current_)
        nodeType_ = 1;
    return true;
}

bool CXmlDoc::LeaveElement()
{
    // At the top level parent_ is 0 and nothing moves.
    if (!parent_)
        return false;
    child_ = current_;
    current_ = parent_;
    // Entry 0's parent is 0, so leaving back to the top level makes the virtual root the parent.
    parent_ = unsigned(positions_[parent_].parent);
    nodeType_ = 1;
    return true;
}

QByteArray CXmlDoc::nameOf(int pos) const
{
    if (!validIndex(pos))
        return {};
    Token token;
    token.next = positions_[size_t(pos)].startLeft + 1;
    return findToken(token) ? tokenText(token) : QByteArray();
}

QByteArray CXmlDoc::decodedText(int left, int right) const
{
    static const char *const codes[] = {"lt;", "amp;", "gt;", "apos;", "quot;"};
    static const char symbols[] = "<&>'\"";
    QByteArray text;
    text.reserve(qMax(0, right - left + 1));
    int pos = left;
    while (pos <= right) {
        // Only the five entities in codes are decoded; any other "&" is copied and scanning goes
        // on from the next byte. Example: a&lt;b&x gives a<b&x.
        if (doc_[pos] == '&') {
            bool decoded = false;
            for (int k = 0; k < 5 && !decoded; ++k) {
                const int n = int(std::strlen(codes[k]));
                // The whole entity, its ";" included, must end at or before right.
                if (pos <= right - n && std::memcmp(doc_.constData() + pos + 1, codes[k], size_t(n)) == 0) {
                    text += symbols[k];
                    pos += n + 1;
                    decoded = true;
                }
            }
            if (!decoded) {
                text += '&';
                ++pos;
            }
        } else {
            // A double-byte character is copied whole, but never past right.
            const int n = qMin(charLength(pos), right - pos + 1);
            text.append(doc_.constData() + pos, n);
            pos += n;
        }
    }
    return text;
}

QByteArray CXmlDoc::textOf(int pos) const
{
    if (!validIndex(pos))
        return {};
    const ElementPosition &e = positions_[size_t(pos)];
    if (e.firstChild || e.isEmpty())
        return {};
    Token token;
    token.next = e.startRight + 1;
    // A text whose first non-blank token opens a CDATA section, with at least the 12 bytes of an
    // empty one before the end tag, is returned raw from after "<![CDATA[" to just before "]]>";
    // blanks around it and any bytes after "]]>" are dropped.
    if (findToken(token) && doc_[token.left] == '<' && token.left + 11 < e.endLeft
        && std::memcmp(doc_.constData() + token.left + 1, "![CDATA[", 8) == 0) {
        const int end = findText(token.next, "]]>");
        if (end >= 0 && end < e.endLeft)
            return doc_.mid(token.left + 9, qMax(0, end - token.left - 9));
    }
    // Otherwise the whole span from after the start tag's ">" to before the end tag's "<" is
    // decoded, blanks included.
    return decodedText(e.startRight + 1, e.endLeft - 1);
}

QByteArray CXmlDoc::GetElementName() const
{
    // Name and text come from child_, not current_; with no child found, validIndex(0) fails and
    // an empty array comes back.
    return nameOf(int(child_));
}

QByteArray CXmlDoc::GetElementText() const
{
    return textOf(int(child_));
}

} // namespace vorlyn
