// The USB handset through the call logic, played by the engine's script:
// its keys reach the dial pad as they come, with their kind, a dial pad
// that refuses one has it traced, and the number goes to its display.
#include "CallFixture.h"

#include "talvik/public/IUICCallDail.h"
#include "talvik/public/PluginIdentity.h"

#include <gtest/gtest.h>

using namespace calltest;

namespace {

using Key = std::tuple<int, intptr_t, intptr_t>;  // code, value, kind

class Handset : public CallTest
{
protected:
    // The handset has to be present before the call logic starts, since the start is what opens
    // it. A failed ASSERT leaves only this helper; the test calling it goes on.
    void StartWithHandset()
    {
        ASSERT_TRUE(zoph::script::SetHandsetPresent(true));
        StartCallLogic();
        ASSERT_EQ(EngineCalls(L"ZophUSBHandset", L"Open").size(), 1u);
    }
    // Reduces the dial pad's events to the three values compared, in order of arrival.
    std::vector<Key> Keys() const
    {
        std::vector<Key> keys;
        for (const RecordedCallEvent& event : DialPadEvents())
            keys.emplace_back(event.code, event.wParam, event.lParam);
        return keys;
    }
};

}  // namespace

TEST_F(Handset, KeysReachTheDialPadWithTheirKindAndValueUnchanged)
{
    StartWithHandset();
    struct Row
    {
        bool function;
        LONG value;
    };
    // Beside named keys the rows hold the plain numbers 42 and 99 and the error value, to show
    // that nothing is filtered or translated on the way.
    const Row rows[] = {
        {false, ZOPH_KEYVALUE_0}, {false, ZOPH_KEYVALUE_BACKSPACE}, {false, ZOPH_KEYVALUE_ERROR}, {false, 42},
        {true, ZOPH_CHARVALUE_HANGUP}, {true, ZOPH_CHARVALUE_PAGEDOWN}, {true, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Fake().events.clear();
        if (row.function)
            ASSERT_TRUE(zoph::script::HandsetChar(static_cast<ZOPH_CHARVALUE>(row.value)));
        else
            ASSERT_TRUE(zoph::script::HandsetKey(static_cast<ZOPH_KEYVALUE>(row.value)));
        Settle();
        const intptr_t kind = row.function ? USB_KEY_KIND_FUNCTION : USB_KEY_KIND_KEY;
        EXPECT_EQ(Keys(), std::vector<Key>{Key(CALL_EVT_USB_PHONE_KEY, row.value, kind)});
        // The main component must hear nothing: keys go to the dial pad alone.
        EXPECT_TRUE(CallEvents().empty());
    }
}

TEST_F(Handset, AKeyTheDialPadRefusesIsTracedAndDropped)
{
    StartWithHandset();
    Fake().eventResult = -1;
    clienttest::EmptyTrace();
    ASSERT_TRUE(zoph::script::HandsetKey(ZOPH_KEYVALUE_5));
    Settle();
    EXPECT_EQ(Keys().size(), 1u);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::NotifyUSBKey"),
              std::vector<std::string>{"m_pUICCallDail->OnEventHandle 调用失败"});
}

TEST_F(Handset, TheNumberGoesToTheDisplayOnceTheHandsetObjectIsThere)
{
    // The plug-ins are loaded but nobody is signed in, so there is no handset object yet and the
    // call fails.
    Load(logintest::kAllPlugins);
    EXPECT_EQ(Call()->SetUSBPhoneNumber("1002"), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::SetUSBPhoneNumber"), std::vector<std::string>{"m_spUSBPhone == NULL "});

    // After the sign-in notice the same call works, so the object is made in between.
    GoOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->SetUSBPhoneNumber("1002"), 0);
    EXPECT_EQ(logintest::CallTexts(L"ZophUSBHandset"), std::vector<std::string>{"ZophUSBHandset.put_Number(1002)"});
    EXPECT_EQ(Call()->TransCallBetweenPhoneAndClient(), 0);
}

TEST_F(Handset, WithoutADialPadAKeyIsTracedAndDropped)
{
    ASSERT_TRUE(zoph::script::SetHandsetPresent(true));
    Load(logintest::kAllPlugins);
    // The call window is not there when the component looks for it.
    Host().SetLookupSwitch(TALVIK_CALL_UI_PLUGIN.guid, host::LookupSwitch::Throw);
    GoOnline();
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    // The lookup works again before the key arrives, yet the key is dropped: the dial pad missed
    // at sign-in is not looked for again.
    Host().SetLookupSwitch(TALVIK_CALL_UI_PLUGIN.guid, host::LookupSwitch::Normal);
    clienttest::EmptyTrace();
    ASSERT_TRUE(zoph::script::HandsetChar(ZOPH_CHARVALUE_BEGINCALL));
    Settle();
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::NotifyUSBKey"),
              std::vector<std::string>{"m_pUICCallDail 指针为空"});
}
