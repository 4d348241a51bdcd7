#include "loginui_rules/LoginDocuments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace loginui {

namespace {

std::string ChildData(CMarkupSTL& doc, const char* name)
{
    return doc.FindChildElem(name) ? doc.GetChildData() : std::string();
}

std::string Data(CMarkupSTL& doc, const char* name)
{
    return doc.FindElem(name) ? doc.GetData() : std::string();
}

CMarkupSTL NewDocument(const char* root)
{
    CMarkupSTL doc;
    doc.SetDoc(kLoginDocDeclaration);
    doc.AddElem(root);
    return doc;
}

// The server at the document's main position.
ServerEntry ReadServer(CMarkupSTL& doc)
{
    using Doc = AdvanceInfoDoc;
    static constexpr std::pair<const char*, std::string ServerEntry::*> kFields[] = {
        {Doc::kServerIP, &ServerEntry::serverIP},           {Doc::kServerPort, &ServerEntry::serverPort},
        {Doc::kSetBySelf, &ServerEntry::setBySelf},         {Doc::kMsgServerIP, &ServerEntry::msgServerIP},
        {Doc::kMsgServerPort, &ServerEntry::msgServerPort}, {Doc::kSoftServerIP, &ServerEntry::softServerIP},
        {Doc::kSoftServerPort, &ServerEntry::softServerPort}, {Doc::kVideoServerIP, &ServerEntry::videoServerIP},
        {Doc::kVideoServerPort, &ServerEntry::videoServerPort},
    };
    ServerEntry server;
    server.named = doc.FindChildElem(Doc::kServerName);
    if (server.named)
        server.name = doc.GetChildData();
    server.complete = true;
    for (const auto& [name, field] : kFields) {
        const bool found = doc.FindChildElem(name);
        server.*field = found ? doc.GetChildData() : std::string();
        server.complete = server.complete && found;
    }
    return server;
}

}  // namespace

std::string BuildLoginInfo(int autoLogin, int rememberPassword, const std::string& number,
                           const std::string& password)
{
    using Doc = LoginInfoDoc;
    CMarkupSTL doc = NewDocument(Doc::kRoot);
    doc.AddChildElem(Doc::kAutoLogin, std::to_string(autoLogin).c_str());
    doc.AddChildElem(Doc::kRememberPassWord, std::to_string(rememberPassword).c_str());
    doc.AddChildElem(Doc::kCurrentNumber, number.c_str());
    doc.AddChildElem(Doc::kPassWord, password.c_str());
    return doc.GetDoc();
}

std::string BuildAdvanceInfo(const AdvanceFields& fields)
{
    using Doc = AdvanceInfoDoc;
    CMarkupSTL doc = NewDocument(Doc::kRoot);
    doc.AddChildElem(Doc::kServerName, fields.serverName.c_str());
    doc.AddChildElem(Doc::kServerIP, fields.serverIP.c_str());
    doc.AddChildElem(Doc::kServerPort, fields.serverPort.c_str());
    doc.AddChildElem(Doc::kSetBySelf, std::to_string(fields.setBySelf).c_str());
    if (fields.setBySelf == 1) {
        doc.AddChildElem(Doc::kMsgServerIP, fields.msgServerIP.c_str());
        doc.AddChildElem(Doc::kMsgServerPort, fields.msgServerPort.c_str());
        doc.AddChildElem(Doc::kSoftServerIP, fields.softServerIP.c_str());
        doc.AddChildElem(Doc::kSoftServerPort, fields.softServerPort.c_str());
        doc.AddChildElem(Doc::kVideoServerIP, fields.videoServerIP.c_str());
        doc.AddChildElem(Doc::kVideoServerPort, fields.videoServerPort.c_str());
    }
    return doc.GetDoc();
}

bool CheckServerAddress(const std::string& advanceInfo)
{
    CMarkupSTL doc;
    if (!doc.SetDoc(advanceInfo) || !doc.FindElem(AdvanceInfoDoc::kRoot))
        return false;
    const std::string ip = ChildData(doc, AdvanceInfoDoc::kServerIP);
    const std::string port = ChildData(doc, AdvanceInfoDoc::kServerPort);
    return !ip.empty() && !port.empty();
}

int FlagValue(const std::string& text)
{
    // atoi's reading, but a number beyond int is none rather than a wrapped
    // one ("4294967297" is not 1).
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

HistoryList ReadHistory(CMarkupSTL& doc)
{
    using Doc = HistoryNumberListDoc;
    HistoryList list;
    doc.ResetPos();
    if (!doc.FindElem(Doc::kRoot) || !doc.IntoElem())
        return list;
    while (doc.FindElem(Doc::kHistoryNumber))
        list.numbers.push_back(doc.GetData());
    list.current = Data(doc, Doc::kCurrentNumber);
    return list;
}

ServerList ReadServerList(CMarkupSTL& doc)
{
    using Doc = AdvanceInfoDoc;
    ServerList list;
    doc.ResetPos();
    if (!doc.FindElem(Doc::kRoot) || !doc.IntoElem())
        return list;
    list.readable = true;
    while (doc.FindElem(Doc::kServerList))
        list.servers.push_back(ReadServer(doc));
    list.hasDefault = doc.FindElem(Doc::kDefaultLoginServer);
    if (list.hasDefault)
        list.defaultServer = doc.GetData();
    return list;
}

StoredLogin ReadStoredLogin(CMarkupSTL& doc)
{
    using Doc = LoginInfoDoc;
    StoredLogin login;
    doc.ResetPos();
    if (!doc.FindElem(Doc::kRoot))
        return login;
    login.autoLogin = FlagValue(ChildData(doc, Doc::kAutoLogin));
    login.rememberPassword = FlagValue(ChildData(doc, Doc::kRememberPassWord));
    login.password = ChildData(doc, Doc::kPassWord);
    return login;
}

PasswordRecord ReadPassWordRecord(const std::string& record)
{
    using Doc = PassWordRecordDoc;
    PasswordRecord result;
    CMarkupSTL doc;
    if (!doc.SetDoc(record))
        return result;
    doc.ResetPos();
    if (doc.FindElem(Doc::kRoot)) {
        if (!doc.IntoElem() || !doc.FindElem(Doc::kContact))
            return result;
    } else {
        doc.ResetPos();
        if (!doc.FindElem(Doc::kContact))
            return result;
    }
    result.password = ChildData(doc, Doc::kPwd);
    result.remember = FlagValue(ChildData(doc, Doc::kRemeber));
    return result;
}

}  // namespace loginui
