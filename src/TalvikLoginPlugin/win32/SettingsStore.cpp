// The login component's settings store ("UCSystem.db") and the
// configuration files of the host folder: the login settings, the stored
// passwords, the number history and the server list, handed to the login
// window as documents. Partner of UIPLoginBasicComp.cpp.
#include "UIPLoginBasicComp.h"

#include "LoginPluginPrivate.h"

#include "login_rules/LoginDocuments.h"
#include "login_rules/LoginTexts.h"
#include "login_rules/PasswordProtection.h"
#include "talvik/public/HostFiles.h"
#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "win32/codepage.h"
#include "win32/file_attributes.h"
#include "win32/files.h"
#include "win32/path.h"
#include "win32/profile.h"
#include "win32/sockets.h"

#include <cstdio>
#include <optional>

using logindoc::ChildReader;
using loginlogic::ErrorDescription;
using loginlogic::Narrow;

namespace {

// The store keeps the login values under their elements' names, and its
// lists under the names of the elements that carry them.
constexpr const char* kCurrentNumber = HistoryNumberListDoc::kCurrentNumber;  // a value and a list
constexpr const char* kHistoryNumber = HistoryNumberListDoc::kHistoryNumber;
constexpr const char* kServerList = AdvanceInfoDoc::kServerList;
constexpr const char* kDefaultLoginServer = AdvanceInfoDoc::kDefaultLoginServer;

// The items of a server's list after its address and port, with the
// elements that carry them.
constexpr const char* kServerItemElements[] = {
    AdvanceInfoDoc::kSetBySelf,      AdvanceInfoDoc::kMsgServerIP,   AdvanceInfoDoc::kMsgServerPort,
    AdvanceInfoDoc::kSoftServerIP,   AdvanceInfoDoc::kSoftServerPort, AdvanceInfoDoc::kVideoServerIP,
    AdvanceInfoDoc::kVideoServerPort};

// The values of AutoInfo, in its order.
constexpr const char* kAutoValues[] = {AutoInfoDoc::kAutoSD, AutoInfoDoc::kAutoZD, AutoInfoDoc::kAutoWaitTime};

// "Config.ini" values are at most this many characters; a longer one is
// not taken.
constexpr DWORD kConfigValueChars = 259;

// A list holds at most this many items, as the engine writes it; one made
// longer elsewhere is read this far.
constexpr LONG kMaxListItems = 65536;
// The longest text an item of the store's lists stands for: a server's
// address or port as "Config.ini" gives it; numbers and names are shorter.
constexpr size_t kMaxItemBytes = kConfigValueChars;

std::wstring Wide(const std::string& text)
{
    return CPublicFunction::MultiByteToWide(text.c_str(), CP_ACP);
}

std::string ValueOf(IZophUserCfg* store, const std::string& name)
{
    return Narrow(store->GetValueStr(name.c_str(), ""));
}

std::string ItemOf(IZophUserCfg* store, const char* list, LONG position)
{
    return Narrow(store->GetListItem(list, position));
}

void SetItem(IZophUserCfg* store, const std::string& list, LONG position, const std::string& text)
{
    store->SetListItem(list.c_str(), position, text.c_str());
}

// Nothing for a value longer than a "Config.ini" value may be: the room of
// one character more tells it.
std::optional<std::string> ConfigValue(const std::wstring& file, const wchar_t* key)
{
    // Were the room just enough for 259 characters, a longer value would come back cut to 259 and
    // pass for a whole one. With 261, the terminator included, a 260th character can show up, and
    // that length is refused.
    const std::wstring value = ReadProfileString(L"SERVER", key, L"", kConfigValueChars + 2, file);
    if (value.size() > kConfigValueChars)
        return std::nullopt;
    return CPublicFunction::WideToMultiByte(value.c_str(), CP_ACP);
}

// A flag of a document; a number outside int's range reads as none (0).
int FlagOf(const std::string& text, const char* origin)
{
    const std::optional<int> value = logindoc::LeadingInteger(text);
    if (!value)
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, origin, "a flag is out of range: read as 0");
    return value.value_or(0);
}

// `writes` as one change of the store; undone when the engine raises.
template <typename Writes>
int AsOneChange(IZophUserCfg* store, Writes&& writes)
{
    // Only an exception undoes the change. When `writes` returns -1 the transaction is still
    // committed, so what it wrote before giving up stays in the store; the Save methods below rely
    // on this. BeginTrans stands outside the try because there is nothing to undo when it raises.
    store->BeginTrans();
    int result = -1;
    try {
        result = writes();
    } catch (...) {
        // The raw form returns its result and does not raise, so the exception that ended the
        // writes is the one that travels on.
        store->raw_RollbackTrans();
        throw;
    }
    // A commit that fails is undone by the engine.
    store->CommitTrans();
    return result;
}

// Writes a file of the host folder whole: a temporary file beside it,
// renamed over it, so that a reader never sees it half written.
bool ReplaceFile(const std::wstring& folder, const std::wstring& path, const std::string& content)
{
    // Created in the same folder as the target, so that the rename stays on one volume. With 0 as
    // its number the call picks a free name and creates the file at once.
    wchar_t temporary[MAX_PATH] = {};
    if (GetTempFileNameW(folder.c_str(), L"dc", 0, temporary) == 0)
        return false;
    const std::string from = win32::NativePath(std::wstring_view(temporary));
    const std::string to = win32::NativePath(std::wstring_view(path));
    FILE* file = from.empty() ? nullptr : std::fopen(from.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered data may fail to reach the disk only at the closing, so its result counts too.
    // fclose stands first in the condition so that the file is closed even after a short write.
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    if (written && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // After a failure the file at `path` is as it was before, and just the temporary one goes.
    DeleteFileW(temporary);
    return false;
}

}  // namespace

// An engine that raises on the question counts as a closed store. This lets WithStore ask before
// its own try begins.
bool CUIPLoginBasicComp::StoreIsOpen()
{
    try {
        return m_spUserCfg && m_spUserCfg->IsOpen() != VARIANT_FALSE;
    } catch (...) {
        return false;
    }
}

// The gate to the store: `body` runs only while the store is open, and no exception passes beyond
// here. For a closed store the user is told the result kept in m_hrStoreOpen, for a COM error the
// error's own code; both answer -1. A `body` that returns -1 itself has nothing traced or told for
// it here.
template <typename Body>
int CUIPLoginBasicComp::WithStore(const char* origin, Body&& body)
{
    if (!StoreIsOpen()) {
        TellStoreFault(m_hrStoreOpen);
        return -1;
    }
    try {
        return body();
    } catch (const _com_error& error) {
        TraceLine(TRACE_LEVEL_ERRO, origin, __FILE__, __LINE__, ("Error Msg: " + ErrorDescription(error)).c_str());
        TellStoreFault(error.Error());
    } catch (...) {
        // There is no result code to look up in this case, so the user is told nothing.
        TraceLine(TRACE_LEVEL_ERRO, origin, __FILE__, __LINE__, "Error Msg: ");
    }
    return -1;
}

// Reading methods use WithStore, changing ones this. The rollback happens in the inner call, so
// the store is already back to its former state when WithStore traces the error and tells the
// user.
template <typename Body>
int CUIPLoginBasicComp::ChangeStore(const char* origin, Body&& body)
{
    return WithStore(origin, [&] { return AsOneChange(m_spUserCfg, body); });
}

// The count to loop over, cut to the limit: for a list of 70000 items it answers 65536, and
// positions 0 to 65535 are read. To be called inside WithStore or ChangeStore, which catch what
// the engine raises.
LONG CUIPLoginBasicComp::ListCountRead(const std::string& list)
{
    const LONG count = m_spUserCfg->GetListCount(list.c_str());
    if (count <= kMaxListItems)
        return count;
    const std::string text = "the list " + list + " holds " + std::to_string(count) + " items; those from " +
                             std::to_string(kMaxListItems) + " on are left in the file unread";
    LOGIN_TRACE(TRACE_LEVEL_ERRO, text.c_str());
    return kMaxListItems;
}

// Nothing for an item above 259 bytes, so the caller decides what that means: GetAdvanceInfo skips
// a server whose name is refused, while an address or port is shown as empty.
std::optional<std::string> CUIPLoginBasicComp::ItemRead(const std::string& list, LONG position)
{
    std::string item = ItemOf(m_spUserCfg, list.c_str(), position);
    if (item.size() <= kMaxItemBytes)
        return item;
    const std::string text = "item " + std::to_string(position) + " of the list " + list + " is " +
                             std::to_string(item.size()) + " bytes long and is left in the file unread";
    LOGIN_TRACE(TRACE_LEVEL_ERRO, text.c_str());
    return std::nullopt;
}

// Only the results StoreFaultKey knows reach the user; others pass silently. The counter is how
// OnSuccess learns that a failed save has already been told: it compares the count from before
// with the one after, and sends no second event if it has grown.
void CUIPLoginBasicComp::TellStoreFault(HRESULT result)
{
    const wchar_t* key = logintexts::StoreFaultKey(result);
    if (key == nullptr)
        return;
    ++m_nStoreFaultsTold;
    const std::wstring format = CPublicFunction::GetLocaleString(key, loginlogic::kTextSection, g_pHost, 0);
    const std::wstring text = logintexts::FormatFileText(format, logintexts::FileNameOf(Wide(m_strSettingsPath)));
    // The event carries a pointer into a local string, which is gone once this method returns.
    SendEvent(LOGIN_EVENT_STORE_FAULT, reinterpret_cast<intptr_t>(text.c_str()), 0);
}

// Told once in the component's life, though both GetLoginInfo and SaveLoginInfo can find the
// reason. The flag is set before the event goes out, so a call that comes back in from the event
// handler does not tell it again.
void CUIPLoginBasicComp::TellPasswordNotKept()
{
    if (m_bPasswordNotKeptTold)
        return;
    m_bPasswordNotKeptTold = true;
    LOGIN_TRACE(TRACE_LEVEL_ERRO, "the user's key cannot be had: passwords are not kept");
    const std::wstring text =
        CPublicFunction::GetLocaleString(logintexts::kPasswordNotKeptKey, loginlogic::kTextSection, g_pHost, 0);
    SendEvent(LOGIN_EVENT_PASSWORD_NOT_KEPT, reinterpret_cast<intptr_t>(text.c_str()), 0);
}

// Fills the document in the order in which SaveLoginInfo reads it. Without a current number, or
// without a readable password record for it, the answer is -1, but the elements added so far
// remain in the document.
int CUIPLoginBasicComp::GetLoginInfo(CMarkupSTL* loginInfo, std::wstring /*unused*/)
{
    TALVIK_FUNC_TRACE();
    if (loginInfo == nullptr)
        return -1;
    return WithStore(TALVIK_FUNCTION, [&] {
        using Doc = LoginInfoDoc;
        if (!logindoc::BeginDocument(*loginInfo, Doc::kRoot))
            return -1;
        std::string number;
        for (const char* name : {Doc::kAutoLogin, Doc::kRememberPassWord, Doc::kCurrentNumber}) {
            const std::string value = ValueOf(m_spUserCfg, name);
            if (!loginInfo->AddChildElem(name, value.c_str()))
                return -1;
            // A password meant to be remembered that cannot be: the user
            // learns why, rather than trust a ticked box.
            if (name == Doc::kRememberPassWord && logindoc::LeadingInteger(value) != 0 &&
                !loginpwd::CanProtectPasswords())
                TellPasswordNotKept();
            // Overwritten in each round; the current number comes last in the list above, so its
            // value is what is left after the loop. Changing that order would look the password up
            // under the wrong name.
            number = value;
        }
        if (number.empty())
            return -1;
        // The record is kept in the store under the number itself.
        const std::optional<logindoc::PassWordRecord> record =
            logindoc::ReadPassWordRecord(ValueOf(m_spUserCfg, number));
        if (!record)
            return -1;
        const std::string password = loginpwd::UnprotectPassword(record->pwd);
        return loginInfo->AddChildElem(Doc::kPassWord, password.c_str()) ? 0 : -1;
    });
}

// Each value is written as soon as it has been read. A document that ends early therefore answers
// -1 and still leaves the values before the gap changed, because ChangeStore commits whatever was
// written without an exception.
int CUIPLoginBasicComp::SaveLoginInfo(CMarkupSTL* loginInfo)
{
    TALVIK_FUNC_TRACE();
    if (loginInfo == nullptr)
        return -1;
    return ChangeStore(TALVIK_FUNCTION, [&] {
        using Doc = LoginInfoDoc;
        ChildReader reader;
        if (!reader.Open(loginInfo->GetDoc(), Doc::kRoot))
            return -1;
        const std::optional<std::string> autoLogin = reader.Next(Doc::kAutoLogin);
        if (!autoLogin)
            return -1;
        m_spUserCfg->SetValue(Doc::kAutoLogin, autoLogin->c_str());
        const std::optional<std::string> remember = reader.Next(Doc::kRememberPassWord);
        if (!remember)
            return -1;
        m_spUserCfg->SetValue(Doc::kRememberPassWord, remember->c_str());
        const std::optional<std::string> number = reader.Next(Doc::kCurrentNumber);
        if (!number)
            return -1;
        // The number becomes the key of its password record further down. One that equals the name
        // of another entry would overwrite that entry, hence the check before either write.
        if (logindoc::IsReservedNumber(*number)) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::SaveLoginInfo",
                           "the number is empty or names an entry of the store");
            return -1;
        }
        m_spUserCfg->SetValue(Doc::kCurrentNumber, number->c_str());
        const std::optional<std::string> password = reader.Next(Doc::kPassWord);
        if (!password)
            return -1;
        // A password the user asked not to keep is not kept.
        bool keep = FlagOf(*remember, "CUIPLoginBasicComp::SaveLoginInfo") != 0;
        std::string stored;
        if (keep) {
            // Sealed before anything is written for the password: the record takes either the
            // sealed text or none, and the box in the store follows what was really kept.
            if (std::optional<std::string> sealed = loginpwd::ProtectPassword(*password)) {
                stored = std::move(*sealed);
            } else {
                // Nor one that cannot be sealed: the store says so, and the
                // box is unticked next time.
                LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::SaveLoginInfo",
                               "the password could not be protected and is not kept");
                keep = false;
                m_spUserCfg->SetValue(Doc::kRememberPassWord, "0");
                TellPasswordNotKept();
            }
        }
        // Written in either case. With `keep` false the record becomes an empty password with "0",
        // which also removes a password remembered from an earlier login.
        m_spUserCfg->SetValue(number->c_str(), logindoc::BuildPassWordRecord(stored, keep ? "1" : "0").c_str());
        return 0;
    });
}

int CUIPLoginBasicComp::GetAutoInfo(CMarkupSTL* autoInfo, std::wstring /*unused*/)
{
    TALVIK_FUNC_TRACE();
    if (autoInfo == nullptr)
        return -1;
    return WithStore(TALVIK_FUNCTION, [&] {
        if (!logindoc::BeginDocument(*autoInfo, AutoInfoDoc::kRoot))
            return -1;
        // SaveAutoInfo walks the same array, so reading and writing agree on the names and their
        // order.
        for (const char* name : kAutoValues) {
            if (!autoInfo->AddChildElem(name, ValueOf(m_spUserCfg, name).c_str()))
                return -1;
        }
        return 0;
    });
}

int CUIPLoginBasicComp::SaveAutoInfo(CMarkupSTL* autoInfo)
{
    TALVIK_FUNC_TRACE();
    if (autoInfo == nullptr)
        return -1;
    return ChangeStore(TALVIK_FUNCTION, [&] {
        ChildReader reader;
        if (!reader.Open(autoInfo->GetDoc(), AutoInfoDoc::kRoot))
            return -1;
        for (const char* name : kAutoValues) {
            const std::optional<std::string> value = reader.Next(name);
            // The values before the missing one are already set and stay so, as in SaveLoginInfo.
            if (!value)
                return -1;
            m_spUserCfg->SetValue(name, value->c_str());
        }
        return 0;
    });
}

// The server list holds only names, and each name is in turn the name of a list with that server's
// values. The document gets one ServerList element for each name, with the values as its children,
// and the default server's name at the end.
int CUIPLoginBasicComp::GetAdvanceInfo(CMarkupSTL* advanceInfo)
{
    TALVIK_FUNC_TRACE();
    if (advanceInfo == nullptr)
        return -1;
    return WithStore(TALVIK_FUNCTION, [&] {
        if (!logindoc::BeginDocument(*advanceInfo, AdvanceInfoDoc::kRoot))
            return -1;
        const std::string defaultServer = ItemRead(kDefaultLoginServer, 0).value_or("");
        const LONG count = ListCountRead(kServerList);
        for (LONG i = 0; i < count; ++i) {
            // A name too long to be read stands for no server.
            const std::optional<std::string> name = ItemRead(kServerList, i);
            if (!name)
                continue;
            if (!advanceInfo->AddChildElem(AdvanceInfoDoc::kServerList) || !advanceInfo->IntoElem())
                return -1;
            // Though this is a reading method, the call may change the store: see the values taken
            // from "Config.ini" there.
            AddServerElements(*advanceInfo, *name, defaultServer);
            advanceInfo->OutOfElem();
        }
        return advanceInfo->AddChildElem(kDefaultLoginServer, defaultServer.c_str()) ? 0 : -1;
    });
}

// The positions in a server's list are fixed: 0 address, 1 port, 2 the self-set flag, 3 and 4 the
// message server, 5 and 6 the soft server, 7 and 8 the video server. SaveAdvanceInfo,
// SaveSelfSetServers and SaveDefaultServerIP write by the same positions, so a new item has to be
// added in all of them.
void CUIPLoginBasicComp::AddServerElements(CMarkupSTL& doc, const std::string& name, const std::string& defaultServer)
{
    std::string address = ItemRead(name, 0).value_or("");
    std::string port = ItemRead(name, 1).value_or("");
    if (m_bTakeConfigServer != 0 && name == defaultServer) {
        // Once per component: a server set up outside takes the default
        // server's place, and is then no longer offered.
        m_bTakeConfigServer = 0;
        const std::wstring config = CPublicFunction::GetExeDirectory() + L"Config.ini";
        const std::optional<std::string> configAddress = ConfigValue(config, L"ServerIp");
        const std::optional<std::string> configPort = ConfigValue(config, L"ServerPort");
        if (!configAddress || !configPort)
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::GetAdvanceInfo",
                           "Config.ini's server address or port is longer than 259 characters and is not taken");
        // Address and port are taken as a pair or not at all: one alone would mix two servers.
        if (configAddress && configPort && !configAddress->empty() && !configPort->empty()) {
            address = *configAddress;
            port = *configPort;
            // In the store before "Config.ini" lets it go.
            AsOneChange(m_spUserCfg, [&] {
                SetItem(m_spUserCfg, name, 0, address);
                SetItem(m_spUserCfg, name, 1, port);
                return 0;
            });
            // Reached only after the store has committed. If the change raises, the exception
            // leaves the method first and "Config.ini" keeps its values, for a later component to
            // take.
            WritePrivateProfileStringW(L"SERVER", L"ServerIp", L"", config.c_str());
            WritePrivateProfileStringW(L"SERVER", L"ServerPort", L"", config.c_str());
        }
    }
    doc.AddChildElem(AdvanceInfoDoc::kServerName, name.c_str());
    doc.AddChildElem(AdvanceInfoDoc::kServerIP, address.c_str());
    doc.AddChildElem(AdvanceInfoDoc::kServerPort, port.c_str());
    // Items 0 and 1 went out above, possibly replaced by those of "Config.ini"; the elements from
    // here on follow kServerItemElements.
    LONG item = 2;
    for (const char* element : kServerItemElements)
        doc.AddChildElem(element, ItemRead(name, item++).value_or("").c_str());
}

// Login calls this after sending its request, OnSuccess and OnFail when the answer is in. For a
// self-set server it does more than store: it also writes the message server's files and replaces
// the server members of the component.
int CUIPLoginBasicComp::SaveAdvanceInfo(CMarkupSTL* advanceInfo)
{
    TALVIK_FUNC_TRACE();
    if (advanceInfo == nullptr)
        return -1;
    return ChangeStore(TALVIK_FUNCTION, [&] {
        // Each value is written as it is reached: a missing one stops the
        // saving with what came before it written.
        const std::optional<logindoc::AdvanceInfo> server = logindoc::ReadAdvanceInfo(advanceInfo->GetDoc());
        // Besides checking the name, this enters it in the server list when it is not there yet.
        if (!server || !ListServerName(*server))
            return -1;
        const std::string& name = *server->serverName;
        if (!server->serverIP)
            return -1;
        SetItem(m_spUserCfg, name, 0, *server->serverIP);
        if (!server->serverPort)
            return -1;
        SetItem(m_spUserCfg, name, 1, *server->serverPort);
        // The server becomes the default only now, when its address and port are both written.
        SetItem(m_spUserCfg, kDefaultLoginServer, 0, name);
        if (!server->setBySelf)
            return -1;
        SetItem(m_spUserCfg, name, 2, *server->setBySelf);
        if (FlagOf(*server->setBySelf, "CUIPLoginBasicComp::SaveAdvanceInfo") != 0)
            return SaveSelfSetServers(name, *server);
        // For a server that is not self-set, the message, soft and video servers are emptied, so
        // that none entered earlier is offered again by GetAdvanceInfo.
        for (LONG item = 3; item <= 8; ++item)
            SetItem(m_spUserCfg, name, item, "");
        return 0;
    });
}

// Answers whether the name stands in the server list, entering it if need be. A name already there
// keeps its position, whatever the document says; a new one needs a usable position from the
// document, and without it nothing is saved.
bool CUIPLoginBasicComp::ListServerName(const logindoc::AdvanceInfo& server)
{
    if (!server.serverName)
        return false;
    const std::string& name = *server.serverName;
    // Names and lists share one store: a server called like the server list itself would write its
    // address over the first name in it.
    if (logindoc::IsReservedServerName(name)) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::SaveAdvanceInfo",
                       "the server name is empty or names a list of the store");
        return false;
    }
    const LONG count = ListCountRead(kServerList);
    for (LONG i = 0; i < count; ++i) {
        // An item too long to be read comes back as nothing, which equals no name.
        if (ItemRead(kServerList, i) == name)
            return true;
    }
    const std::optional<long> position =
        server.serverListPos ? logindoc::ListPosition(*server.serverListPos) : std::optional<long>();
    if (!position)
        return false;
    SetItem(m_spUserCfg, kServerList, static_cast<LONG>(*position), name);
    return true;
}

// In OnSuccess this runs after KeepReplyValues and before RegisterSipAccount. That order is what
// lets the self-set SIP and video servers replace those of the login reply.
int CUIPLoginBasicComp::SaveSelfSetServers(const std::string& name, const logindoc::AdvanceInfo& server)
{
    // Both message-server values are read, and checked, before either
    // file of the message server is touched.
    if (!server.msgServerIP || logindoc::HasLineBreak(*server.msgServerIP))
        return -1;
    // Kept in the member and the store before the port is checked. If the port then turns out
    // missing or holds a line break, the address stays while the files are left alone.
    m_strMsgServerIP = *server.msgServerIP;
    SetItem(m_spUserCfg, name, 3, m_strMsgServerIP);
    if (!server.msgServerPort || logindoc::HasLineBreak(*server.msgServerPort))
        return -1;
    m_strMsgServerPort = *server.msgServerPort;
    SetItem(m_spUserCfg, name, 4, m_strMsgServerPort);
    WriteMessageServerFiles(m_strMsgServerIP, m_strMsgServerPort);

    // Items 5 to 8, the servers that win over the login reply's.
    const std::pair<const std::optional<std::string>*, std::string*> servers[] = {
        {&server.softServerIP, &m_strSipServerAddr},
        {&server.softServerPort, &m_strSipServerPort},
        {&server.videoServerIP, &m_strVideoServerIP},
        {&server.videoServerPort, &m_strVideoServerPort}};
    LONG item = 5;
    // Each value goes to the store and to its member, an empty one too: it then replaces what the
    // reply gave. A missing one ends the loop with -1, with the earlier ones already taken.
    for (const auto& [value, member] : servers) {
        if (!*value)
            return -1;
        *member = **value;
        SetItem(m_spUserCfg, name, item++, **value);
    }
    return 0;
}

// The address goes to "IMUNumConfig.ini" and, with the port, to "dc.conf". With an empty address
// the first file is not touched, while the second is written all the same.
void CUIPLoginBasicComp::WriteMessageServerFiles(const std::string& msgServerIP, const std::string& msgServerPort)
{
    const std::wstring folder = CPublicFunction::GetExeDirectory();
    std::string address = msgServerIP;
    if (!address.empty()) {
        // A host name is written as its IPv4 address; one that cannot be resolved is written as it
        // was given.
        const std::string resolved = win32::ResolveHostIPv4(address);
        if (!resolved.empty())
            address = resolved;
        WritePrivateProfileStringW(L"system", L"ServerIp", Wide(address).c_str(), (folder + L"IMUNumConfig.ini").c_str());
    }
    const std::wstring dcConf = folder + L"dc.conf";
    const DWORD attributes = GetFileAttributesW(dcConf.c_str());
    // Takes the read-only, archive and system marks off an existing file before it is replaced,
    // and leaves its other attributes. When there is no file yet, there is nothing to change.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(dcConf.c_str(),
                           attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    // A file that cannot be written loses its lines; the rest goes on.
    ReplaceFile(folder, dcConf, logindoc::DcConfText(address, msgServerPort));
}

int CUIPLoginBasicComp::GetHistoryNumber(CMarkupSTL* historyNumberList)
{
    TALVIK_FUNC_TRACE();
    if (historyNumberList == nullptr)
        return -1;
    return WithStore(TALVIK_FUNCTION, [&] {
        if (!logindoc::BeginDocument(*historyNumberList, HistoryNumberListDoc::kRoot))
            return -1;
        const LONG count = ListCountRead(kHistoryNumber);
        for (LONG i = 0; i < count; ++i) {
            // An item too long to be read turns into an empty one here, and empty ones are left
            // out of the document.
            const std::string number = ItemRead(kHistoryNumber, i).value_or("");
            if (!number.empty() && !historyNumberList->AddChildElem(kHistoryNumber, number.c_str()))
                return -1;
        }
        // Comes from the list of this name that WriteCurrentNumber fills, not from the value of
        // the same name that SaveLoginInfo sets.
        const std::string current = ItemRead(kCurrentNumber, 0).value_or("");
        return historyNumberList->AddChildElem(kCurrentNumber, current.c_str()) ? 0 : -1;
    });
}

// Works on m_strNumber, the number Login kept, and runs for a failed login as well as for an
// accepted one.
int CUIPLoginBasicComp::SaveHistoryNumber()
{
    TALVIK_FUNC_TRACE();
    // Moved as one change: a number is never out of the history.
    return ChangeStore(TALVIK_FUNCTION, [&] {
        // Each number once, the latest at the end.
        for (LONG i = ListCountRead(kHistoryNumber) - 1; i >= 0; --i) {
            // Counting down keeps the positions still to be visited valid after a deletion. With
            // 101, 102, 101 and the number 101, items 2 and 0 go, 102 is left, and the insertion
            // below gives 102, 101.
            if (ItemRead(kHistoryNumber, i) == m_strNumber)
                m_spUserCfg->DeleteListItem(kHistoryNumber, i);
        }
        // Asks the engine for the count again, as deletions have changed it, and takes it uncut:
        // ListCountRead's limit would put the number in the middle of a longer list.
        m_spUserCfg->InsertListItem(kHistoryNumber, m_strNumber.c_str(), m_spUserCfg->GetListCount(kHistoryNumber));
        WriteCurrentNumber();
        return 0;
    });
}

// Keeps the list at one item by overwriting item 0 once it exists. Opens no transaction of its
// own, so it has to be called inside ChangeStore.
void CUIPLoginBasicComp::WriteCurrentNumber()
{
    if (m_spUserCfg->GetListCount(kCurrentNumber) > 0)
        m_spUserCfg->SetListItem(kCurrentNumber, 0, m_strNumber.c_str());
    else
        m_spUserCfg->InsertListItem(kCurrentNumber, m_strNumber.c_str(), 0);
}

// Notes the number as the current one and leaves the history as it is.
int CUIPLoginBasicComp::RecordCurLoginNumber()
{
    return ChangeStore(TALVIK_FUNCTION, [&] {
        WriteCurrentNumber();
        return 0;
    });
}

// Empties the two lists only. The password records, kept under the numbers themselves, and the
// current number that SaveLoginInfo stored as a value are still there afterwards.
int CUIPLoginBasicComp::ClearHistoryNumber()
{
    TALVIK_FUNC_TRACE();
    return ChangeStore(TALVIK_FUNCTION, [&] {
        m_spUserCfg->ClearList(kHistoryNumber);
        m_spUserCfg->ClearList(kCurrentNumber);
        return 0;
    });
}

// A number with nothing stored answers 0 as well and leaves `record` untouched, so the caller has
// to look at the text and not just at the result. Stored text that does not read as a record is
// handed out as it is.
int CUIPLoginBasicComp::GetPassWordInfo(const std::string& number, std::string& record)
{
    return WithStore(TALVIK_FUNCTION, [&] {
        const std::string stored = ValueOf(m_spUserCfg, number);
        if (stored.empty())
            return 0;
        // Handed out with the password in clear, as the login window reads it.
        if (const std::optional<logindoc::PassWordRecord> parsed = logindoc::ReadPassWordRecord(stored))
            record = logindoc::BuildPassWordRecord(loginpwd::UnprotectPassword(parsed->pwd), parsed->remember);
        else
            record = stored;
        return 0;
    });
}

// Writes the values of one server under its name. It neither enters the name in the server list
// nor makes it the default; SaveAdvanceInfo does both. Without `setBySelf` only address and port
// are written, and items 2 to 8 keep what they hold.
int CUIPLoginBasicComp::SaveDefaultServerIP(const std::string& serverName, const std::string& serverIP,
                                            const std::string& serverPort, const std::string& msgServerIP,
                                            const std::string& msgServerPort, const std::string& softServerIP,
                                            const std::string& softServerPort, const std::string& videoServerIP,
                                            const std::string& videoServerPort, bool setBySelf)
{
    TALVIK_FUNC_TRACE();
    return ChangeStore(TALVIK_FUNCTION, [&] {
        if (logindoc::IsReservedServerName(serverName)) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPLoginBasicComp::SaveDefaultServerIP",
                           "the server name is empty or names a list of the store");
            return -1;
        }
        SetItem(m_spUserCfg, serverName, 0, serverIP);
        SetItem(m_spUserCfg, serverName, 1, serverPort);
        if (setBySelf) {
            SetItem(m_spUserCfg, serverName, 2, "1");
            const std::string* const values[] = {&msgServerIP,    &msgServerPort, &softServerIP,
                                                 &softServerPort, &videoServerIP, &videoServerPort};
            LONG item = 3;
            // Fills items 3 to 8 in the order in which AddServerElements reads them.
            for (const std::string* value : values)
                SetItem(m_spUserCfg, serverName, item++, *value);
        }
        return 0;
    });
}
