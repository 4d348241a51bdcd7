// A stand-in conference logic under the conference logic's identity: its
// IUIPConf answers the call logic's questions from FakeCallState and
// records every call there; what the conference window would ask fails.
#include "FakeCallState.h"

#include "talvik/public/IUIPConf.h"
#include "talvik/public/PluginObject.h"

#include <span>

namespace {

// The one component offered. The identity, the slot table and the teardown order below all go by
// this id, so a change here concerns all of them.
constexpr int kComponents[] = {UIP_CONF_ID};
constexpr PluginIdentity kIdentity = {"TalvikConfPlugin", "D190B354-D5D0-4C76-9084-BF83DDEF65E4", PLUGIN_KIND_LOGIC,
                                      PLUGIN_VERSION, kComponents};

// Logs the call and returns -1, so a method can record and fail in one expression. A question the
// call logic was not expected to ask therefore shows in confCalls even if it ignores the result.
int Record(const std::string& call)
{
    FakeCallState::Get().confCalls.push_back(call);
    return -1;
}

}  // namespace

// GetConfState, GetConfIsRecord and FindinCurConfSession answer from the shared state, which a
// test sets beforehand. The methods that go through Record write nothing to their out parameters.
class CFakeConfComp : public IUIPConf
{
public:
    // Makes the instance on first use and returns the same pointer until DestroyCOMP.
    static CFakeConfComp* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new CFakeConfComp();
        return s_pInstance;
    }
    // The static pointer is cleared before the object deletes itself, so the next CreateInstance
    // makes a new one instead of returning a dead one. Pointers handed out earlier are invalid
    // afterwards.
    void DestroyCOMP(intptr_t)
    {
        s_pInstance = nullptr;
        delete this;
    }

    // Does nothing: the object lives until DestroyCOMP, however often it is released.
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateConf(CMarkupSTL*, int) override { return Record("CreateConf"); }
    int JoinConf(CMarkupSTL*) override { return Record("JoinConf"); }
    int InviteResponse(int) override { return Record("InviteResponse"); }
    int ModifySpeakRight(const std::string&, int) override { return Record("ModifySpeakRight"); }
    int GetMemSpeakRight(const std::string&, int*) override { return Record("GetMemSpeakRight"); }
    int KickOut(std::vector<std::string>*) override { return Record("KickOut"); }
    int GetConfHistory(int, std::vector<ConfLogItem>*, bool) override { return Record("GetConfHistory"); }
    int GetChairManHistoryList(std::vector<std::string>*) override { return Record("GetChairManHistoryList"); }
    int SetChairManHistoryList(const std::string&) override { return Record("SetChairManHistoryList"); }
    int GetConfHistoryByID(int, ConfLogItem*) override { return Record("GetConfHistoryByID"); }
    int DeleteConfHistory(std::vector<int>*) override { return Record("DeleteConfHistory"); }
    int DeleteAllConfHistory() override { return Record("DeleteAllConfHistory"); }
    int GetConfHistoryMemInfoByID(int, std::vector<ConfMemberLogItem>*) override
    {
        return Record("GetConfHistoryMemInfoByID");
    }
    int InviteMembertoConf(std::vector<ConfMemberInfo>*) override { return Record("InviteMembertoConf"); }
    int TerminateConf(int*) override { return Record("TerminateConf"); }
    int GetConfID(int*) override { return Record("GetConfID"); }
    int StartConfTape(std::string*, int) override { return Record("StartConfTape"); }
    int StopConfTape() override { return Record("StopConfTape"); }
    int GetUserInfoByNum(std::vector<ConfMemberInfo>*) override { return Record("GetUserInfoByNum"); }
    // The value and the result are set independently: with confState 2 and confStateResult -1 the
    // caller gets 2 written and -1 back, so a test can see whether the result is heeded.
    int GetConfState(int* state) override
    {
        FakeCallState& fake = FakeCallState::Get();
        fake.confCalls.push_back("GetConfState");
        if (state != nullptr)
            *state = fake.confState;
        return fake.confStateResult;
    }
    int InitializeConfUIP() override { return Record("InitializeConfUIP"); }
    int GetCurrentUserNum(std::string*) override { return Record("GetCurrentUserNum"); }
    int GetConfCapacity(int*) override { return Record("GetConfCapacity"); }
    int IsExistConf(int*) override { return Record("IsExistConf"); }
    // The key becomes part of the entry, so key 7 is logged as "GetConfRecordName 7".
    int GetConfRecordName(int key, std::string*) override
    {
        return Record("GetConfRecordName " + std::to_string(key));
    }
    // Keeps an unknown conference apart from one that is not recorded. With confRecording {5: 0},
    // key 5 writes 0 and returns 0, while key 6 returns -1 and leaves isRecord alone.
    int GetConfIsRecord(int key, int* isRecord) override
    {
        FakeCallState& fake = FakeCallState::Get();
        fake.confCalls.push_back("GetConfIsRecord " + std::to_string(key));
        const auto found = fake.confRecording.find(key);
        if (found == fake.confRecording.end())
            return -1;
        if (isRecord != nullptr)
            *isRecord = found->second;
        return 0;
    }
    // The result is the conference key itself, not a status: with confMembers {"2001": 5}, "2001"
    // gives 5 and "2002" gives -1. The number must match exactly, and find, unlike operator[],
    // adds no entry for an unknown one.
    int FindinCurConfSession(const std::string& number) override
    {
        FakeCallState& fake = FakeCallState::Get();
        fake.confCalls.push_back("FindinCurConfSession " + number);
        const auto found = fake.confMembers.find(number);
        return found != fake.confMembers.end() ? found->second : -1;
    }
    int UpdateCompPwd(const std::string&) override { return Record("UpdateCompPwd"); }
    int GetBGMusicList() override { return Record("GetBGMusicList"); }

private:
    CFakeConfComp() = default;
    ~CFakeConfComp() override = default;

    // Null means that no instance exists; CreateInstance and DestroyCOMP are the two places that
    // change it.
    inline static CFakeConfComp* s_pInstance = nullptr;
};

// Passes itself to CPluginObject as a template argument and supplies the static pieces, class
// name, identity, slots and teardown order.
class CFakeConfLogicImpl : public CPluginObject<CFakeConfLogicImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CFakeConfLogicImpl>;

    static constexpr const char* kClassName = "CFakeConfLogicImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    static std::span<const Slot> Components()
    {
        using Self = CFakeConfLogicImpl;
        // Ties the component id to the member that holds the pointer and to the class that
        // provides it. The array is static because the returned span only refers to it; the
        // teardown order is static for the same reason.
        static const Slot slots[] = {ComponentSlot<Self, &Self::m_pComp, CFakeConfComp>(UIP_CONF_ID)};
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIP_CONF_ID};
        return order;
    }

    // Called here rather than left to a base destructor, because m_pComp still exists at this
    // point and would be gone by then.
    ~CFakeConfLogicImpl() override { Uninitialize(); }

    // Logs the id before the lookup, so a request for a component not offered here is recorded
    // too; the base class then gives the actual answer.
    bool GetComponent(int componentId, IBaseInterface** out) override
    {
        FakeCallState::Get().confLookups.push_back(componentId);
        return CPluginObject::GetComponent(componentId, out);
    }

private:
    // Reached through the member pointer in the slot table.
    IUIPConf* m_pComp = nullptr;
};

TALVIK_PLUGIN_ENTRY(CFakeConfLogicImpl)
