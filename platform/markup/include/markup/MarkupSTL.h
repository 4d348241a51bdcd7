// The XML kit: a document and a position in it. The text is 8-bit and passes
// as given (the client's is UTF-8, whatever the declaration says).
//
// Positions: a parent element (or the document), a main position among the
// parent's children and a child position among the main element's children.
// Finding goes forward from the current position; adding inserts after it
// and makes the new element current.
//
// The object is one pointer wide whatever the kit holds inside: plug-ins hand
// documents to each other by pointer and copy them by value.
#pragma once

#include <string>

#define MARKUP_API __attribute__((visibility("default")))

class MARKUP_API CMarkupSTL
{
public:
    // Depth of element nesting past which SetDoc refuses a text.
    static constexpr int kMaxDepth = 1000;

    CMarkupSTL();
    CMarkupSTL(const CMarkupSTL& other);  // document text and positions
    CMarkupSTL& operator=(const CMarkupSTL& other);
    ~CMarkupSTL();

    // Replaces the document by `doc` and resets the position. False, leaving
    // an empty document, for text that is not well-formed XML (one root at
    // most; a declaration alone is accepted), nests elements more than
    // kMaxDepth deep or holds a NUL byte. NULL and "" give an empty document.
    bool SetDoc(const char* doc);
    bool SetDoc(const std::string& doc);

    // The text given to SetDoc while nothing has changed; after a change the
    // declaration as given, then one element per line ending in CR LF.
    std::string GetDoc() const;

    // True when the document has a root element.
    bool IsWellFormed() const;

    // Next element after the main position among the parent's children,
    // named `name` (any element for NULL or ""); clears the child position.
    bool FindElem(const char* name = nullptr);
    // Next element after the child position among the main element's
    // children. Without a main position the first element is taken first.
    bool FindChildElem(const char* name = nullptr);
    // The main element becomes the parent and the child position the main
    // one; false without a main element.
    bool IntoElem();
    // Back up one level: the parent becomes the main position and the old
    // main position the child one; false at the top.
    bool OutOfElem();
    void ResetPos();       // to the top, before the first element
    void ResetMainPos();   // before the parent's first child
    void ResetChildPos();  // before the main element's first child

    std::string GetTagName() const;
    std::string GetChildTagName() const;
    // The text of the element, empty when it holds elements.
    std::string GetData() const;
    std::string GetChildData() const;
    std::string GetAttrib(const char* name) const;
    std::string GetChildAttrib(const char* name) const;

    // A new element after the main position (at the end of the parent when
    // there is none), with `data` as its text; it becomes the main position.
    // A second root element fails.
    bool AddElem(const char* name, const char* data = nullptr);
    // A new element after the child position (at the end when there is none)
    // under the main element; it becomes the child position. False without a
    // main element.
    bool AddChildElem(const char* name, const char* data = nullptr);
    // Attributes of the main or the child element, added or replaced.
    bool AddAttrib(const char* name, const char* value);
    bool SetAttrib(const char* name, const char* value);
    bool AddChildAttrib(const char* name, const char* value);
    bool SetChildAttrib(const char* name, const char* value);

private:
    struct Impl;
    Impl* m_pImpl;
};
