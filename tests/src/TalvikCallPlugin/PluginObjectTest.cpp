// The call logic plug-in object as the host drives it: the one component
// it hands out, made once with its partners found once.
#include "CallFixture.h"

#include "talvik/public/PluginIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calltest;

namespace {

class CallPluginObject : public CallTest
{
};

size_t Count(const std::vector<int>& ids, int id)
{
    return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
}

}  // namespace

TEST_F(CallPluginObject, OnlyTheCallComponentIsHandedOutAndItIsMadeOnce)
{
    Load(logintest::kAllPlugins);
    IBaseInterface* other = nullptr;
    EXPECT_FALSE(Host().LookupComponent(TALVIK_CALL_PLUGIN.guid, UIC_CALL_BASIC_ID, &other));
    EXPECT_EQ(other, nullptr);

    IUIPCall* first = Call();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Call(), first);
    // Its partners were looked up once, when it was made.
    EXPECT_EQ(Count(Fake().lookups, UIC_CALL_BASIC_ID), 1u);
    EXPECT_EQ(Count(Fake().lookups, UIC_CALL_DAIL_ID), 1u);
    EXPECT_EQ(Count(Fake().confLookups, UIP_CONF_ID), 1u);
    // The host's device manager has its device-event sink.
    size_t registered = 0;
    for (const auto& registration : Host().Devices().Registrations())
        registered += registration.registered ? 1 : 0;
    EXPECT_GE(registered, 1u);
}

TEST_F(CallPluginObject, TheTeardownEndsTheComponentAndTheNextRequestMakesANewOne)
{
    Load(logintest::kAllPlugins);
    ASSERT_NE(Call(), nullptr);
    NotifyCall(NOTIFY_TEARDOWN);
    EXPECT_EQ(clienttest::CountText("UIPCallComp析构成功"), 1u);
    ASSERT_NE(Call(), nullptr);
    EXPECT_EQ(Count(Fake().lookups, UIC_CALL_BASIC_ID), 2u);
    EXPECT_EQ(Count(Fake().confLookups, UIP_CONF_ID), 2u);
}
