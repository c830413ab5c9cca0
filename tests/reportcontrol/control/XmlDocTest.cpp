#include "reportcontrol/xml/CXmlDoc.h"

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

// Every element text met by the usual walk: root, its children, their children.
QByteArray walk(CXmlDoc &doc)
{
    QByteArray out;
    doc.FindRootElement();
    while (doc.FindElement()) {
        out += doc.GetElementName() + "(";
        doc.EnterElement();
        while (doc.FindElement())
            out += doc.GetElementName() + "=" + doc.GetElementText() + ";";
        doc.LeaveElement();
        out += ")";
    }
    return out;
}

} // namespace

TEST(XmlDoc, FindsChildrenInOrderAndStopsAfterTheLast)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<a><b>x</b><b>y</b></a>"));
    EXPECT_EQ(doc.elementCount(), 3);
    ASSERT_TRUE(doc.FindRootElement("a"));
    ASSERT_TRUE(doc.FindElement("b"));
    EXPECT_EQ(doc.GetElementText(), "x");
    ASSERT_TRUE(doc.FindElement("b"));
    EXPECT_EQ(doc.GetElementText(), "y");
    EXPECT_FALSE(doc.FindElement("b"));
    EXPECT_EQ(doc.GetElementText(), "y"); // a failed find keeps the cursor
}

TEST(XmlDoc, WalksNestedElements)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<COMBOBOX><CELL><CELLALIAS>a1</CELLALIAS><ROW><0>x</0></ROW></CELL>"
                                 "<CELL><COLCOUNT>2</COLCOUNT></CELL></COMBOBOX>"));
    EXPECT_EQ(walk(doc), "CELL(CELLALIAS=a1;ROW=;)CELL(COLCOUNT=2;)");
    // Leaving past the top level is refused; entering needs a current element.
    CXmlDoc empty;
    EXPECT_FALSE(empty.LeaveElement());
    EXPECT_FALSE(empty.EnterElement());
    EXPECT_FALSE(empty.FindRootElement());
    EXPECT_FALSE(empty.FindElement());
}

TEST(XmlDoc, ElementTexts)
{
    struct Case { const char *document; const char *text; } cases[] = {
        {"<r><a/></r>", ""},                                         // empty element
        {"<r><a /></r>", ""},
        {"<r><a>&lt;&amp;&#65;&gt;&apos;&quot;&foo;&lt</a></r>", "<&&#65;>'\"&foo;&lt"},
        {"<r><a><![CDATA[<&lt;>]]></a></r>", "<&lt;>"},               // CDATA as it stands
        {"<r><a>  <![CDATA[x]]>  </a></r>", "x"},
        {"<r><a> two\r\n lines </a></r>", " two\r\n lines "},        // blanks kept
        {"<r><a x=\">\">t</a></r>", "\">t"},                        // ">" in a value ends the tag
        {"<r><a><b>t</b></a></r>", ""},                              // an element with children
        {"<r><a>x<!-- c -->y</a></r>", "x<!-- c -->y"},
        {"<r><a>&amp</a></r>", "&amp"},                              // the name must lie inside the text
    };
    for (const Case &c : cases) {
        CXmlDoc doc;
        ASSERT_TRUE(doc.LoadDocument(c.document)) << c.document << " " << doc.error().constData();
        ASSERT_TRUE(doc.FindElement("a")) << c.document;
        EXPECT_EQ(doc.GetElementText(), QByteArray(c.text)) << c.document;
    }
}

TEST(XmlDoc, NamesMatchWholeAndCaseSensitive)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<r><ROWDATA>1</ROWDATA><ROW>2</ROW><row>3</row></r>"));
    ASSERT_TRUE(doc.FindElement("ROW"));
    EXPECT_EQ(doc.GetElementText(), "2");
    EXPECT_FALSE(doc.FindElement("ROW"));
    doc.FindRootElement("r");
    EXPECT_FALSE(doc.FindElement("RO"));
    ASSERT_TRUE(doc.FindElement("row x")); // a searched name may go on after a blank, "=", "/" or "["
    EXPECT_EQ(doc.GetElementText(), "3");
}

TEST(XmlDoc, PrologAndTrailingElementsArePassedOver)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<!-- made by hand -->"
                                 "<!DOCTYPE r [<!ELEMENT r ANY> <!ATTLIST r x CDATA \"]>\">]>"
                                 "<r><a>1</a></r><s><a>2</a></s>"));
    EXPECT_EQ(doc.elementCount(), 2); // only the first top-level element is indexed
    EXPECT_TRUE(doc.FindRootElement("r"));
    EXPECT_FALSE(doc.FindRootElement("s"));
}

TEST(XmlDoc, GbkTrailBytesAreNoDelimiters)
{
    // 0x81 0x5C is one character whose trail byte is "\"; 0x81 0x5D one whose trail is "]".
    const QByteArray name("\xB1\xED\x81\x5C");
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<r><" + name + ">\xD6\xD0\x81\x5C</" + name + "></r>")) << doc.error().constData();
    ASSERT_TRUE(doc.FindElement(name));
    EXPECT_EQ(doc.GetElementName(), name);
    EXPECT_EQ(doc.GetElementText(), "\xD6\xD0\x81\x5C");

    ASSERT_TRUE(doc.LoadDocument("<r><a><![CDATA[\x81\x5D]>]]></a></r>"));
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetElementText(), "\x81\x5D]>");

    // A lead byte without a trail byte is a byte of its own, also at the very end.
    ASSERT_TRUE(doc.LoadDocument("<r><a>\x81</a></r>"));
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetElementText(), "\x81");
    EXPECT_FALSE(doc.LoadDocument("<r>\x81"));
}

TEST(XmlDoc, MalformedDocumentsFailWithTheirMessage)
{
    struct Case { QByteArray document; const char *error; } cases[] = {
        {"", ""},
        {"no tag", "Element tag not found"},
        {"<", "Abrupt end within tag"},
        {"<\"a\">", "Tag starts with quote"},
        {"<!x", "Invalid node"},
        {"<?x", "Invalid node"},
        {"<!-- open <a/>", "Invalid node"},
        {"< !x><a/>", "Invalid node"}, // a blank after "<": nothing to step over, no endless loop
        {"<a", "End of tag not found"},
        {"<a>", "Element tag not found"},
        {"<a>x<", "Abrupt end within tag"},
        {"<a></A>", "End tag does not correspond to a"},
        {"<a><b></a>", "End tag does not correspond to b"},
        {"<a>< b></a>", "End tag does not correspond to b"},
        {"<a></a", "End tag not completed for element a"},
        {QByteArray("<a>x</a>").replace('x', '\0'), "Element tag not found"}, // text ends at a zero byte
        {QByteArray(100000, 'z').replace("z", "<a>"), "Element nesting too deep"},
    };
    for (const Case &c : cases) {
        CXmlDoc doc;
        EXPECT_FALSE(doc.LoadDocument(c.document)) << c.document.left(40).constData();
        EXPECT_EQ(doc.error(), QByteArray(c.error)) << c.document.left(40).constData();
        EXPECT_FALSE(doc.FindRootElement());
        EXPECT_EQ(doc.GetElementName(), "");
    }
}

TEST(XmlDoc, ReloadingResetsTheCursor)
{
    CXmlDoc doc;
    ASSERT_TRUE(doc.LoadDocument("<a><b>1</b></a>"));
    ASSERT_TRUE(doc.FindElement("b"));
    ASSERT_TRUE(doc.LoadDocument("<c><d>2</d><d>3</d></c>"));
    EXPECT_EQ(doc.GetElementName(), "");
    EXPECT_EQ(walk(doc), "d()d()");
    EXPECT_FALSE(doc.LoadDocument(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(doc.FindElement());
}
