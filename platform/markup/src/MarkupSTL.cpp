/*
 * Keeps an XML tree with a three-part cursor over it: a parent, a main element among its children,
 * and a child of that main element. SetDoc fills the tree through LoadDocument, the Find, Into and
 * OutOf methods move the cursor, and the Add and Set methods edit where it stands. GetDoc hands
 * back the loaded text untouched until an edit sets `modified`; from then on the tree is written
 * out anew.
 */
#include "markup/MarkupSTL.h"

#include "MarkupDocument.h"
#include "markup/MarkupText.h"

#include <cstring>
#include <new>
#include <vector>

// `parent`, `main` and `child` are handles into the tree of `doc` and own nothing, so they have to
// be cleared before the tree is replaced. `parent` always refers to a node, and `child` is set
// only while `main` is.
struct CMarkupSTL::Impl
{
    // Declared before the handles because members are built in this order and both constructors
    // initialise `parent` from it.
    pugi::xml_document doc;
    std::string source;       // the text SetDoc took, valid while `modified` is false
    std::string declaration;  // as written in that text
    bool modified = false;
    pugi::xml_node parent;  // the document itself at the top
    pugi::xml_node main;    // empty: before the parent's first child
    pugi::xml_node child;   // empty: before the main element's first child

    Impl() : parent(doc) {}

    // Copied handles would still point into the other object's tree, so each position is carried
    // over as a path and looked up in the new one.
    Impl(const Impl& other)
        : source(other.source), declaration(other.declaration), modified(other.modified), parent(doc)
    {
        // The tree comes first: Locate walks this copy, not the original.
        doc.reset(other.doc);
        parent = Locate(other.PathOf(other.parent));
        main = Locate(other.PathOf(other.main));
        child = Locate(other.PathOf(other.child));
    }

    // A node as the positions of its ancestors among their siblings, so that
    // the same node can be found in a copy of the tree.
    std::vector<size_t> PathOf(pugi::xml_node node) const
    {
        // Deepest position first. For the second child of a root that is the first top-level node
        // the path is {1, 0, 0}, the last 0 being the mark; an empty handle gives an empty path.
        std::vector<size_t> path;
        if (!node)
            return path;
        for (; node != doc; node = node.parent()) {
            size_t index = 0;
            for (pugi::xml_node n = node.previous_sibling(); n; n = n.previous_sibling())
                ++index;
            path.push_back(index);
        }
        path.push_back(0);  // marks a node that exists (the document: 0 alone)
        return path;
    }

    pugi::xml_node Locate(const std::vector<size_t>& path) const
    {
        if (path.empty())
            return {};
        pugi::xml_node node = doc;
        // Skips the mark and goes from the top down, counting siblings of every type just as
        // PathOf did.
        for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
            node = node.first_child();
            for (size_t i = 0; i < *it; ++i)
                node = node.next_sibling();
        }
        return node;
    }

    pugi::xml_node Root() const
    {
        return doc.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    }

    void ResetPos()
    {
        parent = doc;
        main = pugi::xml_node();
        child = pugi::xml_node();
    }

    // The next element after `from` (or from the first child of `under` when
    // `from` is empty) that has the name, any element for NULL or "".
    static pugi::xml_node FindAfter(pugi::xml_node under, pugi::xml_node from, const char* name)
    {
        pugi::xml_node node = from ? from.next_sibling() : under.first_child();
        for (; node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            // Names are compared whole and with case.
            if (name == nullptr || *name == '\0' || std::strcmp(node.name(), name) == 0)
                return node;
        }
        return {};
    }

    // A new element under `under`, after `after` or at the end.
    pugi::xml_node Insert(pugi::xml_node under, pugi::xml_node after, const char* name, const char* data)
    {
        // An empty `after` means the end here, whereas an empty `from` in FindAfter means before
        // the first child.
        pugi::xml_node node = after ? under.insert_child_after(pugi::node_element, after)
                                    : under.append_child(pugi::node_element);
        if (!node)
            return node;
        node.set_name(name);
        // Stored unescaped, since writing escapes it. Without data the element stays childless and
        // is written as <name/>.
        if (data != nullptr && *data != '\0')
            node.append_child(pugi::node_pcdata).set_value(data);
        modified = true;
        return node;
    }

    // Serves both the Add and the Set methods: an attribute that exists gets the new value, so no
    // name is added twice.
    bool SetAttribute(pugi::xml_node element, const char* name, const char* value)
    {
        if (!element || !markup::IsName(name))
            return false;
        pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute)
            attribute = element.append_attribute(name);
        modified = true;
        return attribute.set_value(value != nullptr ? value : "");
    }

    // Joins text and CDATA and passes over comments. One child element makes the result empty,
    // even after text: <a>x<b/></a> gives "".
    static std::string DataOf(pugi::xml_node element)
    {
        std::string data;
        for (pugi::xml_node node : element.children()) {
            if (node.type() == pugi::node_element)
                return {};
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
                data += node.value();
        }
        return data;
    }
};

CMarkupSTL::CMarkupSTL() : m_pImpl(new Impl) {}

CMarkupSTL::CMarkupSTL(const CMarkupSTL& other) : m_pImpl(new Impl(*other.m_pImpl)) {}

CMarkupSTL& CMarkupSTL::operator=(const CMarkupSTL& other)
{
    if (this != &other) {
        // Copied before the old state is deleted, so an exception while copying leaves this object
        // as it was.
        Impl* copy = new Impl(*other.m_pImpl);
        delete m_pImpl;
        m_pImpl = copy;
    }
    return *this;
}

CMarkupSTL::~CMarkupSTL()
{
    delete m_pImpl;
}

bool CMarkupSTL::SetDoc(const char* doc)
{
    // Building a std::string selects the other overload; NULL becomes an empty document.
    return SetDoc(doc != nullptr ? std::string(doc) : std::string());
}

bool CMarkupSTL::SetDoc(const std::string& doc)
{
    Impl& d = *m_pImpl;
    // The handles must let go of the old tree before LoadDocument discards it.
    d.ResetPos();
    d.modified = false;
    bool ok = false;
    try {
        ok = markup::LoadDocument(d.doc, doc.data(), doc.size(), kMaxDepth, d.declaration);
        d.source = ok ? doc : std::string();
    } catch (const std::bad_alloc&) {
        d.doc.reset();
        d.declaration.clear();
        d.source.clear();
    }
    return ok;
}

std::string CMarkupSTL::GetDoc() const
{
    const Impl& d = *m_pImpl;
    // The unmodified text keeps its byte order mark and line breaks; a written one has CR LF and
    // no mark.
    return d.modified ? markup::WriteDocument(d.doc, d.declaration) : d.source;
}

bool CMarkupSTL::IsWellFormed() const
{
    // A refused text leaves no tree, so finding a root is enough. An empty text is accepted by
    // SetDoc but gives false here.
    return static_cast<bool>(m_pImpl->Root());
}

// Searches on from the current main element, so repeated calls walk the siblings. A miss leaves
// the cursor where it was.
bool CMarkupSTL::FindElem(const char* name)
{
    Impl& d = *m_pImpl;
    const pugi::xml_node found = Impl::FindAfter(d.parent, d.main, name);
    if (!found)
        return false;
    d.main = found;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::FindChildElem(const char* name)
{
    Impl& d = *m_pImpl;
    // Without a main element the first one is taken, and it stays taken even if the child is then
    // not found.
    if (!d.main && !FindElem())
        return false;
    const pugi::xml_node found = Impl::FindAfter(d.main, d.child, name);
    if (!found)
        return false;
    d.child = found;
    return true;
}

bool CMarkupSTL::IntoElem()
{
    Impl& d = *m_pImpl;
    if (!d.main)
        return false;
    // Each handle takes over the next inner one before that is overwritten. With no child chosen
    // `main` ends up empty, and the next FindElem starts at the first child.
    d.parent = d.main;
    d.main = d.child;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::OutOfElem()
{
    Impl& d = *m_pImpl;
    if (d.parent == d.doc)
        return false;
    // The reverse of IntoElem, so it runs from the inside out; the child held before the call is
    // forgotten.
    d.child = d.main;
    d.main = d.parent;
    d.parent = d.parent.parent();
    return true;
}

void CMarkupSTL::ResetPos()
{
    m_pImpl->ResetPos();
}

void CMarkupSTL::ResetMainPos()
{
    m_pImpl->main = pugi::xml_node();
    m_pImpl->child = pugi::xml_node();
}

void CMarkupSTL::ResetChildPos()
{
    m_pImpl->child = pugi::xml_node();
}

std::string CMarkupSTL::GetTagName() const
{
    return m_pImpl->main.name();
}

std::string CMarkupSTL::GetChildTagName() const
{
    return m_pImpl->child.name();
}

std::string CMarkupSTL::GetData() const
{
    return Impl::DataOf(m_pImpl->main);
}

std::string CMarkupSTL::GetChildData() const
{
    return Impl::DataOf(m_pImpl->child);
}

std::string CMarkupSTL::GetAttrib(const char* name) const
{
    // A missing attribute and an empty one both give "".
    return name != nullptr ? m_pImpl->main.attribute(name).value() : "";
}

std::string CMarkupSTL::GetChildAttrib(const char* name) const
{
    return name != nullptr ? m_pImpl->child.attribute(name).value() : "";
}

bool CMarkupSTL::AddElem(const char* name, const char* data)
{
    Impl& d = *m_pImpl;
    if (!markup::IsName(name))
        return false;
    if (d.parent == d.doc && d.Root())
        return false;  // one root
    // Goes in right behind the main element and then becomes it, so successive calls keep their
    // order.
    const pugi::xml_node added = d.Insert(d.parent, d.main, name, data);
    if (!added)
        return false;
    d.main = added;
    d.child = pugi::xml_node();
    return true;
}

bool CMarkupSTL::AddChildElem(const char* name, const char* data)
{
    Impl& d = *m_pImpl;
    if (!d.main || !markup::IsName(name))
        return false;
    const pugi::xml_node added = d.Insert(d.main, d.child, name, data);
    if (!added)
        return false;
    d.child = added;
    return true;
}

bool CMarkupSTL::AddAttrib(const char* name, const char* value)
{
    return m_pImpl->SetAttribute(m_pImpl->main, name, value);
}

bool CMarkupSTL::SetAttrib(const char* name, const char* value)
{
    return m_pImpl->SetAttribute(m_pImpl->main, name, value);
}

bool CMarkupSTL::AddChildAttrib(const char* name, const char* value)
{
    return m_pImpl->SetAttribute(m_pImpl->child, name, value);
}

bool CMarkupSTL::SetChildAttrib(const char* name, const char* value)
{
    return m_pImpl->SetAttribute(m_pImpl->child, name, value);
}
