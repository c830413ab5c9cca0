// Feeds arbitrary bytes to the XML reader and walks whatever it indexed: no input may crash it,
// read outside the text or loop for ever.
#include "reportcontrol/xml/CXmlDoc.h"

#include <cstddef>
#include <cstdint>

namespace {

void walk(vorlyn::CXmlDoc &doc, int depth)
{
    while (doc.FindElement()) {
        doc.GetElementName();
        doc.GetElementText();
        if (depth < 8 && doc.EnterElement()) {
            walk(doc, depth + 1);
            doc.LeaveElement();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vorlyn::CXmlDoc doc;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (doc.LoadDocument(text)) {
        doc.FindRootElement();
        walk(doc, 0);
        doc.FindRootElement(text.left(8));
        doc.FindElement(text.mid(8, 8));
    }
    return 0;
}
