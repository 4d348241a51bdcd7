/*
 * Turns the XML answer to a login into a LoginReply. ReadLoginReply drives one ReplyReader over
 * the root's children: four values are each searched from the first child, the others in two
 * forward runs, where the order of the calls has to follow the order of the elements. Missing
 * elements and a document that does not open raise no error; they leave values empty or absent.
 */
#include "login_rules/LoginReply.h"

#include "login_rules/LoginDocuments.h"
#include "markup/MarkupSTL.h"

namespace loginreply {

namespace {

// The root's children with the kit's positions: a search that finds
// nothing leaves the position where it was.
class ReplyReader
{
public:
    explicit ReplyReader(const std::string& xml)
    {
        m_open = m_doc.SetDoc(xml);
        m_doc.ResetPos();
        // Makes the root current without entering it; its children are reached through the kit's
        // separate child position.
        m_open = m_open && m_doc.FindElem(LoginReplyDoc::kRoot);
    }

    void FromFirstChild() { m_doc.ResetChildPos(); }

    // The next child of that name (any name for NULL) after the position.
    bool Find(const char* name)
    {
        if (!m_open)
            return false;
        const CMarkupSTL before = m_doc;
        if (m_doc.FindChildElem(name))
            return true;
        m_doc = before;
        return false;
    }
    // Keeps an absent element (nothing) apart from an empty one (empty text), which Next does not.
    std::optional<std::string> FromFirst(const char* name)
    {
        FromFirstChild();
        return Find(name) ? std::optional<std::string>(m_doc.GetChildData()) : std::nullopt;
    }
    std::string Next(const char* name) { return Find(name) ? m_doc.GetChildData() : std::string(); }
    // Reads from the child last found, so call it right after a successful Find; a failed one
    // leaves the earlier child current.
    std::string Attribute(const char* name) const { return m_doc.GetChildAttrib(name); }

    // The service element under the current child.
    bool FindGrandChild(const char* name, std::string& addr, std::string& port)
    {
        if (!m_doc.IntoElem())
            return false;
        const bool found = m_doc.FindChildElem(name);
        if (found) {
            addr = m_doc.GetChildAttrib(LoginReplyDoc::kAddrAttribute);
            port = m_doc.GetChildAttrib(LoginReplyDoc::kPortAttribute);
        }
        // Needed whether or not the element was found: it makes the outer child current again, so
        // that the next Find goes on after it.
        m_doc.OutOfElem();
        return found;
    }

private:
    CMarkupSTL m_doc;
    bool m_open = false;
};

}  // namespace

LoginReply ReadLoginReply(const std::string& xml)
{
    using Doc = LoginReplyDoc;
    LoginReply reply;
    ReplyReader reader(xml);
    reply.staffId = reader.FromFirst(Doc::kStaffId);
    reply.corpAccount = reader.FromFirst(Doc::kCorpAccount);
    reply.comNo = reader.FromFirst(Doc::kComNo);
    reply.firstPage = reader.FromFirst(Doc::kFirstPage);

    // Starts the run from the top, as the searches above left the position at their last hit.
    reader.FromFirstChild();
    reply.maxPerPBook = reader.Next(Doc::kMaxPerPBook);
    reply.maxPerTeam = reader.Next(Doc::kMaxPerTeam);
    if (reader.Find(Doc::kServiceTerminal)) {
        reply.sipUser = reader.Attribute(Doc::kUserAttribute);
        reply.sipPassword = reader.Attribute(Doc::kPwdAttribute);
        // The two strings stay as they were when there is no such element.
        reader.FindGrandChild(Doc::kService, reply.sipServerAddr, reply.sipServerPort);
    }

    reader.FromFirstChild();
    reply.videoServerIP = reader.Next(Doc::kVideoServerIP);
    reply.videoServerPort = reader.Next(Doc::kVideoServerPort);
    reply.imageServerIP = reader.Next(Doc::kImageServerIP);
    reply.imageServerPort = reader.Next(Doc::kImageServerPort);
    // "20MB" gives 20, and a missing element gives 0, which is accepted. A negative or too large
    // number is refused and stored as 0.
    const std::optional<int> limit = logindoc::LeadingInteger(reader.Next(Doc::kFaxFileLimit));
    reply.faxFileLimitRefused = !limit || *limit < 0;
    reply.faxFileLimit = reply.faxFileLimitRefused ? 0 : *limit;
    // Taken by place, not by name: whichever child follows the last one found, so this has to stay
    // the final read.
    reply.flag = reader.Next(nullptr);
    return reply;
}

}  // namespace loginreply
