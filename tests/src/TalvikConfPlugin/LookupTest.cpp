// The small questions the conference window and the call logic ask: the
// user's own number and members' names (the own-number rule on a 13-digit
// account, the address book otherwise), whether a conference runs, the
// record flag, and a changed password handed to the engine.
#include "ConfFixture.h"

#include <gtest/gtest.h>

using namespace conftest;

namespace {

// The number rows below are cut from its tail: the last 9 digits are 234567801, the last 6 are
// 567801, and the last 11 are 91234567801.
constexpr char kLongAccount[] = "1391234567801";

// A component made for the 13-digit account but not started up. Tests that need the engine's
// objects call InitializeConfUIP themselves; the others rely on its not having run.
class ConfLookups : public FakeLoginConfTest
{
protected:
    void SetUp() override
    {
        LoadWithLogin();
        Fake().account = kLongAccount;
        conf = Conf();
        ASSERT_NE(conf, nullptr);
    }

    IUIPConf* conf = nullptr;
};

}  // namespace

TEST_F(ConfLookups, MembersNamesFollowTheOwnNumberRuleThenTheAddressBook)
{
    Host().AddressBook().AddEntry(L"567801", L"Desk");
    Host().AddressBook().AddEntry(L"91234567802", L"Neighbour");
    struct Row
    {
        const char* number;
        const char* name;  // given
        const char* filled;
    };
    // The first and last rows share a number, so the difference between them comes from the given
    // name alone.
    const Row rows[] = {
        {"234567801", "", kChairmanText},   // the account's last 9 digits
        {"567801", "", "Desk"},             // 6: an extension, in the book
        {"91234567802", "", "Neighbour"},   // 11, the last digit differs
        {"8009", "", ""},                   // nowhere
        {"234567801", "Kept", "Kept"},      // a name is never replaced
    };
    // All five members go through one call, which shows that one without a name does not keep the
    // later ones from being handled.
    std::vector<ConfMemberInfo> members;
    for (const Row& row : rows) {
        ConfMemberInfo member;
        member.strNumber = row.number;
        member.strName = row.name;
        members.push_back(member);
    }
    EXPECT_EQ(conf->GetUserInfoByNum(&members), 0);
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(rows[i].number);
        EXPECT_EQ(members[i].strName, rows[i].filled);
    }
    // A single trace for five members: only 8009 ends without a name. The call still returns 0.
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetUserInfoByNum"),
              std::vector<std::string>{"FindNameByNumber failed"});
}

TEST_F(ConfLookups, BeforeTheStartUpTheOwnNumberIsAskedOfTheLoginEachTime)
{
    std::string number;
    for (int round = 1; round <= 2; ++round) {
        EXPECT_EQ(conf->GetCurrentUserNum(&number), 0);
        EXPECT_EQ(number, kLongAccount);
        // The count equals the round, 1 and then 2, so the answer of the first round is not kept
        // for the second.
        EXPECT_EQ(Fake().CallsOf("GetUserAndPassWord").size(), static_cast<size_t>(round));
    }
    ASSERT_EQ(conf->InitializeConfUIP(), 0);
    // Taken after the start-up, which asks the login for the account itself; only a further
    // request by GetCurrentUserNum would raise the count.
    const size_t asked = Fake().CallsOf("GetUserAndPassWord").size();
    EXPECT_EQ(conf->GetCurrentUserNum(&number), 0);
    EXPECT_EQ(Fake().CallsOf("GetUserAndPassWord").size(), asked);

}

TEST_F(ConfLookups, AnUnreadableAccountFailsTheOwnNumber)
{
    Fake().accountResult = -1;
    std::string number = "untouched";
    EXPECT_EQ(conf->GetCurrentUserNum(&number), -1);
    // A failed call leaves the caller's text as it was, so a caller has to look at the result and
    // not at the string.
    EXPECT_EQ(number, "untouched");
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetCurrentUserNum"),
              std::vector<std::string>{"GetUserAndPassWord failed"});
}

TEST_F(ConfLookups, WithoutAConferenceNothingRunsAndNothingIsRecorded)
{
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int inConference = -1;
    EXPECT_EQ(conf->IsExistConf(&inConference), 0);
    EXPECT_EQ(inConference, 0);
    EXPECT_EQ(conf->FindinCurConfSession("8002"), -1);
    // 77 and "untouched" mark outputs that a failing call must leave alone.
    int flag = 77;
    EXPECT_EQ(conf->GetConfIsRecord(5, &flag), -1);
    EXPECT_EQ(flag, 77);
    std::string name = "untouched";
    EXPECT_EQ(conf->GetConfRecordName(5, &name), -1);
    EXPECT_EQ(name, "untouched");
    int state = 77;
    // Having no conference is a valid state: this succeeds and writes 0, whereas GetConfID below
    // fails and writes nothing.
    EXPECT_EQ(conf->GetConfState(&state), 0);
    EXPECT_EQ(state, 0);
    int id = 77;
    EXPECT_EQ(conf->GetConfID(&id), -1);
    EXPECT_EQ(id, 77);
}

TEST_F(ConfLookups, AChangedPasswordGoesToTheModuleAndTheRecordStore)
{
    EXPECT_EQ(conf->UpdateCompPwd("new-Pw"), -1);  // nothing started yet
    ASSERT_EQ(conf->InitializeConfUIP(), 0);
    zoph::script::ClearCalls();
    EXPECT_EQ(conf->UpdateCompPwd("new-Pw"), 0);
    // The module gets the new value and then an UpdateParams call; for the record store the value
    // put into its parameters is what is checked.
    EXPECT_EQ(PutValues(L"ZophCTCModule.Params"), std::vector<std::string>{"AccountPassword=bstr:new-Pw"});
    EXPECT_EQ(ArgsOf(L"ZophCTCModule", L"UpdateParams").size(), 1u);
    EXPECT_EQ(PutValues(L"ZophConfLog.Params"), std::vector<std::string>{"AccountPassword=bstr:new-Pw"});

    // Refuses the module's second step, after the value has been put, to show that the failure
    // reaches the caller as -1 with one trace.
    zoph::script::FailCall(L"ZophCTCModule", L"UpdateParams", E_FAIL, L"");
    clienttest::EmptyTrace();
    EXPECT_EQ(conf->UpdateCompPwd("newer"), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::UpdateCompPwd"), std::vector<std::string>{"UpdateCompPwd error!"});
}
