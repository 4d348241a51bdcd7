// The login logic logging in again and again, for a test to kill at any
// moment: a host over the host folder FOLDER loading the login logic alone,
// the engine refusing every login, and ROUNDS logins with the NUMBERs in
// turn, each with servers set by hand (so that every login rewrites the
// store's history and servers and the host folder's dc.conf).
//   client_login_loop FOLDER ROUNDS NUMBER...
// Prints "looping" once the login logic stands, before the first login;
// ends with 0 after the last.
#include "host/DashboardHost.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "zoph/script.h"

#include "com/runtime.h"
#include "markup/MarkupSTL.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Document(const std::string& root, const std::vector<std::pair<std::string, std::string>>& children)
{
    std::string text = std::string(kLoginDocDeclaration) + "<" + root + ">";
    for (const auto& [name, value] : children)
        text += "<" + name + ">" + value + "</" + name + ">";
    return text + "</" + root + ">";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: client_login_loop FOLDER ROUNDS NUMBER...\n");
        return 2;
    }
    const long rounds = std::strtol(argv[2], nullptr, 10);
    const std::vector<std::string> numbers(argv + 3, argv + argc);

    CoInitialize(nullptr);
    zoph::script::Reset();
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Failure(401, 53));
    zoph::script::DeliverLoginAnswersNested(true);
    host::HostOptions options;
    options.folder = argv[1];
    options.plugins = {"TalvikLoginPlugin"};
    host::DashboardHost host(options);
    host.Load();
    IUIPLoginBasic* login = host.Lookup<IUIPLoginBasic>(TALVIK_LOGIN_PLUGIN.guid, UIP_LOGIN_BASIC_ID);
    if (login == nullptr)
        return 1;
    std::printf("looping\n");
    std::fflush(stdout);

    CMarkupSTL advance;
    advance.SetDoc(Document("AdvanceInfo", {{"ServerName", "Main"},
                                            {"ServerIP", "10.0.0.1"},
                                            {"ServerPort", "5060"},
                                            {"SetBySelf", "1"},
                                            {"MsgServerIP", "127.0.0.1"},
                                            {"MsgServerPort", "7000"},
                                            {"SoftServerIP", "10.0.0.4"},
                                            {"SoftServerPort", "7001"},
                                            {"VideoServerIP", "10.0.0.5"},
                                            {"VideoServerPort", "7002"}}));
    for (long round = 0; round < rounds; ++round) {
        const std::string& number = numbers[static_cast<size_t>(round) % numbers.size()];
        CMarkupSTL info;
        info.SetDoc(Document("LoginInfo",
                             {{"AutoLogin", "0"}, {"RememberPassWord", "0"}, {"CurrentNumber", number}, {"PassWord", ""}}));
        login->SetHistoryNumber(number);
        login->SetLoginInfo(&info);
        login->SetAdvanceInfo(&advance);
        login->Login(number, "pw", 0, 0, 0);
    }
    return 0;
}
