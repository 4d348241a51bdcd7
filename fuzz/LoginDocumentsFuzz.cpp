// The documents of the login, from the input's text, as each of their
// readers takes it: the server's login reply (each value searched as its
// rule says, the fax limit range-checked, the flag after it); the login
// logic's child reader, AdvanceInfo and PassWord record, with the stored
// Pwd unsealed ("protected:", base64, then the sealed blob under the
// user's key) and base64 both ways; the numbers and ports in them; the code
// line of a failure, its format from outside and never handed to printf;
// and the login window's readers of the history, the stored login, the
// server list and the PassWord record, and its check of a server address.
// The key is a fixed one of the fuzzer's own, so that seeds sealed with it
// reach the unsealing.
#include "FuzzSupport.h"
#include "login_rules/LoginDocuments.h"
#include "login_rules/LoginReply.h"
#include "login_rules/LoginTexts.h"
#include "login_rules/PasswordProtection.h"
#include "loginui_rules/LoginDocuments.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $TMPDIR/fuzz-dpapi-XXXXXX/win32-dpapi/key: 32 bytes 0, 1, ... 31.
bool MakeFixedKey()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string home = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/fuzz-dpapi-XXXXXX";
    if (::mkdtemp(home.data()) == nullptr)
        std::abort();
    const std::string folder = home + "/win32-dpapi";
    if (::mkdir(folder.c_str(), 0700) != 0)
        std::abort();
    const int fd = ::open((folder + "/key").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    unsigned char key[32];
    for (unsigned i = 0; i < sizeof key; ++i)
        key[i] = static_cast<unsigned char>(i);
    if (fd < 0 || ::write(fd, key, sizeof key) != static_cast<ssize_t>(sizeof key) || ::close(fd) != 0)
        std::abort();
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    return true;
}

void ReadReply(const std::string& text)
{
    const loginreply::LoginReply reply = loginreply::ReadLoginReply(text);
    for (const auto& optional : {reply.staffId, reply.corpAccount, reply.comNo, reply.firstPage})
        fuzz::Keep(optional.value_or(""));
    for (const std::string* value :
         {&reply.maxPerPBook, &reply.maxPerTeam, &reply.sipUser, &reply.sipPassword, &reply.sipServerAddr,
          &reply.sipServerPort, &reply.videoServerIP, &reply.videoServerPort, &reply.imageServerIP,
          &reply.imageServerPort, &reply.flag})
        fuzz::Keep(*value);
    fuzz::Keep(static_cast<uint64_t>(reply.faxFileLimit) + (reply.faxFileLimitRefused ? 1u : 0u));
}

void ReadLoginLogicDocuments(const std::string& text)
{
    logindoc::ChildReader reader;
    for (const char* root : {"data", "AdvanceInfo", "LoginInfo", "PassWord"}) {
        if (!reader.Open(text, root))
            continue;
        fuzz::Keep(reader.Next("ServerIP").value_or(""));
        fuzz::Keep(reader.NextAny().value_or(""));
        fuzz::Keep(reader.Next("ServerPort").value_or(""));
    }
    if (const auto advance = logindoc::ReadAdvanceInfo(text)) {
        fuzz::Keep(advance->serverIP.value_or(""));
        fuzz::Keep(static_cast<uint64_t>(logindoc::PortNumber(advance->serverPort.value_or("")).value_or(-1)));
        fuzz::Keep(static_cast<uint64_t>(logindoc::ListPosition(advance->serverListPos.value_or("")).value_or(-1)));
    }
    if (const auto record = logindoc::ReadPassWordRecord(text)) {
        fuzz::Keep(loginpwd::UnprotectPassword(record->pwd));
        fuzz::Keep(record->remember);
    }
    fuzz::Keep(static_cast<uint64_t>(logindoc::LeadingInteger(text).value_or(0)));
    fuzz::Keep(static_cast<uint64_t>(logindoc::PortNumber(text).value_or(-1)));
    fuzz::Keep(static_cast<uint64_t>(logindoc::ListPosition(text).value_or(-1)));
    fuzz::Keep(static_cast<uint64_t>(logindoc::IsReservedNumber(text)) + logindoc::IsReservedServerName(text) +
               logindoc::HasLineBreak(text));
}

void UnsealAndBase64(const std::string& text)
{
    fuzz::Keep(loginpwd::UnprotectPassword(text));
    if (const auto bytes = loginpwd::Base64Decode(text)) {
        if (loginpwd::Base64Decode(loginpwd::Base64Encode(*bytes)) != bytes)
            std::abort();
    }
    if (loginpwd::Base64Decode(loginpwd::Base64Encode(text)) != text)
        std::abort();
}

void FormatCodeLines(const std::string& text)
{
    const std::wstring format = win32::WideFromUtf8(text);
    const std::wstring line = logintexts::FormatCodeLine(format, -2147483647L - 1, 2147483647L);
    // Two numbers of at most eleven characters, each given at most three
    // digits of width: never much more than the format.
    if (line.size() > format.size() + 2 * 1000)
        std::abort();
    fuzz::Keep(line);
    fuzz::Keep(logintexts::FormatFileText(format, L"UCSystem.db"));
    fuzz::Keep(logintexts::FileNameOf(format));
}

void ReadLoginWindowDocuments(const std::string& text)
{
    CMarkupSTL doc;
    doc.SetDoc(text);
    const loginui::HistoryList history = loginui::ReadHistory(doc);
    fuzz::Keep(history.current);
    fuzz::Keep(static_cast<uint64_t>(history.numbers.size()));
    doc.ResetPos();
    const loginui::StoredLogin stored = loginui::ReadStoredLogin(doc);
    fuzz::Keep(stored.password);
    doc.ResetPos();
    const loginui::ServerList servers = loginui::ReadServerList(doc);
    for (const loginui::ServerEntry& server : servers.servers)
        fuzz::Keep(server.name + server.serverIP + server.serverPort);
    fuzz::Keep(servers.defaultServer);
    const loginui::PasswordRecord record = loginui::ReadPassWordRecord(text);
    fuzz::Keep(record.password);
    fuzz::Keep(static_cast<uint64_t>(loginui::CheckServerAddress(text)) + loginui::FlagValue(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keyMade = MakeFixedKey();
    (void)keyMade;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadReply(text);
    ReadLoginLogicDocuments(text);
    UnsealAndBase64(text);
    FormatCodeLines(text);
    ReadLoginWindowDocuments(text);
    return 0;
}
