#include "confui_rules/ConfDocuments.h"

#include "markup/MarkupSTL.h"

namespace confui {

bool WriteJoinRequest(CMarkupSTL& doc, const std::string& confId, const std::string& password)
{
    return doc.AddElem("confinfo") && doc.AddChildElem("confid", confId.c_str()) &&
           doc.AddChildElem("confpsw", password.c_str());
}

}  // namespace confui
