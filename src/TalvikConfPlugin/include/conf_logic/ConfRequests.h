// The requests the conference window hands the conference logic: the
// confinfo documents that create a conference or join one (element names
// in talvik/public/IUIPConf.h). Each is read in place from its start, the
// children of an element searched forward from the one found before, so
// that children in another order do not read.
#pragma once

#include <string>
#include <vector>

class CMarkupSTL;

namespace conflogic {

struct CreateRequest
{
    std::string subject;
    std::vector<std::string> members;  // in document order, empty numbers passed over
    std::string password;
    std::string chairman;  // empty: the user's own account

    bool operator==(const CreateRequest&) const = default;
};

// subject, memberlist (each member's num, which every member must have),
// password and chairman, in that order; false when one is missing. What
// was read before stays in `out`.
bool ReadCreateRequest(CMarkupSTL& doc, CreateRequest& out);

struct JoinRequest
{
    std::string confId;
    std::string password;

    bool operator==(const JoinRequest&) const = default;
};

// confid, then confpsw; false when either is missing or the id is empty.
bool ReadJoinRequest(CMarkupSTL& doc, JoinRequest& out);

}  // namespace conflogic
