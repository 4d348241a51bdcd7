#include "LoginReply.h"

#include "LoginDocuments.h"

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
        m_open = m_open && m_doc.FindElem("data");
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
    std::optional<std::string> FromFirst(const char* name)
    {
        FromFirstChild();
        return Find(name) ? std::optional<std::string>(m_doc.GetChildData()) : std::nullopt;
    }
    std::string Next(const char* name) { return Find(name) ? m_doc.GetChildData() : std::string(); }
    std::string Attribute(const char* name) const { return m_doc.GetChildAttrib(name); }

    // The service element under the current child.
    bool FindGrandChild(const char* name, std::string& addr, std::string& port)
    {
        if (!m_doc.IntoElem())
            return false;
        const bool found = m_doc.FindChildElem(name);
        if (found) {
            addr = m_doc.GetChildAttrib("addr");
            port = m_doc.GetChildAttrib("port");
        }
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
    LoginReply reply;
    ReplyReader reader(xml);
    reply.staffId = reader.FromFirst("staffid");
    reply.corpAccount = reader.FromFirst("corpAccount");
    reply.comNo = reader.FromFirst("comno");
    reply.firstPage = reader.FromFirst("firstPage");

    reader.FromFirstChild();
    reply.maxPerPBook = reader.Next("maxPerPBook");
    reply.maxPerTeam = reader.Next("maxPerTeam");
    if (reader.Find("service_terminal")) {
        reply.sipUser = reader.Attribute("user");
        reply.sipPassword = reader.Attribute("pwd");
        reader.FindGrandChild("service", reply.sipServerAddr, reply.sipServerPort);
    }

    reader.FromFirstChild();
    reply.videoServerIP = reader.Next("VideoServerIP");
    reply.videoServerPort = reader.Next("VideoServerPort");
    reply.imageServerIP = reader.Next("imageServerIP");
    reply.imageServerPort = reader.Next("imageServerPort");
    reply.faxFileLimit = logindoc::LeadingInteger(reader.Next("faxFileLimit"));
    reply.flag = reader.Next(nullptr);
    return reply;
}

}  // namespace loginreply
