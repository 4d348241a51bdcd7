#include "loginui_rules/LoginDocuments.h"

#include <cstdlib>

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
    doc.SetDoc(kDocumentDeclaration);
    doc.AddElem(root);
    return doc;
}

}  // namespace

std::string BuildLoginInfo(int autoLogin, int rememberPassword, const std::string& number,
                           const std::string& password)
{
    CMarkupSTL doc = NewDocument("LoginInfo");
    doc.AddChildElem("AutoLogin", std::to_string(autoLogin).c_str());
    doc.AddChildElem("RememberPassWord", std::to_string(rememberPassword).c_str());
    doc.AddChildElem("CurrentNumber", number.c_str());
    doc.AddChildElem("PassWord", password.c_str());
    return doc.GetDoc();
}

std::string BuildAdvanceInfo(const AdvanceFields& fields)
{
    CMarkupSTL doc = NewDocument("AdvanceInfo");
    doc.AddChildElem("ServerName", fields.serverName.c_str());
    doc.AddChildElem("ServerIP", fields.serverIP.c_str());
    doc.AddChildElem("ServerPort", fields.serverPort.c_str());
    doc.AddChildElem("SetBySelf", std::to_string(fields.setBySelf).c_str());
    if (fields.setBySelf == 1) {
        doc.AddChildElem("MsgServerIP", fields.msgServerIP.c_str());
        doc.AddChildElem("MsgServerPort", fields.msgServerPort.c_str());
        doc.AddChildElem("SoftServerIP", fields.softServerIP.c_str());
        doc.AddChildElem("SoftServerPort", fields.softServerPort.c_str());
        doc.AddChildElem("VideoServerIP", fields.videoServerIP.c_str());
        doc.AddChildElem("VideoServerPort", fields.videoServerPort.c_str());
    }
    return doc.GetDoc();
}

bool CheckServerAddress(const std::string& advanceInfo)
{
    CMarkupSTL doc;
    if (!doc.SetDoc(advanceInfo) || !doc.FindElem("AdvanceInfo"))
        return false;
    const std::string ip = ChildData(doc, "ServerIP");
    const std::string port = ChildData(doc, "ServerPort");
    return !ip.empty() && !port.empty();
}

int FlagValue(const std::string& text)
{
    return std::atoi(text.c_str());
}

HistoryList ReadHistory(CMarkupSTL& doc)
{
    HistoryList list;
    doc.ResetPos();
    if (!doc.FindElem("HistoryNumberList") || !doc.IntoElem())
        return list;
    while (doc.FindElem("HistoryNumber"))
        list.numbers.push_back(doc.GetData());
    list.current = Data(doc, "CurrentNumber");
    return list;
}

StoredLogin ReadStoredLogin(CMarkupSTL& doc)
{
    StoredLogin login;
    doc.ResetPos();
    if (!doc.FindElem("LoginInfo"))
        return login;
    login.autoLogin = FlagValue(ChildData(doc, "AutoLogin"));
    login.rememberPassword = FlagValue(ChildData(doc, "RememberPassWord"));
    login.password = ChildData(doc, "PassWord");
    return login;
}

PasswordRecord ReadPassWordRecord(const std::string& record)
{
    PasswordRecord result;
    CMarkupSTL doc;
    if (!doc.SetDoc(record))
        return result;
    doc.ResetPos();
    if (doc.FindElem("PassWord")) {
        if (!doc.IntoElem() || !doc.FindElem("Contact"))
            return result;
    } else {
        doc.ResetPos();
        if (!doc.FindElem("Contact"))
            return result;
    }
    result.password = ChildData(doc, "Pwd");
    result.remember = FlagValue(ChildData(doc, "Remeber"));
    return result;
}

}  // namespace loginui
