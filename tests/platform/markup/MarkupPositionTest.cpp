// The position rules of the XML kit as a table: a document, then calls in
// order, each with the result it must give.
#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call on the document and the text it must give. Results of different types share one table
// because Run turns them into text: a bool becomes 1 or 0, and a call without a result gives an
// empty string.
struct Call
{
    const char* op;
    const char* a;  // name, or NULL
    const char* b;  // data or value
    std::string expected;
};

std::string Bool(bool value)
{
    return value ? "1" : "0";
}

// Picks the method by the name in op and passes a and b on as they are, null included, so a row
// can test a null name. Which of the two is used depends on the method.
std::string Run(CMarkupSTL& xml, const Call& call)
{
    const std::string op = call.op;
    if (op == "FindElem") return Bool(xml.FindElem(call.a));
    if (op == "FindChildElem") return Bool(xml.FindChildElem(call.a));
    if (op == "IntoElem") return Bool(xml.IntoElem());
    if (op == "OutOfElem") return Bool(xml.OutOfElem());
    // The comma runs the call, which gives nothing, and makes the empty string the result.
    if (op == "ResetPos") return xml.ResetPos(), "";
    if (op == "ResetMainPos") return xml.ResetMainPos(), "";
    if (op == "ResetChildPos") return xml.ResetChildPos(), "";
    if (op == "Tag") return xml.GetTagName();
    if (op == "ChildTag") return xml.GetChildTagName();
    if (op == "Data") return xml.GetData();
    if (op == "ChildData") return xml.GetChildData();
    if (op == "Attrib") return xml.GetAttrib(call.a);
    if (op == "ChildAttrib") return xml.GetChildAttrib(call.a);
    if (op == "AddElem") return Bool(xml.AddElem(call.a, call.b));
    if (op == "AddChildElem") return Bool(xml.AddChildElem(call.a, call.b));
    if (op == "AddAttrib") return Bool(xml.AddAttrib(call.a, call.b));
    if (op == "SetAttrib") return Bool(xml.SetAttrib(call.a, call.b));
    if (op == "AddChildAttrib") return Bool(xml.AddChildAttrib(call.a, call.b));
    if (op == "SetChildAttrib") return Bool(xml.SetChildAttrib(call.a, call.b));
    if (op == "Doc") return xml.GetDoc();
    if (op == "WellFormed") return Bool(xml.IsWellFormed());
    // A mistyped op must fail by itself, since the empty result returned next would match a row
    // that expects none.
    ADD_FAILURE() << "no such call " << op;
    return {};
}

struct Row
{
    const char* what;
    const char* doc;
    std::vector<Call> calls;
};

// Loads a new document for each row, while the calls within a row share it, so a call starts from
// the position the ones before it left. A wrong result is reported with its call number, counted
// from 1, and the row goes on; a document that does not load ends the whole run.
void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMarkupSTL xml;
        ASSERT_TRUE(xml.SetDoc(row.doc));
        int step = 0;
        for (const Call& call : row.calls) {
            ++step;
            EXPECT_EQ(call.expected, Run(xml, call))
                << "call " << step << ": " << call.op << "(" << (call.a ? call.a : "") << ")";
        }
    }
}

// Stands for an argument left out. FindElem and FindChildElem then take the next element of any
// name, AddElem and AddChildElem add no data, and a null name is refused where one is needed.
const char* const N = nullptr;

}  // namespace

TEST(MarkupPosition, FindingGoesForwardFromThePosition)
{
    // In the first row r is entered and c found; b lies before c, so the search fails and the tag
    // is still c. After ResetMainPos the search starts before the first child again and finds b.
    // The fifth row shows both sides of the child position: finding s clears it, while the failed
    // search after x leaves it alone.
    RunRows({
        {"an earlier sibling is not found",
         "<r><b/><c/></r>",
         {{"FindElem", "r", N, "1"}, {"IntoElem", N, N, "1"}, {"FindElem", "c", N, "1"},
          {"FindElem", "b", N, "0"}, {"Tag", N, N, "c"}, {"ResetMainPos", N, N, ""},
          {"FindElem", "b", N, "1"}}},
        {"the top level holds the root alone",
         "<r><b/><c/></r>",
         {{"FindElem", "c", N, "0"}, {"Tag", N, N, ""}, {"FindElem", N, N, "1"}, {"Tag", N, N, "r"},
          {"FindElem", N, N, "0"}, {"FindElem", "R", N, "0"}}},
        {"child search without a main position takes the first element",
         "<r><a>1</a><b>2</b></r>",
         {{"FindChildElem", "b", N, "1"}, {"Tag", N, N, "r"}, {"ChildTag", N, N, "b"},
          {"ChildData", N, N, "2"}, {"FindChildElem", "a", N, "0"}, {"ChildTag", N, N, "b"},
          {"ResetChildPos", N, N, ""}, {"FindChildElem", "a", N, "1"}, {"FindChildElem", N, N, "1"},
          {"ChildTag", N, N, "b"}}},
        {"child search in an empty document",
         "",
         {{"FindChildElem", N, N, "0"}, {"FindElem", N, N, "0"}, {"IntoElem", N, N, "0"}}},
        {"finding an element clears the child position",
         "<d><r><a/></r><s><a/><x/></s></d>",
         {{"FindElem", N, N, "1"}, {"IntoElem", N, N, "1"}, {"FindChildElem", "a", N, "1"},
          {"FindElem", "s", N, "1"}, {"ChildTag", N, N, ""}, {"FindChildElem", "x", N, "1"},
          {"FindElem", N, N, "0"}, {"ChildTag", N, N, "x"}}},
        {"comments, instructions and text are passed over",
         "<r>t<!--c--><?p x?><a/></r>",
         {{"FindChildElem", N, N, "1"}, {"ChildTag", N, N, "a"}}},
    });
}

TEST(MarkupPosition, IntoAndOutOfElements)
{
    // Going into b makes it the main element, and going out makes its parent main with the element
    // just left as child. In the first row FindElem moves from b to c before going out, so the
    // child is c rather than b. Entering r without a child position leaves no main element, hence
    // the empty tag. Going in needs a main element, going out needs a parent.
    RunRows({
        {"into takes the child position as the main one, out goes back",
         "<r><a/><b>x</b><c/></r>",
         {{"IntoElem", N, N, "0"}, {"OutOfElem", N, N, "0"}, {"FindChildElem", "b", N, "1"},
          {"IntoElem", N, N, "1"}, {"Tag", N, N, "b"}, {"Data", N, N, "x"}, {"ChildTag", N, N, ""},
          {"FindElem", N, N, "1"}, {"Tag", N, N, "c"}, {"OutOfElem", N, N, "1"}, {"Tag", N, N, "r"},
          {"ChildTag", N, N, "c"}, {"FindChildElem", N, N, "0"}, {"OutOfElem", N, N, "0"}}},
        {"into without a child position starts before the first child",
         "<r><a/><b/></r>",
         {{"FindElem", N, N, "1"}, {"IntoElem", N, N, "1"}, {"Tag", N, N, ""}, {"FindElem", "b", N, "1"},
          {"IntoElem", N, N, "1"}, {"FindElem", N, N, "0"}, {"OutOfElem", N, N, "1"}, {"Tag", N, N, "b"},
          {"OutOfElem", N, N, "1"}, {"Tag", N, N, "r"}, {"ChildTag", N, N, "b"}}},
        {"reset goes back to the top",
         "<r><a/></r>",
         {{"FindChildElem", N, N, "1"}, {"IntoElem", N, N, "1"}, {"ResetPos", N, N, ""}, {"Tag", N, N, ""},
          {"ChildTag", N, N, ""}, {"OutOfElem", N, N, "0"}, {"FindElem", "r", N, "1"}}},
    });
}

TEST(MarkupPosition, TextsAndAttributesAreReadResolved)
{
    // References are resolved once and an unknown one stays as written; inside CDATA nothing is
    // resolved. Blanks count as data when an element has nothing else, and an element with child
    // elements gives empty data. A missing attribute and a null name both read as an empty string.
    RunRows({
        {"references",
         "<r a=\"x&amp;&quot;y\">&lt;&#65;&#x4E2D;&unknown;&amp;</r>",
         {{"FindElem", N, N, "1"}, {"Data", N, N, "<A中&unknown;&"}, {"Attrib", "a", N, "x&\"y"},
          {"Attrib", "b", N, ""}, {"Attrib", N, N, ""}}},
        {"data of an element holding elements is empty; CDATA is kept as written",
         "<r><a><![CDATA[<x>&amp;]]>t</a><b> </b><c>\r\n line\r\n</c></r>",
         {{"FindElem", N, N, "1"}, {"Data", N, N, ""}, {"FindChildElem", N, N, "1"},
          {"ChildData", N, N, "<x>&amp;t"}, {"FindChildElem", N, N, "1"}, {"ChildData", N, N, " "},
          {"FindChildElem", N, N, "1"}, {"ChildData", N, N, "\r\n line\r\n"}}},
        {"attributes of the child",
         "<r><a n='1' m=\"&lt;2\"/></r>",
         {{"FindChildElem", N, N, "1"}, {"ChildAttrib", "m", N, "<2"}, {"ChildAttrib", "n", N, "1"},
          {"Attrib", "n", N, ""}}},
    });
}

TEST(MarkupPosition, AddingInsertsAfterThePositionAndBecomesCurrent)
{
    // In the first row, clearing the child position before adding puts last at the end, not at the
    // front. Where a child is current, the new one goes right after it: b lands between a and c,
    // and the next search finds c. A document takes one root, so adding s fails and r stays
    // current. In the last row the refused calls leave the document unchanged, which is why it
    // comes back without the line end a rewrite would add.
    RunRows({
        {"a new document",
         "",
         {{"AddChildElem", "x", N, "0"}, {"WellFormed", N, N, "0"}, {"AddElem", "r", N, "1"},
          {"WellFormed", N, N, "1"}, {"AddElem", "s", N, "0"}, {"Tag", N, N, "r"},
          {"AddChildElem", "a", "1", "1"}, {"AddChildElem", "c", "3", "1"}, {"ChildTag", N, N, "c"},
          {"ResetChildPos", N, N, ""}, {"AddChildElem", "last", N, "1"},
          {"Doc", N, N, "<r>\r\n<a>1</a>\r\n<c>3</c>\r\n<last/>\r\n</r>\r\n"}}},
        {"after the child position",
         "<r><a/><c/></r>",
         {{"FindChildElem", "a", N, "1"}, {"AddChildElem", "b", "", "1"}, {"FindChildElem", N, N, "1"},
          {"ChildTag", N, N, "c"}, {"Doc", N, N, "<r>\r\n<a/>\r\n<b/>\r\n<c/>\r\n</r>\r\n"}}},
        {"after the main position; the child position is cleared",
         "<r><a><x/></a><c/></r>",
         {{"FindElem", N, N, "1"}, {"IntoElem", N, N, "1"}, {"FindChildElem", N, N, "1"},
          {"AddElem", "b", "t", "1"}, {"Tag", N, N, "b"}, {"ChildTag", N, N, ""},
          {"AddChildElem", "y", N, "1"}, {"FindElem", N, N, "1"}, {"Tag", N, N, "c"},
          {"Doc", N, N, "<r>\r\n<a>\r\n<x/>\r\n</a>\r\n<b>t<y/></b>\r\n<c/>\r\n</r>\r\n"}}},
        {"escaped on writing",
         "",
         {{"AddElem", "r", "a&b<c>", "1"}, {"SetAttrib", "q", "\"'<>&", "1"},
          {"Doc", N, N, "<r q=\"&quot;&apos;&lt;&gt;&amp;\">a&amp;b&lt;c&gt;</r>\r\n"}}},
        {"attributes added or replaced, on the main or the child element",
         "<r><a/></r>",
         {{"AddAttrib", "x", "1", "0"}, {"AddChildAttrib", "x", "1", "0"}, {"FindElem", N, N, "1"},
          {"AddAttrib", "x", "1", "1"}, {"SetAttrib", "x", "2", "1"}, {"AddAttrib", "y", N, "1"},
          {"SetChildAttrib", "z", "3", "0"}, {"FindChildElem", N, N, "1"}, {"AddChildAttrib", "z", "3", "1"},
          {"SetChildAttrib", "z", "4", "1"}, {"Attrib", "x", N, "2"}, {"ChildAttrib", "z", N, "4"},
          {"Doc", N, N, "<r x=\"2\" y=\"\">\r\n<a z=\"4\"/>\r\n</r>\r\n"}}},
        {"names that would not read back are refused",
         "<r/>",
         {{"FindElem", N, N, "1"}, {"AddChildElem", "a b", N, "0"}, {"AddChildElem", "", N, "0"},
          {"AddChildElem", N, N, "0"}, {"AddChildElem", "1a", N, "0"}, {"SetAttrib", "x=\"1\"", "v", "0"},
          {"SetAttrib", N, "v", "0"}, {"Doc", N, N, "<r/>"}}},
    });
}

TEST(MarkupPosition, AnAddressBookWrittenContactByContact)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.AddElem("AddressBook"));
    const std::pair<const char*, const char*> contacts[] = {
        {"张三", "8001"}, {"", "8002"}, {"Lee", "8003"}};
    for (const auto& [name, number] : contacts) {
        // In the first round the root has no child, and AddElem puts the contact in as its first.
        // Later IntoElem makes the contact last written the main element, so the next one goes in
        // after it and the order is kept.
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.AddElem("Contact"));
        ASSERT_TRUE(xml.AddChildElem("Name", name));
        ASSERT_TRUE(xml.AddChildElem("Number", number));
        ASSERT_TRUE(xml.OutOfElem());
    }
    EXPECT_EQ("<AddressBook>\r\n"
              "<Contact>\r\n<Name>张三</Name>\r\n<Number>8001</Number>\r\n</Contact>\r\n"
              "<Contact>\r\n<Name/>\r\n<Number>8002</Number>\r\n</Contact>\r\n"
              "<Contact>\r\n<Name>Lee</Name>\r\n<Number>8003</Number>\r\n</Contact>\r\n"
              "</AddressBook>\r\n",
              xml.GetDoc());

    // Read back as the create page reads it, from a copy.
    CMarkupSTL copy(xml);
    // The copy starts on AddressBook, where writing ended, and a search goes forward from there;
    // without the reset it would not find the root.
    copy.ResetPos();
    ASSERT_TRUE(copy.FindElem("AddressBook"));
    ASSERT_TRUE(copy.IntoElem());
    std::vector<std::string> read;
    // Finding a contact clears the child position, so the search for Name starts at that contact's
    // first child. The loop ends when no contact follows.
    while (copy.FindElem("Contact")) {
        ASSERT_TRUE(copy.FindChildElem("Name"));
        read.push_back(copy.GetChildData());
        ASSERT_TRUE(copy.FindChildElem("Number"));
        read.push_back(copy.GetChildData());
    }
    EXPECT_EQ((std::vector<std::string>{"张三", "8001", "", "8002", "Lee", "8003"}), read);
}

TEST(MarkupPosition, AConferenceRequestWithItsMemberList)
{
    CMarkupSTL xml;
    ASSERT_TRUE(xml.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"));
    ASSERT_TRUE(xml.AddElem("confinfo"));
    ASSERT_TRUE(xml.AddChildElem("subject", "weekly"));
    ASSERT_TRUE(xml.AddChildElem("memberlist"));
    // The list becomes the main element, so the members are added as its children and not beside
    // it.
    ASSERT_TRUE(xml.IntoElem());
    for (const char* number : {"8001", "8002"}) {
        ASSERT_TRUE(xml.AddChildElem("member"));
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.AddChildElem("num", number));
        ASSERT_TRUE(xml.OutOfElem());
    }
    // Leaves memberlist as the child position of confinfo, which puts password right after it.
    ASSERT_TRUE(xml.OutOfElem());
    ASSERT_TRUE(xml.AddChildElem("password", "123"));
    ASSERT_TRUE(xml.AddChildElem("chairman"));
    ASSERT_TRUE(xml.AddChildElem("BGMusic"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
              "<confinfo>\r\n<subject>weekly</subject>\r\n<memberlist>\r\n"
              "<member>\r\n<num>8001</num>\r\n</member>\r\n<member>\r\n<num>8002</num>\r\n</member>\r\n"
              "</memberlist>\r\n<password>123</password>\r\n<chairman/>\r\n<BGMusic/>\r\n</confinfo>\r\n",
              xml.GetDoc());
}
