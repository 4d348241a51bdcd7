/*
 * Reads the create and join requests out of their XML documents. Each search goes on from the
 * child found before it, so the elements must come in the order they are asked for. The first one
 * missing ends the reading with false, and what was read until then stays in the result.
 */
#include "conf_logic/ConfRequests.h"

#include "talvik/public/IUIPConf.h"

#include "markup/MarkupSTL.h"

namespace conflogic {

namespace {

using Doc = ConfInfoDoc;

bool NextChildText(CMarkupSTL& doc, const char* name, std::string& text)
{
    if (!doc.FindChildElem(name))
        return false;
    text = doc.GetChildData();
    return true;
}

// The member list entered: every member's number, back out of it after
// each; false for a member without one.
bool ReadMembers(CMarkupSTL& doc, std::vector<std::string>& members)
{
    if (!doc.IntoElem())
        return false;
    while (doc.FindChildElem(Doc::kMember)) {
        std::string number;
        if (!doc.IntoElem() || !NextChildText(doc, Doc::kNum, number))
            return false;
        doc.OutOfElem();
        // A member with an empty number is dropped, while one without the number's element fails
        // the request.
        if (!number.empty())
            members.push_back(number);
    }
    return doc.OutOfElem();
}

}  // namespace

bool ReadCreateRequest(CMarkupSTL& doc, CreateRequest& out)
{
    doc.ResetPos();
    return doc.FindElem(Doc::kRoot) && NextChildText(doc, Doc::kSubject, out.subject) &&
           doc.FindChildElem(Doc::kMemberList) && ReadMembers(doc, out.members) &&
           NextChildText(doc, Doc::kPassword, out.password) && NextChildText(doc, Doc::kChairman, out.chairman);
}

bool ReadJoinRequest(CMarkupSTL& doc, JoinRequest& out)
{
    doc.ResetPos();
    // The id must not be empty; the password may be, but its element has to be there.
    return doc.FindElem(Doc::kRoot) && NextChildText(doc, Doc::kConfId, out.confId) &&
           NextChildText(doc, Doc::kConfPsw, out.password) && !out.confId.empty();
}

}  // namespace conflogic
