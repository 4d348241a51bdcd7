/*
 * Sets up a host for the conference logic's tests and turns the engine's call record into texts
 * they can compare. The constructors link the plug-in replacements and reset their recorded state
 * before any plug-in loads; StartOnline then loads the plug-ins, scripts the login answer and goes
 * online, and NotifyLogin hands the login to the plug-ins. The query methods change nothing: they
 * filter the engine's calls and convert them to UTF-8. The request and reply builders stand apart
 * from the fixture, so tests of pure functions use them without a host.
 */
#include "ConfFixture.h"

#include "talvik/public/PluginIdentity.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"
#include "zoph/module.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace conftest {

namespace {

// The login logic's texts with the conference logic's own.
std::string LocaleTable()
{
    // The section is appended as plain text, so the login table has to end with a line break;
    // otherwise the section header would join its last line.
    return std::string(logintest::kLocaleTable) + "[TalvikConfPlugin]\r\nIDS_UIPCONF_CHAIRMAN_NUM=" + kChairmanText +
           "\r\n";
}

// Writes one element and, by recursion, its children, the element's own text first. Nothing is
// escaped, so names, attribute values and texts must not hold markup characters such as & or <. An
// element maxConfCapacity with text 8 and no attributes becomes
// <maxConfCapacity>8</maxConfCapacity>.
std::string ElementText(const zoph::script::ReplyElement& element)
{
    std::string text = "<" + Utf8(element.name);
    for (const auto& [name, value] : element.attributes)
        text += " " + Utf8(name) + "=\"" + Utf8(value) + "\"";
    text += ">" + Utf8(element.text);
    for (const zoph::script::ReplyElement& child : element.children)
        text += ElementText(child);
    return text + "</" + Utf8(element.name) + ">";
}

}  // namespace

std::vector<zoph::script::ReplyElement> ConfReply()
{
    std::vector<zoph::script::ReplyElement> reply = logintest::SampleReply();
    // The sample reply must hold a nativePrefix element: the insertion below goes right after it,
    // and there is no position after the end of the vector.
    auto prefix = std::find_if(reply.begin(), reply.end(),
                               [](const zoph::script::ReplyElement& element) { return element.name == L"nativePrefix"; });
    // ConfRulesTest.cpp expects the 9 and outer-7 set here in its kFromReply, so the two change
    // together.
    reply.insert(prefix + 1, {{L"outgoingAccCode", {}, L"9", {}},
                              {L"outerLogin", {}, L"outer-7", {}},
                              {L"maxConfCapacity", {}, L"8", {}}});
    return reply;
}

std::string AdvanceDoc(const std::vector<std::pair<std::string, std::string>>& children)
{
    return logintest::Document("AdvanceInfo", children);
}

std::string ReplyDoc(const std::vector<zoph::script::ReplyElement>& reply)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<data>";
    for (const zoph::script::ReplyElement& element : reply)
        text += ElementText(element);
    return text + "</data>";
}

std::string Utf8(const std::wstring& text)
{
    return win32::Utf8FromWide(text);
}

ConfTest::ConfTest()
{
    // Linking has to come before Load, which is left to StartOnline or LoadWithLogin so that a
    // derived fixture can still put in its own replacements.
    Link(RECORDING_CONF_WINDOW, "TalvikConfUIPlugin.so");
    // The recorder is reached through a static accessor and outlives a test, so events of an
    // earlier test would otherwise show up in this one.
    ConfWindowState::Get().Reset();
    Write("locale/en.ini", LocaleTable());
    // The login's server, as a deployment's settings store lists it.
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
}

void ConfTest::StartOnline(const std::vector<zoph::script::ReplyElement>& reply)
{
    // The answer has to be scripted before GoOnline, the step that logs in and needs it.
    Load(kConfPlugins);
    // The account's own answer comes before the login tests' answer to any.
    zoph::script::AddLoginAnswer(win32::WideFromUtf8(kNumber), zoph::script::LoginAnswer::Success(reply));
    GoOnline();
}

void ConfTest::StartConfLogic()
{
    // Uses the default conference reply. A test with another reply calls StartOnline with it and
    // then NotifyLogin itself.
    StartOnline();
    NotifyLogin();
}

void ConfTest::NotifyLogin()
{
    Host().Notifications().NotifyAllPlugins(NOTIFY_LOGIN_SUCCESS, 0, 0, 0);
    // Settling before the return lets a test look at the results at once, without a wait of its
    // own.
    Settle();
}

void ConfTest::NotifyConf(int code)
{
    Host().Notifications().NotifyPlugin(TALVIK_CONF_PLUGIN.guid, code, 0, 0);
    Settle();
}

IUIPConf* ConfTest::Conf()
{
    return Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID);
}

std::vector<std::string> ConfTest::PutValues(const std::wstring& objectClass) const
{
    std::vector<std::string> values;
    for (const zoph::script::Call& call : EngineCalls(objectClass, L"put_Value")) {
        // Both arguments are read below, so a record with any other count is passed over instead
        // of being indexed past its end.
        if (call.args.size() == 2)
            values.push_back(Utf8(call.args[0] + L"=" + call.args[1]));
    }
    return values;
}

std::vector<std::string> ConfTest::Methods(const std::wstring& objectClass) const
{
    std::vector<std::string> methods;
    // No method name is given here, so reads are listed too, unlike in ConferenceRecord.
    for (const zoph::script::Call& call : EngineCalls(objectClass))
        methods.push_back(Utf8(call.method));
    return methods;
}

std::vector<std::string> ConfTest::ArgsOf(const std::wstring& objectClass, const std::wstring& method) const
{
    std::vector<std::string> args;
    for (const zoph::script::Call& call : EngineCalls(objectClass, method)) {
        std::wstring text;
        // Empty arguments keep their place: the arguments 8002 and an empty text give "8002, ". A
        // call without arguments gives an empty text, so the result still has one entry per call.
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i > 0 ? L", " : L"") + call.args[i];
        args.push_back(Utf8(text));
    }
    return args;
}

std::vector<std::string> ConfTest::Created() const
{
    std::vector<std::string> classes;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        // Looks at the calls of all classes, and a class made twice is listed twice.
        if (call.method == L"Create")
            classes.push_back(Utf8(call.objectClass));
    }
    return classes;
}

size_t ConfTest::SinkTotal(const std::wstring& objectClass) const
{
    size_t total = 0;
    // The engine reports counts in separate entries; two entries with 1 and 2 sinks give 3, and no
    // entry gives 0.
    for (const zoph::script::SinkCount& count : zoph::script::Sinks(objectClass))
        total += count.sinks;
    return total;
}

std::string CreateRequest(const std::vector<RequestChild>& children, const std::vector<const char*>& members)
{
    CMarkupSTL doc;
    doc.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n");
    doc.AddElem("confinfo");
    for (const RequestChild& child : children) {
        // The text of a memberlist child is ignored; its content comes from the members argument.
        // With no members the element is still written, only empty.
        if (child.name != "memberlist") {
            doc.AddChildElem(child.name.c_str(), child.text.c_str());
            continue;
        }
        doc.AddChildElem("memberlist");
        // Child elements are added under the current element, so the position moves into
        // memberlist here and into each member below. Every step in needs its step out, or the
        // following children would land inside memberlist instead of beside it.
        doc.IntoElem();
        for (const char* number : members) {
            doc.AddChildElem("member");
            // A null number leaves the member without num, while an empty text writes an empty
            // num. The reader treats the two differently: it fails on the first and passes over
            // the second.
            if (number != nullptr) {
                doc.IntoElem();
                doc.AddChildElem("num", number);
                doc.OutOfElem();
            }
        }
        doc.OutOfElem();
    }
    return doc.GetDoc();
}

std::string CreateRequest(const std::string& subject, const std::vector<const char*>& members,
                          const std::string& password, const std::string& chairman)
{
    // The order matters, because ReadCreateRequest looks for subject, memberlist, password and
    // chairman in this sequence.
    return CreateRequest({{"subject", subject}, {"memberlist", ""}, {"password", password}, {"chairman", chairman},
                          {"BGMusic", "bg.wav"}},
                         members);
}

std::string JoinRequest(const std::string& confId, const std::string& password)
{
    CMarkupSTL doc;
    doc.AddElem("confinfo");
    // The id goes before the password, the order ReadJoinRequest needs. An empty password still
    // writes its element, which is not the same as leaving it out.
    doc.AddChildElem("confid", confId.c_str());
    doc.AddChildElem("confpsw", password.c_str());
    return doc.GetDoc();
}

std::vector<std::string> ConferenceRecord()
{
    // Names are compared whole, so Update and UpdateParams each need their own entry. A method
    // missing from this list drops out of the record silently.
    static const std::vector<std::wstring> kept = {
        L"put_Value",  L"UpdateParams", L"CreateSession", L"JoinSession", L"SetChairman", L"StartConf",
        L"AddMember",  L"JoinConf",     L"IsAgreeJoin",   L"StartRecord", L"StopRecord",  L"Terminate",
        L"Delete",     L"KickOut",      L"put_CanSpeak",  L"Update",
    };
    static const std::vector<std::wstring> classes = {L"ZophCTCModule", L"ZophCTCModule.Params", L"ZophCTCSession",
                                                      L"ZophCTCMember", L"ZophConfLog"};
    std::vector<std::string> texts;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        // A call is kept only when both its class and its method are listed.
        if (std::find(classes.begin(), classes.end(), call.objectClass) == classes.end() ||
            std::find(kept.begin(), kept.end(), call.method) == kept.end())
            continue;
        // A call without arguments reads as Class.Method() with empty parentheses.
        std::wstring text = call.objectClass + L"." + call.method + L"(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i > 0 ? L", " : L"") + call.args[i];
        texts.push_back(Utf8(text + L")"));
    }
    return texts;
}

IZophCTCModulePtr OwnModule()
{
    IClassFactory* factory = nullptr;
    // Returns null when the class object cannot be had, so callers check the result before using
    // it.
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophCTCModule, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory))))
        return nullptr;
    IZophCTCModule* module = nullptr;
    factory->CreateInstance(nullptr, __uuidof(IZophCTCModule), reinterpret_cast<void**>(&module));
    factory->Release();
    // The false makes the smart pointer take over the reference from CreateInstance without adding
    // one; adding one would leave the module alive for good. If no instance was made, the pointer
    // is still null and Start is skipped.
    IZophCTCModulePtr owned(module, false);
    if (owned)
        owned->Start();
    return owned;
}

IZophCTCSessionPtr OwnConference(IZophCTCModule* module, const std::wstring& subject, ZOPH_CTC_CONF_TYPE type,
                                 const std::wstring& chairman, const std::vector<std::wstring>& members)
{
    // The module must not be null, though OwnModule can return null. The chairman is set before
    // the conference starts, and the members are added once it is started.
    IZophCTCSessionPtr session = module->CreateSession(subject.c_str(), L"123", 0, type);
    session->SetChairman(chairman.c_str(), L"");
    session->StartConf(L"", VARIANT_FALSE);
    for (const std::wstring& number : members)
        session->AddMember(number.c_str(), L"", L"", VARIANT_TRUE);
    return session;
}

FakeLoginConfTest::FakeLoginConfTest()
{
    // The base constructor has already linked the conference window; this adds the login
    // replacement, again before anything is loaded.
    Link(FAKE_LOGIN_MODULE, "TalvikLoginPlugin.so");
    FakeLoginState::Get().Reset();
}

void FakeLoginConfTest::LoadWithLogin()
{
    FakeLoginState& login = FakeLoginState::Get();
    // The documents are set before Load, so they are in place whenever a plug-in asks for them.
    // Nothing here sends the login's notification; a test calls NotifyLogin when it wants the
    // conference logic to start.
    login.account = kNumber;
    login.password = kUserPassword;
    login.replyDoc = ReplyDoc(ConfReply());
    login.currentAdvanceDoc = AdvanceDoc(logintest::AdvanceChildren());
    Load(kConfPlugins);
}

}  // namespace conftest
