// A stand-in login logic plug-in under the login logic's identity: its
// IUIPLoginBasic hands out the documents of FakeLoginState and records
// every call there.
#include "FakeLoginState.h"

#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginObject.h"

#include <span>

namespace {

// Calls with arguments are written as the name, a space and the arguments; CallsOf relies on that
// space to tell names apart.
void Record(const std::string& call)
{
    FakeLoginState::Get().calls.push_back(call);
}

// A null document is skipped and still answers 0. Callers with a result of their own in the state
// ignore this 0.
int Hand(CMarkupSTL* out, const std::string& doc)
{
    if (out != nullptr)
        out->SetDoc(doc);
    return 0;
}

}  // namespace

// The methods that matter to tests take their answers from FakeLoginState and leave an entry in
// its calls. The others return a fixed value and leave no entry, so a test cannot tell from the
// record whether they were called. The object itself holds no data, which lets a test set answers
// before it exists and read the calls after it is gone.
class CFakeLoginBasic : public IUIPLoginBasic
{
public:
    // One instance at a time: repeated calls return the same pointer until DestroyCOMP, after
    // which the next call makes a new one.
    static CFakeLoginBasic* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new CFakeLoginBasic();
        return s_pInstance;
    }
    // Ends the object, so no pointer to it may be used afterwards. The entry outlives it because
    // it is kept in FakeLoginState.
    void DestroyCOMP(intptr_t)
    {
        Record("DestroyCOMP");
        delete this;
    }

    void Release() override {}
    int GetStatus() override { return 0; }
    int FirstLoginChangePsw(CMarkupSTL) override { return -1; }
    int GetFaxFileLimit(int* limit) override
    {
        // The limit is written even though the call itself answers -1.
        if (limit != nullptr)
            *limit = -1;
        return -1;
    }
    int Login(const std::string& number, const std::string& password, int mode, int isKicker, intptr_t) override
    {
        // For example "Login 1001|pw|0|1"; the last parameter is not recorded.
        Record("Login " + number + "|" + password + "|" + std::to_string(mode) + "|" + std::to_string(isKicker));
        FakeLoginState& state = FakeLoginState::Get();
        // Each call uses up one queued result: with 5 and 7 queued, three logins answer 5, 7 and
        // 0.
        if (state.loginResults.empty())
            return 0;
        const int result = state.loginResults.front();
        state.loginResults.pop_front();
        return result;
    }
    int Reserved6() override { return 0; }
    int Logout() override { return 0; }
    int CancelLogin() override
    {
        Record("CancelLogin");
        return 0;
    }
    int SetLoginInfo(CMarkupSTL* doc) override
    {
        // Keeps only the text of the latest document, and a null document is kept as empty text.
        // The order of several calls can be read from the record.
        FakeLoginState::Get().loginInfoGiven = doc != nullptr ? doc->GetDoc() : "";
        Record("SetLoginInfo");
        return 0;
    }
    int GetLoginInfo(CMarkupSTL* doc, std::wstring) override
    {
        Record("GetLoginInfo");
        return Hand(doc, FakeLoginState::Get().loginInfoDoc);
    }
    int GetAutoInfo(CMarkupSTL*, std::wstring) override { return -1; }
    int SaveLoginInfo(CMarkupSTL*) override { return -1; }
    int SaveAutoInfo(CMarkupSTL*) override { return -1; }
    int SetAdvanceInfo(CMarkupSTL* doc) override
    {
        FakeLoginState::Get().advanceInfoGiven = doc != nullptr ? doc->GetDoc() : "";
        Record("SetAdvanceInfo");
        return 0;
    }
    int GetAdvanceInfo(CMarkupSTL* doc) override
    {
        Record("GetAdvanceInfo");
        // The document is filled in whatever the result is, so a test can pair an error code with
        // a document, or success with an empty one.
        Hand(doc, FakeLoginState::Get().advanceDoc);
        return FakeLoginState::Get().advanceResult;
    }
    int GetHistoryNumber(CMarkupSTL* doc) override
    {
        Record("GetHistoryNumber");
        Hand(doc, FakeLoginState::Get().historyDoc);
        return FakeLoginState::Get().historyResult;
    }
    int SetHistoryNumber(const std::string& number) override
    {
        Record("SetHistoryNumber " + number);
        return 0;
    }
    int RecordCurLoginNumber() override { return 0; }
    int ClearHistoryNumber() override
    {
        Record("ClearHistoryNumber");
        return 0;
    }
    int GetPassWordInfo(const std::string& number, std::string& record) override
    {
        Record("GetPassWordInfo " + number);
        const auto& records = FakeLoginState::Get().passwordRecords;
        const auto found = records.find(number);
        // An unknown number leaves the caller's string untouched and the call still answers 0, so
        // the caller sees no record only by what it put there before.
        if (found != records.end())
            record = found->second;
        return 0;
    }
    int GetMaxPerPBookAndTeam(std::string&, std::string&) override { return 0; }
    int SaveDefaultServerIP(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, bool) override
    {
        return -1;
    }
    int GetCustomChannelInfo(CMarkupSTL*) override { return 0; }
    int GetFirstPageURL(std::string&) override { return 0; }
    int GetSysBulletinURL(std::string&) override { return 0; }
    int GetPictureURL(std::string&) override { return 0; }
    int GetLoginXMLInfo(CMarkupSTL* doc) override
    {
        Record("GetLoginXMLInfo");
        Hand(doc, FakeLoginState::Get().replyDoc);
        return FakeLoginState::Get().replyResult;
    }
    int GetKeyAndSecInfo(std::string&, std::string&) override { return -1; }
    int GetToken(std::string&) override { return -1; }
    int GetHeadImgInfo(CMarkupSTL*) override { return -1; }
    int GetUserAndPassWord(std::string& number, std::string& password) override
    {
        Record("GetUserAndPassWord");
        const FakeLoginState& state = FakeLoginState::Get();
        // Both strings are overwritten even when accountResult reports a failure.
        number = state.account;
        password = state.password;
        return state.accountResult;
    }
    int GetLoginState() override { return 0; }
    int GetCurrentAdvanceInfo(CMarkupSTL* doc) override
    {
        Record("GetCurrentAdvanceInfo");
        // Kept apart from the document of GetAdvanceInfo, so the settings in force can differ from
        // the server list.
        Hand(doc, FakeLoginState::Get().currentAdvanceDoc);
        return FakeLoginState::Get().currentAdvanceResult;
    }
    int UnRegister() override
    {
        Record("UnRegister");
        return 0;
    }
    int ReRegister() override
    {
        Record("ReRegister");
        return 0;
    }

private:
    CFakeLoginBasic() = default;
    // Clearing the pointer here is what lets CreateInstance start anew instead of returning a
    // deleted object.
    ~CFakeLoginBasic() override { s_pInstance = nullptr; }

    inline static CFakeLoginBasic* s_pInstance = nullptr;
};

class CFakeLoginPluginImpl : public CPluginObject<CFakeLoginPluginImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CFakeLoginPluginImpl>;
    static constexpr const char* kClassName = "CFakeLoginPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_LOGIN_PLUGIN; }
    static std::span<const Slot> Components()
    {
        using Self = CFakeLoginPluginImpl;
        // Ties the component id to the member that holds its pointer and to the class that makes
        // it.
        static const Slot slots[] = {ComponentSlot<Self, &Self::m_pLogin, CFakeLoginBasic>(UIP_LOGIN_BASIC_ID)};
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIP_LOGIN_BASIC_ID};
        return order;
    }
    // Called here and not left to the base class, because by the time a base destructor runs,
    // m_pLogin and the rest of this class are already gone.
    ~CFakeLoginPluginImpl() override { Uninitialize(); }

private:
    CFakeLoginBasic* m_pLogin = nullptr;
};

TALVIK_PLUGIN_ENTRY(CFakeLoginPluginImpl)
