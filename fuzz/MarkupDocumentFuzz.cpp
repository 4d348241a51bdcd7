// The XML kit as the plug-ins use it, over a document of the input's text:
// set, walked element by element into and out of every level (and a copy
// walked the same), edited (an attribute of the root and a child at its
// end, or a root where there is none, with a text taken from the input),
// written, and what it wrote set again. An unchanged document is written
// as it was given; an edited one must read again with the edit in it.
#include "FuzzSupport.h"
#include "markup/MarkupSTL.h"

#include <cstdlib>
#include <string>

namespace {

// Depth first with the kit's own moves, bounded so that no input holds the
// fuzzer for long.
void Walk(CMarkupSTL& doc)
{
    doc.ResetPos();
    int depth = 0;
    for (long steps = 0; steps < 100000; ++steps) {
        if (doc.FindElem()) {
            fuzz::Keep(doc.GetTagName());
            fuzz::Keep(doc.GetData());
            fuzz::Keep(doc.GetAttrib("port"));
            if (doc.FindChildElem()) {
                fuzz::Keep(doc.GetChildTagName());
                fuzz::Keep(doc.GetChildData());
                fuzz::Keep(doc.GetChildAttrib("addr"));
                doc.ResetChildPos();
            }
            if (doc.IntoElem()) {
                ++depth;
                continue;
            }
        }
        if (depth == 0 || !doc.OutOfElem())
            return;
        --depth;
    }
}

// The last child element of the root, found as the readers find children.
bool LastChild(CMarkupSTL& doc, std::string& name, std::string& data)
{
    bool found = false;
    while (doc.FindChildElem()) {
        name = doc.GetChildTagName();
        data = doc.GetChildData();
        found = true;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CMarkupSTL doc;
    if (!doc.SetDoc(text))
        return 0;
    if (doc.GetDoc() != text)
        std::abort();
    Walk(doc);
    CMarkupSTL copy(doc);
    Walk(copy);

    const std::string value = text.substr(0, 16);
    doc.ResetPos();
    const bool hadRoot = doc.FindElem();
    if (hadRoot) {
        if (!doc.SetAttrib("edited", value.c_str()) || !doc.AddChildElem("added", value.c_str()))
            std::abort();
    } else if (!doc.AddElem("root", value.c_str())) {
        std::abort();
    }
    const std::string written = doc.GetDoc();
    CMarkupSTL again;
    if (!again.SetDoc(written) || !again.FindElem())
        std::abort();
    if (hadRoot) {
        std::string name, added;
        if (again.GetAttrib("edited") != value || !LastChild(again, name, added) || name != "added" || added != value)
            std::abort();
    } else if (again.GetTagName() != "root" || again.GetData() != value) {
        std::abort();
    }
    fuzz::Keep(written);
    return 0;
}
