// The login component's life: creation with its engine objects, the store
// and the login window, teardown, and the operations that only hand out
// what the component holds.
// Its partners: LoginRoad.cpp (login and logout), SipRegistration.cpp,
// ServerCommands.cpp and SettingsStore.cpp.
#include "UIPLoginBasicComp.h"

#include "LoginPluginPrivate.h"

#include "login_rules/HostFolderFiles.h"
#include "talvik/public/HostFiles.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"
#include "talvik/public/StorePassword.h"

#include "win32/codepage.h"
#include "win32/file_attributes.h"
#include "win32/files.h"
#include "win32/profile.h"

#include <cstdint>
#include <new>

using loginlogic::ErrorDescription;
using loginlogic::kEngineContext;

// The component owns both documents from here to its destructor, which is why the setters and
// getters use them without a null test.
CUIPLoginBasicComp::CUIPLoginBasicComp() : m_pLoginInfo(new CMarkupSTL), m_pAdvanceInfo(new CMarkupSTL) {}

CUIPLoginBasicComp::~CUIPLoginBasicComp()
{
    // An exception leaving a destructor would end the process, so whatever the store throws stops
    // here and the deletions below still run.
    try {
        if (m_spUserCfg && m_spUserCfg->IsOpen() != VARIANT_FALSE) {
            m_spUserCfg->Flush();
            m_spUserCfg->Close();
        }
    } catch (...) {
        // The store's own errors at the end change nothing.
    }
    delete m_pLoginInfo;
    m_pLoginInfo = nullptr;
    delete m_pAdvanceInfo;
    m_pAdvanceInfo = nullptr;
    m_pUICLoginBasic = nullptr;
    LOGIN_TRACE(TRACE_LEVEL_INFO, "CUIPLoginBasicComp destroyed");
}

// CreateEngineObjects catches its own exceptions, so a failed engine does not keep the window from
// being bound.
void CUIPLoginBasicComp::AfterCreate()
{
    RemoveLeftoverTempFiles();
    CreateEngineObjects();
    // Bound whatever the engine did: without the window every login
    // outcome would go nowhere.
    BindLoginWindow();
}

void CUIPLoginBasicComp::RemoveLeftoverTempFiles()
{
    // A run ended between making a file of the host folder under its
    // temporary name and renaming it leaves the temporary one behind.
    const std::wstring folder = CPublicFunction::GetExeDirectory();
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"dc*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // The wildcard is only a first sieve: Windows matches it against short 8.3 names too, so a
        // file with quite another long name can turn up. The name itself is therefore checked
        // again, and folders and links are left alone.
        if (loginfiles::IsTempFileName(found.cFileName, L"dc") &&
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A CreateInstance that returns a failure costs only that object and what hangs on it, but an
// exception skips everything after it. If the store fails to open, for example, the row set, the
// attribute list, the stack's log and m_spCmd are all passed over. The other methods must
// therefore expect null pointers.
void CUIPLoginBasicComp::CreateEngineObjects()
{
    try {
        // The stack comes out of m_spSMS and has no creation of its own. If both are missing
        // afterwards, RegisterSipAccount tries again.
        if (m_spSMS.CreateInstance(CLSID_ZophSMS, nullptr, kEngineContext) == S_OK)
            m_spSipStack = m_spSMS->GetSipStack();
        if (m_spLogin.CreateInstance(CLSID_ZophLogin, nullptr, kEngineContext) == S_OK) {
            if (m_spVCH.CreateInstance(CLSID_ZophVCH, nullptr, kEngineContext) == S_OK) {
                HookLoginEvents();
            } else {
                // Unhooked, the login's answer would be heard by nobody and
                // the window would wait for ever: without its partner the
                // login object is as good as missing, and Login says so.
                LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::CreateInstance",
                               "no ZophVCH object: the login object is let go");
                m_spLogin = nullptr;
            }
        }
        if (m_spUserCfg.CreateInstance(CLSID_ZophUserCfg, nullptr, kEngineContext) == S_OK)
            OpenSettingsStore();
        else
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::CreateInstance",
                           "no ZophUserCfg object: no settings store is opened");
        m_spRowSet.CreateInstance(CLSID_ZophRowSet, nullptr, kEngineContext);
        m_spAttrList.CreateInstance(CLSID_ZophAttrList, nullptr, kEngineContext);
        StartSipStackLog();
        m_spCmd.CreateInstance(CLSID_ZophCmd, nullptr, kEngineContext);
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::CreateInstance", ErrorDescription(error).c_str());
    } catch (...) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::CreateInstance", "initialize call com error!");
    }
}

// Makes the hook and unhook pair for one event from a member pointer, the event and its handler.
// The lambdas capture nothing and take the component as an argument, so the table below can be
// constexpr and shared by all instances. Only unhooking tests the source, since the object may be
// missing or let go by then.
template <auto Source, auto Event, auto Handler>
constexpr CUIPLoginBasicComp::EngineHook CUIPLoginBasicComp::LifeHook()
{
    return {[](CUIPLoginBasicComp& self) { return self.Hook(self.*Source, Event, &self, Handler); },
            [](CUIPLoginBasicComp& self) {
                if (self.*Source)
                    self.Unhook(self.*Source, Event, &self, Handler);
            }};
}

// One table serves both directions: an event added here is hooked at the start and unhooked at the
// end.
std::span<const CUIPLoginBasicComp::EngineHook> CUIPLoginBasicComp::LoginEventHooks()
{
    using Self = CUIPLoginBasicComp;
    static constexpr EngineHook hooks[] = {
        LifeHook<&Self::m_spLogin, &IZophLoginEvents::OnSuccess, &Self::OnSuccess>(),
        LifeHook<&Self::m_spLogin, &IZophLoginEvents::OnFail, &Self::OnFail>(),
        LifeHook<&Self::m_spVCH, &IZophVCHEvents::OnKick, &Self::OnKick>(),
    };
    return hooks;
}

// Needs both m_spLogin and m_spVCH, since neither is tested here; CreateEngineObjects calls it
// only once both exist.
void CUIPLoginBasicComp::HookLoginEvents()
{
    // MaxErrors' own result is not consulted.
    m_spLogin->put_MaxErrors(1);
    for (const EngineHook& hook : LoginEventHooks())
        hook.hook(*this);
}

// Goes through the table backwards, last hooked first. It also runs when the login objects were
// never made, and then each entry finds no source and does nothing.
void CUIPLoginBasicComp::UnhookLoginEvents()
{
    const std::span<const EngineHook> hooks = LoginEventHooks();
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook)
        hook->unhook(*this);
}

void CUIPLoginBasicComp::OpenSettingsStore()
{
    const std::wstring path = CPublicFunction::GetExeDirectory() + L"UCSystem.db";
    // This narrow copy loses characters that the ANSI code page lacks; the store itself is opened
    // with the wide path.
    m_strSettingsPath = CPublicFunction::WideToMultiByte(path.c_str(), CP_ACP);
    // The owner may write it again; a missing file is left alone.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Only the three named bits are cleared. A hidden, read-only archive file, 0x23, becomes 0x02
    // and so stays hidden.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(),
                           attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    // The password has to be among the parameters before Open, which needs it for the store.
    m_spUserCfg->GetParams()->PutValue(L"Password", _variant_t(GetStorePassword(g_pHost).c_str()));
    try {
        m_spUserCfg->Open(path.c_str());
    } catch (const _com_error& error) {
        // Kept to tell the login window whenever the store is wanted.
        m_hrStoreOpen = error.Error();
        // Passed on so that CreateEngineObjects traces it and ends its run there.
        throw;
    }
}

void CUIPLoginBasicComp::StartSipStackLog()
{
    const std::wstring folder = CPublicFunction::GetExeDirectory();
    // The log is off unless "config.ini" sets PrintLog to something other than 0.
    if (ReadProfileInt(L"SIPSTACK", L"PrintLog", 0, folder + L"config.ini") == 0 || !m_spSMS || !m_spSipStack)
        return;
    // A log that is not a plain file of its own name (the stack writes
    // through no link) is done without, so that the rest of the start goes
    // on.
    const std::wstring log = folder + L"sipstack_log.txt";
    if (IsUsableHostFile(log, SIZE_MAX, false))
        m_spSipStack->StartLog(log.c_str());
}

// The result may be null; SendEvent then drops its events without a word.
void CUIPLoginBasicComp::BindLoginWindow()
{
    m_pUICLoginBasic = QueryService<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID, g_pHost);
}

// The window goes first, so that nothing the later steps set off can reach it. The login and the
// stack are ended in separate try blocks: an Abort that throws does not keep the stack from being
// stopped.
void CUIPLoginBasicComp::BeforeDestroy()
{
    m_pUICLoginBasic = nullptr;
    UnhookLoginEvents();
    try {
        if (m_spLogin)
            m_spLogin->Abort();
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::DestroyCOMP", ErrorDescription(error).c_str());
    }
    try {
        if (m_spSipStack) {
            // Takes along a registration subscription still open from an unfinished login. It
            // comes before the stop, so that the stack's last reports do not call into a component
            // on its way out.
            UnhookAll(m_spSipStack);
            StopRunningSipStack();
        }
    } catch (const _com_error& error) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::DestroyCOMP", ErrorDescription(error).c_str());
    }
}

// Stops the stack as OnKick does, with the same pauses, but an exception from Stop goes up to
// BeforeDestroy and skips the second pause.
void CUIPLoginBasicComp::StopRunningSipStack()
{
    if (m_spSipStack->GetState() != ZOPH_STACK_STATE_RUNNING)
        return;
    CFuncTrace scope("CUIPLoginBasicComp::DestroyCOMP m_spSipStack->Stop", TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__,
                     __LINE__, TRACE_LEVEL_INFO);
    Sleep(100);
    m_spSipStack->Stop();
    Sleep(150);
}

// A direct call: the window's handler has run by the time this returns, so callers set the state
// it may ask for beforehand. Before BindLoginWindow and after BeforeDestroy there is no window,
// and events are dropped.
void CUIPLoginBasicComp::SendEvent(int code, intptr_t wParam, intptr_t lParam)
{
    if (m_pUICLoginBasic == nullptr)
        return;
    try {
        m_pUICLoginBasic->OnEventHandle(code, wParam, lParam);
    } catch (...) {
        // The window's failures stay with the window.
    }
}

int CUIPLoginBasicComp::Reserved6()
{
    return 0;
}

// Writes the same m_strNumber that GetUserAndPassWord hands out and GetHeadImgInfo puts in its
// document, so both give the new number from then on.
int CUIPLoginBasicComp::SetHistoryNumber(const std::string& number)
{
    m_strNumber = number;
    return 0;
}

int CUIPLoginBasicComp::GetMaxPerPBookAndTeam(std::string& maxPerPBook, std::string& maxPerTeam)
{
    maxPerPBook = m_strMaxPerPBook;
    maxPerTeam = m_strMaxPerTeam;
    return 0;
}

int CUIPLoginBasicComp::GetUserAndPassWord(std::string& number, std::string& password)
{
    number = m_strNumber;
    password = m_strPassword;
    return 0;
}

// OnSipStackRegChange sets this to LOGIN_STATE_ONLINE before it reports success; the plug-in's
// exit request reads it to decide whether to ask.
int CUIPLoginBasicComp::GetLoginState()
{
    return m_nLoginState;
}

// A null pointer is an error here, while GetCustomChannelInfo and GetLoginXMLInfo accept one and
// return 0.
int CUIPLoginBasicComp::GetCurrentAdvanceInfo(CMarkupSTL* out)
{
    if (out == nullptr)
        return -1;
    *out = *m_pAdvanceInfo;
    return 0;
}

// -1 in the member means that no limit is known. With 20 the caller gets 20 and the result 0; with
// -1 it gets -1 and the result -1. A null pointer is allowed and merely asks whether there is a
// limit.
int CUIPLoginBasicComp::GetFaxFileLimit(int* limit)
{
    if (limit != nullptr)
        *limit = m_nFaxFileLimit;
    return m_nFaxFileLimit == -1 ? -1 : 0;
}

int CUIPLoginBasicComp::GetCustomChannelInfo(CMarkupSTL* out)
{
    if (out != nullptr)
        *out = m_xmlCustomChannel;
    return 0;
}

// Like the two address getters below, returns 0 even for an empty address, so the caller has to
// look at the string.
int CUIPLoginBasicComp::GetFirstPageURL(std::string& url)
{
    url = m_strFirstPageURL;
    return 0;
}

int CUIPLoginBasicComp::GetSysBulletinURL(std::string& url)
{
    url = m_strSysBulletinURL;
    return 0;
}

int CUIPLoginBasicComp::GetPictureURL(std::string& url)
{
    url = m_strPictureURL;
    return 0;
}

int CUIPLoginBasicComp::GetLoginXMLInfo(CMarkupSTL* out)
{
    if (out != nullptr)
        *out = m_xmlLoginReply;
    return 0;
}

// Takes over the document's text and parses it anew, so the caller keeps its own object. -1 means
// a null pointer or a text that SetDoc refused.
int CUIPLoginBasicComp::SetLoginInfo(CMarkupSTL* loginInfo)
{
    if (loginInfo == nullptr)
        return -1;
    return m_pLoginInfo->SetDoc(loginInfo->GetDoc()) ? 0 : -1;
}

int CUIPLoginBasicComp::SetAdvanceInfo(CMarkupSTL* advanceInfo)
{
    if (advanceInfo == nullptr)
        return -1;
    return m_pAdvanceInfo->SetDoc(advanceInfo->GetDoc()) ? 0 : -1;
}

// Builds the document afresh from the members at each call. On -1 it may be half filled: if adding
// the port fails, the server's address is already in it.
int CUIPLoginBasicComp::GetHeadImgInfo(CMarkupSTL* out)
{
    using Doc = HeadImgInfoDoc;
    if (out == nullptr || !logindoc::BeginDocument(*out, Doc::kRoot))
        return -1;
    // The order here is the order of the elements in the document. The password is
    // m_strMuPassword, not the m_strPassword that GetUserAndPassWord returns.
    const std::pair<const char*, const std::string*> children[] = {
        {Doc::kSerIp, &m_strImageServerIP}, {Doc::kPort, &m_strImageServerPort},
        {Doc::kMuUser, &m_strNumber},       {Doc::kMuPwd, &m_strMuPassword}};
    for (const auto& [name, value] : children) {
        if (!out->AddChildElem(name, value->c_str()))
            return -1;
    }
    return 0;
}
