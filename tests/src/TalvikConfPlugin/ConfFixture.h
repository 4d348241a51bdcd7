// A host folder per test holding the login logic, a recording login
// window, the conference logic and a recording conference window in place
// of the real one, and the engine's modules; the user goes online as the
// login logic's tests do (or, where a test needs documents a real login
// cannot give, through the stand-in login logic), then the conference
// logic gets the login's notification through the host.
#pragma once

#include "ConfWindowState.h"
#include "FakeLoginState.h"
#include "LoginFixture.h"

#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginIdentity.h"

#include <string>
#include <utility>
#include <vector>

namespace conftest {

using clienttest::EngineCalls;
using logintest::kNumber;
using logintest::kUserPassword;

// The plug-ins of the conference logic's tests, in the host's order.
inline const std::vector<std::string> kConfPlugins = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikConfPlugin",
                                                      "TalvikConfUIPlugin"};

// The store password a host gives without a setting of its own.
inline constexpr char kDefaultStorePassword[] = "Morvel_QuipsXN_1986";

// The text the locale table of the tests gives the user's own number.
inline constexpr char kChairmanText[] = "Chair (you)";

// The login reply of the conference logic's tests: the login logic's
// sample with the conference logic's elements before the SIP account.
std::vector<zoph::script::ReplyElement> ConfReply();

// An AdvanceInfo document with these children, and a login reply document
// (root "data") as the login logic hands them out.
std::string AdvanceDoc(const std::vector<std::pair<std::string, std::string>>& children);
std::string ReplyDoc(const std::vector<zoph::script::ReplyElement>& reply);

class ConfTest : public logintest::LoginTest
{
protected:
    ConfTest();

    // The four plug-ins loaded, the user online with `reply`.
    void StartOnline(const std::vector<zoph::script::ReplyElement>& reply = ConfReply());
    // Online, then the login's notification to every plug-in.
    void StartConfLogic();
    // The login's notification, as the login window sends it, handled.
    void NotifyLogin();
    // A notification to the conference logic alone, handled.
    void NotifyConf(int code);

    // The conference component through the host (made on the first
    // request).
    IUIPConf* Conf();

    ConfWindowState& Window() { return ConfWindowState::Get(); }
    std::vector<RecordedConfEvent> PageEvents() const
    {
        return ConfWindowState::Get().EventsOf(UIC_CREATE_CONF_ID);
    }
    std::vector<int> HistoryCodes() const { return ConfWindowState::Get().CodesOf(UIC_CONF_LOG_ID); }

    // The attribute list's values in the order they were set, as the engine
    // recorded them ("name=type:value").
    std::vector<std::string> PutValues(const std::wstring& objectClass) const;
    // The methods called on a class, in order, and the arguments of one.
    std::vector<std::string> Methods(const std::wstring& objectClass) const;
    std::vector<std::string> ArgsOf(const std::wstring& objectClass, const std::wstring& method) const;
    // The engine classes made, in order.
    std::vector<std::string> Created() const;
    // Advised sinks over the live objects of a class.
    size_t SinkTotal(const std::wstring& objectClass) const;
};

// The same host with the stand-in login logic (FakeLoginLogic.so) in
// place of the real one: its account, reply and AdvanceInfo are the test's.
class FakeLoginConfTest : public ConfTest
{
protected:
    FakeLoginConfTest();

    // The plug-ins loaded, the stand-in's documents set: the account
    // kNumber, the conference reply and servers not set by hand.
    void LoadWithLogin();
    FakeLoginState& Fake() { return FakeLoginState::Get(); }
};

// A narrow text as the engine records it.
std::string Utf8(const std::wstring& text);

// A create request: the declaration, then confinfo with these children in
// order (a child "memberlist" takes `members`, one member with its num
// each; a NULL number is a member without num). Element texts are escaped
// as the XML kit writes them.
struct RequestChild
{
    std::string name;
    std::string text;
};
std::string CreateRequest(const std::vector<RequestChild>& children, const std::vector<const char*>& members = {});
// The usual create request: subject, members, password, chairman, BGMusic.
std::string CreateRequest(const std::string& subject, const std::vector<const char*>& members,
                          const std::string& password, const std::string& chairman = "");
// A join request: confinfo with confid and confpsw.
std::string JoinRequest(const std::string& confId, const std::string& password);

// The engine's record of what creates, joins, runs and ends conferences,
// as "Class.Method(arg, ...)": the module's parameters put, its
// UpdateParams, CreateSession and JoinSession, and the sessions' and
// members' actions; reads are left out.
std::vector<std::string> ConferenceRecord();

// A conference module of the test's own, running, whose conferences'
// events reach nobody: their sessions and members serve as the arguments
// of events the test raises.
IZophCTCModulePtr OwnModule();
// A conference of it with its chairman, started, with these members.
IZophCTCSessionPtr OwnConference(IZophCTCModule* module, const std::wstring& subject, ZOPH_CTC_CONF_TYPE type,
                                 const std::wstring& chairman, const std::vector<std::wstring>& members);

}  // namespace conftest
