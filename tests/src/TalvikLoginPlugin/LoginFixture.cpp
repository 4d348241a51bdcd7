/*
 * Sets up the world the login tests run in and gives them short ways to drive a login and read
 * what came of it. The constructor fills the host folder with the plug-ins, the recording window,
 * the engine and the locale table; a test then loads the host, hands over the two login documents,
 * starts a login and pumps the UI thread until it is idle. Results come back by three ways: the
 * recording module's exports, the engine's call log and the settings store, which the fixture
 * opens on first use and holds in one member. The documents must be given before a login starts,
 * since the login reads its server from them.
 */
#include "LoginFixture.h"

#include "TestEnv.h"

#include "markup/MarkupSTL.h"
#include "talvik/public/PluginDefines.h"
#include "win32/text.h"
#include "zoph/module.h"

#include <dlfcn.h>

namespace logintest {

namespace {

template <typename Fn>
Fn ExportOf(const std::string& module, const char* name)
{
    // RTLD_NOLOAD finds the module only if the process already holds it, so asking for the records
    // never loads the window by itself. When it is not loaded the result is null.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    // The dlclose below gives back just the reference taken here. The pointer stays usable only
    // while someone else keeps the module loaded, so callers use it at once and do not store it.
    auto function = reinterpret_cast<Fn>(::dlsym(handle, name));
    ::dlclose(handle);
    return function;
}

}  // namespace

std::vector<zoph::script::ReplyElement> SampleReply()
{
    using zoph::script::ReplyElement;
    // The SIP address and port sit as attributes on this nested element, while the SIP user and
    // password are attributes of its parent, service_terminal.
    const ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {
        {L"staffid", {}, L"1001", {}},
        {L"corpAccount", {}, L"corp-7", {}},
        {L"comno", {}, L"13912345678", {}},
        {L"firstPage", {}, L"http://portal.example/first", {}},
        {L"nativePrefix", {}, L"86", {}},
        {L"maxPerPBook", {}, L"500", {}},
        {L"maxPerTeam", {}, L"50", {}},
        {L"service_terminal", {{L"user", L"sip1001"}, {L"pwd", L"sip-Secret-55"}}, {}, {service}},
        {L"VideoServerIP", {}, L"10.0.0.6", {}},
        {L"VideoServerPort", {}, L"7000", {}},
        {L"imageServerIP", {}, L"10.0.0.7", {}},
        {L"imageServerPort", {}, L"8000", {}},
        {L"faxFileLimit", {}, L"20", {}},
        {L"replyFlag", {}, L"0", {}},
    };
}

std::vector<zoph::script::ReplyElement> Without(std::vector<zoph::script::ReplyElement> reply, const std::wstring& name)
{
    // Only top-level elements are looked at. The reply came by value, so the caller's own copy
    // keeps the element, and an unknown name leaves the list as it was.
    std::erase_if(reply, [&](const zoph::script::ReplyElement& element) { return element.name == name; });
    return reply;
}

std::vector<zoph::script::ReplyElement> WithText(std::vector<zoph::script::ReplyElement> reply,
                                                 const std::wstring& name, const std::wstring& text)
{
    for (zoph::script::ReplyElement& element : reply) {
        if (element.name == name)
            element.text = text;
    }
    return reply;
}

std::vector<std::pair<std::string, std::string>> AdvanceChildren(
    const std::string& serverName, const std::vector<std::pair<std::string, std::string>>& bySelf)
{
    // The address stands before the port on purpose: Login answers -1 to a document that has them
    // the other way round. SetBySelf follows from the second argument, "0" for an empty list and
    // "1" otherwise.
    std::vector<std::pair<std::string, std::string>> children = {
        {"ServerName", serverName}, {"ServerIP", "10.0.0.1"}, {"ServerPort", "8080"},
        {"SetBySelf", bySelf.empty() ? "0" : "1"}};
    children.insert(children.end(), bySelf.begin(), bySelf.end());
    return children;
}

IZophSipStackPtr EngineStack()
{
    IClassFactory* factory = nullptr;
    if (FAILED(zoph::GetClassObject(L"ZophUC", CLSID_ZophSMS, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IZophSMS* sms = nullptr;
    // The result code is not looked at; sms starts as null, so a failed creation shows in the null
    // test below. The factory is released before that test, so neither way out keeps it.
    factory->CreateInstance(nullptr, __uuidof(IZophSMS), reinterpret_cast<void**>(&sms));
    factory->Release();
    if (sms == nullptr)
        return nullptr;
    IZophSipStackPtr stack = sms->GetSipStack();
    sms->Release();
    return stack;
}

LoginTest::LoginTest()
{
    LinkPlugins(kAllPlugins);
    // The recorder takes the file name of the login window, so the host loads it in that role and
    // the logic under test talks to it unaware.
    Link(RECORDING_WINDOW, "TalvikLoginUIPlugin.so");
    AddEngine();
    Write("locale/en.ini", kLocaleTable);
}

LoginTest::~LoginTest()
{
    m_store.reset();
}

IUIPLoginBasic* LoginTest::Login()
{
    return Host().Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
}

void LoginTest::Teardown()
{
    // The pump after the notification is what delivers it; it is a single round, not a full
    // Settle.
    Host().Notifications().NotifyPlugin(TALVIK_LOGIN_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
}

TestStore& LoginTest::Stored()
{
    // Opened on first use and again after CloseStore. A failed open is only an EXPECT, so the
    // reference is still returned and the test goes on.
    if (!m_store)
        m_store = std::make_unique<TestStore>(Path("UCSystem.db"));
    EXPECT_TRUE(m_store->IsOpen());
    return *m_store;
}

void LoginTest::CloseStore()
{
    m_store.reset();
}

void StartedLoginTest::SetUp()
{
    // Seeded before the host starts, so the component finds server A when it is made. Address and
    // port are the ones AdvanceChildren gives.
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
    Start();
}

void StartedLoginTest::Start()
{
    Load();
    login = Login();
    // A fatal failure leaves only this function; a caller with more to do must ask
    // HasFatalFailure.
    ASSERT_NE(login, nullptr);
}

void LoginTest::SeedServers(const std::vector<ServerEntry>& servers, const std::string& defaultServer)
{
    Stored().SetServers(servers, defaultServer);
}

void LoginTest::GiveDocuments(const std::vector<std::pair<std::string, std::string>>& advance,
                              const std::string& remember)
{
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    CMarkupSTL doc;
    doc.SetDoc(Document("AdvanceInfo", advance));
    ASSERT_EQ(login->SetAdvanceInfo(&doc), 0);
    // CurrentNumber is kNumber here even when StartLogin is later given another number.
    doc.SetDoc(Document("LoginInfo", {{"AutoLogin", "0"},
                                      {"RememberPassWord", remember},
                                      {"CurrentNumber", kNumber},
                                      {"PassWord", kUserPassword}}));
    ASSERT_EQ(login->SetLoginInfo(&doc), 0);
}

int LoginTest::StartLogin(int isKicker, const std::string& number)
{
    IUIPLoginBasic* login = Login();
    login->SetHistoryNumber(number);
    // A result of 0 means the request went out, not that the user is online; that is known only
    // after Settle. The host must be loaded, as the component pointer is used without a test.
    return login->Login(number, kUserPassword, 1, isKicker, 0);
}

void LoginTest::Settle()
{
    // The limit of 100 rounds ends the loop even if handlers keep posting new work.
    for (int round = 0; round < 100 && Driver().Pump() > 0; ++round) {
    }
}

void LoginTest::GoOnline()
{
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Success(SampleReply()));
    zoph::script::SetRegistration(win32::WideFromUtf8(kSipUser), {{{ZOPH_REG_STATE_REGISTERED}}, 0});
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    ASSERT_EQ(Login()->GetLoginState(), LOGIN_STATE_ONLINE);
}

std::vector<int> LoginTest::EventCodes() const
{
    std::vector<int> codes;
    for (const RecordedEvent& event : Events())
        codes.push_back(event.code);
    return codes;
}

std::vector<RecordedEvent> LoginTest::Events() const
{
    std::vector<RecordedEvent> events;
    if (auto fn = ExportOf<RecordedEventsFunction>(RECORDING_WINDOW, RECORDED_EVENTS_EXPORT))
        fn(&events);
    return events;
}

std::vector<size_t> LoginTest::WindowLookups() const
{
    std::vector<size_t> lookups;
    if (auto fn = ExportOf<WindowLookupsFunction>(RECORDING_WINDOW, WINDOW_LOOKUPS_EXPORT))
        fn(&lookups);
    return lookups;
}

std::vector<std::string> CallTexts(const std::wstring& objectClass)
{
    std::vector<std::string> texts;
    // An empty class name takes every call. The dot in the prefix test keeps longer names apart:
    // asking for ZophSip would take ZophSip.Params but not ZophSipStack.
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        // A class's own calls and those of its parameter lists.
        if (!objectClass.empty() && call.objectClass != objectClass &&
            call.objectClass.rfind(objectClass + L".", 0) != 0)
            continue;
        std::wstring text = call.objectClass + L"." + call.method + L"(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i > 0 ? L", " : L"") + call.args[i];
        texts.push_back(win32::Utf8FromWide(text + L")"));
    }
    return texts;
}

std::string Document(const std::string& root, const std::vector<std::pair<std::string, std::string>>& children)
{
    // Names and values go in unescaped, so callers must pass text without markup characters.
    std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<" + root + ">";
    for (const auto& [name, value] : children)
        text += "<" + name + ">" + value + "</" + name + ">";
    return text + "</" + root + ">";
}

std::string ChildText(const std::string& document, const char* child, bool* found)
{
    CMarkupSTL doc;
    doc.SetDoc(document);
    doc.ResetPos();
    // A missing child and an empty one both give an empty string; only the found flag tells them
    // apart.
    const bool there = doc.FindElem() && doc.FindChildElem(child);
    if (found != nullptr)
        *found = there;
    return there ? doc.GetChildData() : std::string();
}

}  // namespace logintest
