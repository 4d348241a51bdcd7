/*
 * Loads, edits and writes XML documents through CMarkupSTL and compares the text that comes back
 * byte for byte. A document that was loaded and merely read is handed back as given; an edit turns
 * it into a rewritten form with CR LF line ends and double quotes. Refused text must leave an
 * empty document, and accepted text must load again after an edit. Copies take over the positions
 * of their source and then go their own way.
 */
#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>";

// Puts depth opening tags before as many closing ones, so Nested(2) holds one e inside another and
// takes 14 bytes. SetDoc takes Nested(1000) and refuses Nested(1001).
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

}  // namespace

static_assert(sizeof(CMarkupSTL) == sizeof(void*), "documents cross modules: one pointer, whatever is inside");

TEST(MarkupDocument, TheLoginInfoDocumentAsTheLoginLogicWritesIt)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(kDeclaration + "\r\n"));
    ASSERT_TRUE(xml.AddElem("LoginInfo"));
    ASSERT_TRUE(xml.AddChildElem("AutoLogin", "1"));
    ASSERT_TRUE(xml.AddChildElem("RememberPassWord", "1"));
    ASSERT_TRUE(xml.AddChildElem("CurrentNumber", "075526880001"));
    ASSERT_TRUE(xml.AddChildElem("PassWord", "protected:AQID&BA=="));
    const std::string expected = kDeclaration + "\r\n"
                                 "<LoginInfo>\r\n"
                                 "<AutoLogin>1</AutoLogin>\r\n"
                                 "<RememberPassWord>1</RememberPassWord>\r\n"
                                 "<CurrentNumber>075526880001</CurrentNumber>\r\n"
                                 "<PassWord>protected:AQID&amp;BA==</PassWord>\r\n"
                                 "</LoginInfo>\r\n";
    EXPECT_EQ(expected, xml.GetDoc());

    // Read back in the order written, each search going on from the last.
    CMarkupSTL reader;
    ASSERT_TRUE(reader.SetDoc(xml.GetDoc()));
    EXPECT_EQ(expected, reader.GetDoc());
    ASSERT_TRUE(reader.FindElem("LoginInfo"));
    // With no child position set, IntoElem puts the position before the first child, so the next
    // FindElem can still find AutoLogin.
    ASSERT_TRUE(reader.IntoElem());
    std::string values;
    for (const char* name : {"AutoLogin", "RememberPassWord", "CurrentNumber", "PassWord"}) {
        ASSERT_TRUE(reader.FindElem(name)) << name;
        values += reader.GetData() + "|";
    }
    EXPECT_EQ("1|1|075526880001|protected:AQID&BA==|", values);
}

// CurrentNumber stands second and RememberPassWord third. Once the search has reached the third
// child, the second lies behind it and is not found, so a reader must ask in document order or
// reset the position.
TEST(MarkupDocument, ChildrenOutOfOrderDoNotRead)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<LoginInfo><AutoLogin>1</AutoLogin><CurrentNumber>8001</CurrentNumber>"
                           "<RememberPassWord>1</RememberPassWord></LoginInfo>"));
    ASSERT_TRUE(xml.FindElem("LoginInfo"));
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_TRUE(xml.FindElem("AutoLogin"));
    EXPECT_TRUE(xml.FindElem("RememberPassWord"));
    EXPECT_FALSE(xml.FindElem("CurrentNumber"));
}

// The declaration comes back with its own quotes and blanks. What changes on writing is the line
// end after it, which becomes CR LF whether the given text had LF, CR LF or none.
TEST(MarkupDocument, TheDeclarationIsKeptAsGiven)
{
    struct Row
    {
        std::string given;
        std::string afterRoot;
    };
    const Row rows[] = {
        {kDeclaration + "\r\n", kDeclaration + "\r\n<root/>\r\n"},
        {kDeclaration, kDeclaration + "\r\n<root/>\r\n"},
        {"<?xml version='1.0'  standalone='yes' ?>\n", "<?xml version='1.0'  standalone='yes' ?>\r\n<root/>\r\n"},
        {"", "<root/>\r\n"},
    };
    for (const Row& row : rows) {
        CMarkupSTL xml;
        ASSERT_TRUE(xml.SetDoc(row.given));
        // SetDoc succeeding does not mean well formed: with no root, IsWellFormed stays false
        // until AddElem.
        EXPECT_FALSE(xml.IsWellFormed());
        EXPECT_EQ(row.given, xml.GetDoc());
        ASSERT_TRUE(xml.AddElem("root"));
        EXPECT_TRUE(xml.IsWellFormed());
        EXPECT_EQ(row.afterRoot, xml.GetDoc());
    }
}

TEST(MarkupDocument, AnUnchangedDocumentReadsBackByteForByte)
{
    // Mixes what a rewrite would change: bare LF, tabs, single quotes, a numeric reference,
    // indentation and blank lines at the end. One of them altered would show that reading had
    // rewritten the document.
    const std::string text = kDeclaration + "\n<!-- settings -->\r\n<data\tkind='x &amp; y'>\r\n"
                             "    <staffid>s1</staffid>\n\t<service_terminal user=\"u\" pwd=\"p\">"
                             "<service addr=\"10.0.0.1\" port=\"5060\"/></service_terminal>\r\n"
                             "  <name>中&#x6587; שלום</name><?pi data?>\n</data>\n\n";
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(text));
    ASSERT_TRUE(xml.FindElem());
    ASSERT_TRUE(xml.FindChildElem("service_terminal"));
    EXPECT_EQ("u", xml.GetChildAttrib("user"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindChildElem("service"));
    EXPECT_EQ("5060", xml.GetChildAttrib("port"));
    EXPECT_EQ(text, xml.GetDoc());
}

TEST(MarkupDocument, AChangedDocumentIsWrittenOneElementPerLine)
{
    CMarkupSTL xml;
    // The empty CDATA section counts as text inside data, which keeps the rewritten children on
    // one line with no blanks put between them.
    ASSERT_TRUE(xml.SetDoc(kDeclaration + "\n<!-- settings -->\r\n<data\tkind='x &amp; y'>\r\n"
                           "    <staffid>s1</staffid>\n\t<empty></empty><mixed>a<b/>c</mixed>"
                           "<![CDATA[]]><name>中&#x6587; שלום</name><?pi data?>\n</data>\n"));
    ASSERT_TRUE(xml.FindElem("data"));
    ASSERT_TRUE(xml.AddChildElem("added", "new"));
    // Blanks between elements are gone, single quotes are double, the empty pair is a single empty
    // tag and the numeric reference has become its character.
    EXPECT_EQ(kDeclaration + "\r\n<!-- settings -->\r\n<data kind=\"x &amp; y\">"
                             "<staffid>s1</staffid><empty/><mixed>a<b/>c</mixed><![CDATA[]]>"
                             "<name>中文 שלום</name><?pi data?><added>new</added></data>\r\n",
              xml.GetDoc());

    // Without the CDATA section between them the elements go one per line.
    ASSERT_TRUE(xml.SetDoc("<data>\r\n  <a>1</a>\r\n  <empty></empty>\r\n  <!--c-->\r\n  <b><c/></b>\r\n</data>"));
    ASSERT_TRUE(xml.FindElem());
    ASSERT_TRUE(xml.SetAttrib("v", "2"));
    EXPECT_EQ("<data v=\"2\">\r\n<a>1</a>\r\n<empty/>\r\n<!--c-->\r\n<b>\r\n<c/>\r\n</b>\r\n</data>\r\n", xml.GetDoc());
}

TEST(MarkupDocument, TextInEveryLanguageRoundTrips)
{
    // Chinese, Hebrew and Latin letters as element name, attribute value and
    // data; nothing is decoded for the declaration's gb2312.
    const std::string chinese = "中文";
    const std::string letters = "שלום Köln Ñandú Łódź Ångström \\";
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc(kDeclaration + "\r\n"));
    ASSERT_TRUE(xml.AddElem(chinese.c_str(), letters.c_str()));
    ASSERT_TRUE(xml.SetAttrib("t", chinese.c_str()));
    const std::string written = xml.GetDoc();
    EXPECT_EQ(kDeclaration + "\r\n<" + chinese + " t=\"" + chinese + "\">" + letters + "</" + chinese + ">\r\n",
              written);

    CMarkupSTL reader;
    ASSERT_TRUE(reader.SetDoc(written));
    ASSERT_TRUE(reader.FindElem(chinese.c_str()));
    EXPECT_EQ(letters, reader.GetData());
    EXPECT_EQ(chinese, reader.GetAttrib("t"));
    EXPECT_EQ(chinese, reader.GetTagName());
}

TEST(MarkupDocument, BadTextLeavesAnEmptyDocument)
{
    struct Row
    {
        const char* what;
        std::string text;
    };
    // The NUL rows give their length because a plain C string would end at the NUL: 10 bytes for
    // the first and 5 for the second. The last two rows go past the nesting limit, by one level
    // and by far.
    const Row rows[] = {
        {"unclosed", "<r><a></r>"},
        {"truncated", "<r><a>text</a"},
        {"truncated in a comment", "<r><!-- "},
        {"end tag only", "</r>"},
        {"mismatched", "<r></s>"},
        {"second root", "<r/><s/>"},
        {"text before the root", "junk<r/>"},
        {"text after the root", "<r/>junk"},
        {"text alone", "hello"},
        {"CDATA outside the root", "<![CDATA[x]]><r/>"},
        {"declaration after the root", "<r/><?xml version=\"1.0\"?>"},
        {"declaration after blanks", "  <?xml version=\"1.0\"?><r/>"},
        {"declaration twice", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>"},
        {"declaration inside", "<r><?xml version=\"1.0\"?></r>"},
        {"declaration ended early by />", "<?xml /><a?>"},
        {"declaration not closed", "<?xml version=\"1.0\"<r/>"},
        {"declaration value holding <", "<?xml version=\"<r/>\"?><r/>"},
        {"declaration value unquoted", "<?xml version=1.0?><r/>"},
        {"declaration value unclosed", "<?xml version=\"1.0?><r/>"},
        {"declaration values run together", "<?xml version=\"1.0\"encoding=\"gb2312\"?><r/>"},
        {"declaration name without a value", "<?xml standalone?><r/>"},
        {"doctype after the root", "<r/><!DOCTYPE r>"},
        {"NUL byte", std::string("<r>a\0b</r>", 10)},
        {"NUL byte after the root", std::string("<r/>\0", 5)},
        {"nested 1,001 deep", Nested(1001)},
        {"nested 100,000 deep", Nested(100000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMarkupSTL xml;
        // A good document with a position comes first, so the checks below show that a refused
        // text clears both instead of leaving the old ones.
        ASSERT_TRUE(xml.SetDoc("<old>kept?</old>"));
        ASSERT_TRUE(xml.FindElem());
        EXPECT_FALSE(xml.SetDoc(row.text));
        EXPECT_EQ("", xml.GetDoc());
        EXPECT_FALSE(xml.IsWellFormed());
        EXPECT_FALSE(xml.FindElem());
        EXPECT_EQ("", xml.GetTagName());
    }
}

TEST(MarkupDocument, GoodTextAtTheEdges)
{
    // Edge cases that must load, among them the deepest nesting allowed, blanks with no root, a
    // byte order mark before the declaration, a quoted value holding the characters that end a
    // declaration, and an instruction whose name merely starts with xml.
    const std::string rows[] = {
        Nested(1000),
        "<r/>\r\n\r\n",
        "<!DOCTYPE r><!--c--><?p?><r/><!--after-->",
        "\xEF\xBB\xBF" + kDeclaration + "<r/>",
        "   ",
        "<?xml?><r/>",
        "<?xml version = '1.0'\r\n\tencoding=\"gb2312\" ?><r/>",
        "<?xml version=\"?>\"?><r/>",
        "<?xml-stylesheet href='a.css'?><r/>",
    };
    for (const std::string& text : rows) {
        CMarkupSTL xml;
        EXPECT_TRUE(xml.SetDoc(text)) << text.substr(0, 40);
        EXPECT_EQ(text, xml.GetDoc());
    }
    CMarkupSTL xml;
    // The cast makes the argument a const char pointer; null counts as an empty text and succeeds.
    EXPECT_TRUE(xml.SetDoc(static_cast<const char*>(nullptr)));
    EXPECT_EQ("", xml.GetDoc());
}

TEST(MarkupDocument, WhatSetDocTakesIsTakenAgainAfterAnEdit)
{
    // The rewritten text may differ from the given one, so the check is that it loads again with
    // both edits in place. The CDATA row ends in three brackets: the first belongs to the data,
    // the other two to the end mark.
    const std::string rows[] = {
        kDeclaration + "\r\n<r a='1'>text</r>",
        "<?xml version=\"?>\"?><r/>",
        "<?xml?><!DOCTYPE r [ <!ENTITY e \"x\"> ]><r/>",
        "<!--top--><?pi data?><r><!--in--><?pi?><a/></r><!--after-->",
        "<r><![CDATA[<raw> & ]]]></r>",
        "<r a=\"&lt;&amp;&quot;&apos;&#x4F1A;\">&#38;&#60;x&gt;</r>",
        "<r a='tab\there\nline'>\r\n</r>",
        "<r>  <a/>  <b>x</b> </r>",
        "<r>lone & ampersand; &unknown;</r>",
        "\xEF\xBB\xBF<r/>",
        "<r:x xmlns:r='u' r:a='1'/>",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        CMarkupSTL xml;
        ASSERT_TRUE(xml.SetDoc(text));
        ASSERT_TRUE(xml.FindElem());
        ASSERT_TRUE(xml.SetAttrib("edited", "1"));
        ASSERT_TRUE(xml.AddChildElem("added", "a<b>&c"));
        const std::string written = xml.GetDoc();
        CMarkupSTL again;
        ASSERT_TRUE(again.SetDoc(written)) << written;
        ASSERT_TRUE(again.FindElem());
        EXPECT_EQ("1", again.GetAttrib("edited"));
        ASSERT_TRUE(again.FindChildElem("added"));
        EXPECT_EQ("a<b>&c", again.GetChildData());
    }
}

TEST(MarkupDocument, ACopyGoesOnFromTheOriginalsPositions)
{
    CMarkupSTL original;
    ASSERT_TRUE(original.SetDoc("<r><a>1</a><b>2</b><c>3</c></r>"));
    ASSERT_TRUE(original.FindChildElem("b"));

    CMarkupSTL copy(original);
    EXPECT_EQ(original.GetDoc(), copy.GetDoc());
    EXPECT_EQ("r", copy.GetTagName());
    EXPECT_EQ("b", copy.GetChildTagName());
    // Goes on from b, the position copied over, and so reaches c.
    ASSERT_TRUE(copy.FindChildElem());
    EXPECT_EQ("3", copy.GetChildData());

    CMarkupSTL assigned;
    ASSERT_TRUE(assigned.SetDoc("<other/>"));
    assigned = original;
    ASSERT_TRUE(assigned.IntoElem());
    EXPECT_EQ("b", assigned.GetTagName());
    ASSERT_TRUE(assigned.FindElem());
    EXPECT_EQ("c", assigned.GetTagName());

    // Each goes its own way afterwards.
    ASSERT_TRUE(copy.AddChildElem("d", "4"));
    EXPECT_EQ("<r><a>1</a><b>2</b><c>3</c></r>", original.GetDoc());
    EXPECT_EQ("b", original.GetChildTagName());
    EXPECT_FALSE(original.FindChildElem("d"));

    // A changed document copies as changed.
    CMarkupSTL copyOfChanged = copy;
    EXPECT_EQ("<r>\r\n<a>1</a>\r\n<b>2</b>\r\n<c>3</c>\r\n<d>4</d>\r\n</r>\r\n", copyOfChanged.GetDoc());
    EXPECT_EQ("d", copyOfChanged.GetChildTagName());

    // Assigning a document to itself must keep its positions.
    copyOfChanged = *&copyOfChanged;
    EXPECT_EQ("d", copyOfChanged.GetChildTagName());
}

TEST(MarkupDocument, DocumentsBuiltDeepAreWrittenAndCopiedButNotReadBack)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.AddElem("e"));
    // Each round adds a child and steps into it, so with the root from above the chain is 50,000
    // elements long.
    for (int depth = 1; depth < 50000; ++depth) {
        ASSERT_TRUE(xml.AddChildElem("e"));
        ASSERT_TRUE(xml.IntoElem());
    }
    const std::string text = xml.GetDoc();
    // A level takes 5 bytes for its opening line and 6 for its closing one. The innermost element
    // is empty and takes a single 6-byte line instead of 11, hence the 5 taken off: 549,995 bytes.
    EXPECT_EQ(50000u * (sizeof "<e>\r\n" - 1 + sizeof "</e>\r\n" - 1) - 5, text.size());
    CMarkupSTL copy(xml);
    EXPECT_EQ(text, copy.GetDoc());
    EXPECT_TRUE(copy.OutOfElem());
    // The nesting limit holds for SetDoc but not for building, so this text is refused although
    // the document could write it.
    EXPECT_FALSE(CMarkupSTL().SetDoc(text));
}
