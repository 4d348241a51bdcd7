/*
 * Tests the host's services one at a time, without a DashboardHost or plug-in modules. Each is
 * built on what the test supplies: a fresh folder with ini files, another service, or a function
 * that returns answers or targets. Small sinks record the calls that reach them, so a test can
 * compare both ends, the service's log and the receiver's. Where a service fills a caller's
 * buffer, the buffer is first filled with '#', which shows whether anything was written.
 */
#include "TestEnv.h"
#include "host/AddressBook.h"
#include "host/ConfigService.h"
#include "host/DeviceManager.h"
#include "host/LocaleService.h"
#include "host/NotifyService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// Returns the path of a fresh directory with this text as its dashboard.ini, ready to hand to a
// ConfigService.
std::string Folder(const std::string& dashboardIni)
{
    const std::string folder = testenv::MakeFreshDir("services");
    testenv::WriteFile(folder + "/dashboard.ini", dashboardIni);
    return folder;
}

// Keeps every event in order with its raw parameter. For a status event that parameter is an
// address, which the test follows later.
class RecordingSink : public IDeviceMgrEvent
{
public:
    bool OnDeviceMgrEvent(int id, intptr_t param) override
    {
        events.emplace_back(id, param);
        return true;
    }
    std::vector<std::pair<int, intptr_t>> events;
};

// Gives the same answer to every notification and keeps each call as {code, param, mode}; the
// parameter is narrowed to int so that calls compare as plain lists.
class AnsweringSink : public INotifySink
{
public:
    explicit AnsweringSink(int answer) : m_answer(answer) {}
    // Does nothing, because the sinks live on the test's stack.
    void Release() override {}
    int GetStatus() override { return 0; }
    int Notify(int code, intptr_t param, int mode) override
    {
        calls.push_back({code, static_cast<int>(param), mode});
        return m_answer;
    }
    std::vector<std::vector<int>> calls;

private:
    int m_answer;
};

}  // namespace

TEST(HostServices, ConfigValuesWithTheirLength)
{
    // The bytes E9 93 83 are one character, U+94C3. The value of ring is therefore 5 + 1 + 4 = 10
    // characters, and 11 with the terminator, which is the length expected below.
    host::ConfigService config(Folder("[callui]\r\nring=/snd/\xE9\x93\x83.wav\r\nempty=\r\n[Zoph]\r\nStorePassword=abc\r\n"));
    struct Row
    {
        const wchar_t* section;
        const wchar_t* key;
        int size;
        int result;
        std::wstring buffer;
    };
    // The result is the full length with the terminator, however small the buffer: size 5 gets the
    // four characters "/snd" and still 11. An empty value gives 1 and a missing one 0, so a caller
    // can tell them apart.
    const Row rows[] = {
        {L"callui", L"ring", 0, 11, L"########"},       // asked for the length only
        {L"callui", L"ring", 11, 11, L"/snd/\u94C3.wav"},
        {L"CALLUI", L"RING", 5, 11, L"/snd"},           // cut to size - 1
        {L"callui", L"ring", 1, 11, L""},
        {L"callui", L"empty", 4, 1, L""},
        {L"zoph", L"storepassword", 8, 4, L"abc"},
        {L"callui", L"missing", 8, 0, L"########"},
        {L"nowhere", L"ring", 8, 0, L"########"},
    };
    for (const Row& row : rows) {
        wchar_t buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(row.result, config.GetValue(row.section, row.key, row.size > 0 ? buffer : nullptr, row.size, 1))
            << row.key << " " << row.size;
        // Only a call that found a value and had a buffer writes a terminator. Otherwise the
        // buffer must be untouched and has no end mark, so exactly eight characters are compared.
        if (row.size > 0 && row.result > 0)
            EXPECT_EQ(row.buffer, std::wstring(buffer)) << row.key << " " << row.size;
        else
            EXPECT_EQ(row.buffer, std::wstring(buffer, 8)) << row.key;
    }
    // A null section or key counts as not found.
    EXPECT_EQ(0, config.GetValue(nullptr, L"ring", nullptr, 0, 1));
    EXPECT_EQ(0, config.GetValue(L"callui", nullptr, nullptr, 0, 1));
}

TEST(HostServices, ConfigIsReadAfreshAndTestValuesWin)
{
    const std::string folder = Folder("[a]\nk=1\n");
    host::ConfigService config(folder);
    EXPECT_EQ(L"1", config.Value(L"a", L"k").value_or(L"?"));
    // Rewritten behind the service's back: a value kept from the first read would still be 1.
    testenv::WriteFile(folder + "/dashboard.ini", "[a]\nk=22\n");
    EXPECT_EQ(L"22", config.Value(L"a", L"k").value_or(L"?"));
    // Set under another case than it is read with, and it wins over the 22 in the file.
    config.SetValue(L"A", L"K", L"set");
    EXPECT_EQ(L"set", config.Value(L"a", L"k").value_or(L"?"));
    ::unlink((folder + "/dashboard.ini").c_str());
    // With the file gone a key that was not set has no value; the read does not fail in another
    // way.
    EXPECT_FALSE(config.Value(L"a", L"other").has_value());
}

TEST(HostServices, NamesByNumber)
{
    host::ConfigService config(Folder("[AddressBook]\n8001=\xE5\xBC\xA0\xE4\xB8\x89\n8002=Lee\n8003=\n"));
    host::AddressBookService book(config);
    // 8002 is in the file as Lee too; the added name must win.
    book.AddEntry(L"8002", L"Overridden");
    book.AddEntry(L"9000", L"Added by a test with a long name");
    struct Row
    {
        const wchar_t* number;
        int size;
        int result;
        std::wstring buffer;
    };
    // 8003 is known with an empty name, so the result is 1 and the buffer becomes empty; an
    // unknown number gives 0 and leaves the buffer alone. Size 6 cuts the long name to five
    // characters and a terminator, "Added".
    const Row rows[] = {
        {L"8001", 100, 1, L"\u5F20\u4E09"}, {L"8002", 100, 1, L"Overridden"}, {L"8003", 100, 1, L""},
        {L"9000", 6, 1, L"Added"},          {L"9999", 100, 0, L"####"},       {L"", 100, 0, L"####"},
    };
    for (const Row& row : rows) {
        wchar_t buffer[100];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        // Ends the filling after four characters, so an untouched buffer reads as "####".
        buffer[4] = L'\0';
        EXPECT_EQ(row.result, book.FindNameByNumber(row.number, buffer, row.size)) << row.number;
        EXPECT_EQ(row.buffer, std::wstring(buffer)) << row.number;
    }
    EXPECT_EQ(0, book.FindNameByNumber(nullptr, nullptr, 0));
    // Without a buffer the call still tells whether the number is known.
    EXPECT_EQ(1, book.FindNameByNumber(L"8001", nullptr, 0));
}

TEST(HostServices, PickerContextsAndCursorsLiveUntilReleased)
{
    // Three outcomes of a picking: two contacts, no answer at all, and an answer with no contacts.
    std::vector<std::optional<std::vector<host::Contact>>> answers = {
        std::vector<host::Contact>{{L"8001", L"\u5F20\u4E09"}, {L"8002", L""}}, std::nullopt,
        std::vector<host::Contact>{}};
    size_t next = 0;
    // Each PickContacts call takes the next answer. There are three, so a fourth call would index
    // past the end.
    host::AddressBookPicker picker([&](int, int) { return answers[next++]; });

    AddrBookContext* context = picker.CreateContext();
    ASSERT_NE(nullptr, context);
    AddrBookCursor* cursor = picker.PickContacts(0, 3, context);
    ASSERT_NE(nullptr, cursor);
    // The context and the cursor, each counted until its own Release.
    EXPECT_EQ(2, picker.LiveObjects());
    context->Release();
    EXPECT_EQ(nullptr, cursor->GetText(0));  // before MoveFirst
    std::vector<std::wstring> read;
    // Each row gives number, then name; the empty name of 8002 is an empty text, not null.
    for (bool more = cursor->MoveFirst(); more; more = cursor->MoveNext())
        read.insert(read.end(), {cursor->GetText(0), cursor->GetText(1)});
    EXPECT_EQ((std::vector<std::wstring>{L"8001", L"\u5F20\u4E09", L"8002", L""}), read);
    // The loop has run past the last row: no text there, and MoveNext stays false until MoveFirst
    // goes back to the start.
    EXPECT_EQ(nullptr, cursor->GetText(0));
    EXPECT_FALSE(cursor->MoveNext());
    EXPECT_TRUE(cursor->MoveFirst());
    // Only columns 0 and 1 exist, even on a valid row.
    EXPECT_EQ(nullptr, cursor->GetText(2));
    cursor->Release();

    // No answer gives a null cursor, while the empty answer after it gives a real one without
    // rows, which must be released too.
    EXPECT_EQ(nullptr, picker.PickContacts(1, 3, nullptr));
    AddrBookCursor* empty = picker.PickContacts(1, 3, nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(empty->MoveFirst());
    empty->Release();
    EXPECT_EQ(0, picker.LiveObjects());

    const auto picks = picker.Picks();
    // The picking that gave null is recorded as well.
    ASSERT_EQ(3u, picks.size());
    EXPECT_EQ(0, picks[0].mode);
    EXPECT_EQ(3, picks[0].kind);
    EXPECT_TRUE(picks[0].withContext);
    EXPECT_EQ(2u, picks[0].picked);
    EXPECT_FALSE(picks[1].withContext);

    picker.RefuseContexts(true);
    EXPECT_EQ(nullptr, picker.CreateContext());
}

TEST(HostServices, DeviceSinksAreRecordedAndCalled)
{
    host::DeviceManager devices;
    RecordingSink a;
    RecordingSink b;
    RecordingSink never;
    EXPECT_TRUE(devices.RegisterEventSink(&a));
    EXPECT_TRUE(devices.RegisterEventSink(&b));
    // Succeeds without a second entry, so the event below reaches this sink once.
    EXPECT_TRUE(devices.RegisterEventSink(&a));  // once in the list
    EXPECT_FALSE(devices.RegisterEventSink(nullptr));
    // Removing a sink that was never registered is not an error.
    EXPECT_TRUE(devices.UnregisterEventSink(&never));
    EXPECT_EQ((std::vector<IDeviceMgrEvent*>{&a, &b}), devices.Sinks());

    // The result is the number of sinks called.
    EXPECT_EQ(2, devices.RaiseDeviceEvent(20102, 7));
    EXPECT_TRUE(devices.UnregisterEventSink(&a));
    EXPECT_EQ(1, devices.RaiseDeviceEvent(20505, -1));
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{20102, 7}}), a.events);
    EXPECT_EQ((std::vector<std::pair<int, intptr_t>>{{20102, 7}, {20505, -1}}), b.events);

    const auto registrations = devices.Registrations();
    // A log of calls, not of sinks: a, b, a again, the removal of `never` and the removal of a.
    // The refused null is not in it.
    ASSERT_EQ(5u, registrations.size());
    EXPECT_TRUE(registrations[2].registered);
    EXPECT_EQ(&a, registrations[2].sink);
    EXPECT_FALSE(registrations[3].registered);
    EXPECT_EQ(&never, registrations[3].sink);
}

TEST(HostServices, TheStatusOfADeviceEventOutlivesTheThreadThatRaisedIt)
{
    host::DeviceManager devices;
    RecordingSink sink;
    devices.RegisterEventSink(&sink);
    // Joined at once, so the raising thread is gone before its status is read and the two events
    // come in a fixed order.
    std::thread([&] { devices.RaiseDeviceEvent(DEVICE_EVENT_STATUS, 255); }).join();
    std::thread([&] { devices.RaiseDeviceEvent(DEVICE_EVENT_STATUS, 0); }).join();
    ASSERT_EQ(2u, sink.events.size());
    // The sink is given the address of a 32-bit value, not the 255 itself, so the value must not
    // live on the raising thread's stack.
    EXPECT_EQ(255, *reinterpret_cast<const std::int32_t*>(sink.events[0].second));
    EXPECT_EQ(0, *reinterpret_cast<const std::int32_t*>(sink.events[1].second));
    // Each event has its own storage; with a shared one the first status would now read 0.
    EXPECT_NE(sink.events[0].second, sink.events[1].second);
}

TEST(HostServices, LocaleTextsEchoAndMissingKeys)
{
    const std::string folder = testenv::MakeFreshDir("services");
    ::mkdir((folder + "/locale").c_str(), 0700);
    testenv::WriteFile(folder + "/locale/en.ini", "[XFramePlugin]\nIDS_OK=OK\nIDS_CANCEL=Cancel\n");
    host::LocaleService locale(folder);
    EXPECT_EQ(nullptr, locale.GetString(L"IDS_OK", L"XFramePlugin", 0));  // nothing read yet
    // A language must be a plain, non-empty name: path parts are refused, even where "locale/en"
    // seems to lead to the table.
    EXPECT_FALSE(locale.LoadLanguage(".."));
    EXPECT_FALSE(locale.LoadLanguage("locale/en"));
    EXPECT_FALSE(locale.LoadLanguage(""));
    ASSERT_TRUE(locale.LoadLanguage("en"));

    // Key first, then section; neither depends on case.
    EXPECT_EQ(std::wstring(L"OK"), locale.GetString(L"ids_ok", L"xframeplugin", 0));
    EXPECT_EQ(nullptr, locale.GetString(L"IDS_OK", L"TalvikLoginPlugin", 0));
    EXPECT_EQ(nullptr, locale.GetString(L"IDS_NONE", L"XFramePlugin", 0));
    EXPECT_EQ(nullptr, locale.GetString(nullptr, L"XFramePlugin", 0));
    EXPECT_EQ(nullptr, locale.GetString(L"IDS_OK", nullptr, 0));

    // From here an unknown key comes back as its own text instead of null.
    locale.SetEchoMode(true);
    const wchar_t* echoed = locale.GetString(L"IDS_NONE", L"XFramePlugin", 0);
    ASSERT_NE(nullptr, echoed);
    EXPECT_EQ(std::wstring(L"IDS_NONE"), echoed);
    // The same pointer, not only the same text: one copy is kept for the key, whatever the
    // section.
    EXPECT_EQ(echoed, locale.GetString(L"IDS_NONE", L"Other", 0));
    EXPECT_EQ(std::wstring(L"OK"), locale.GetString(L"IDS_OK", L"XFramePlugin", 0));

    locale.MarkMissing(L"IDS_CANCEL");
    // Marking wins over the table, which has this key, and over echo mode, which is still on.
    EXPECT_EQ(nullptr, locale.GetString(L"IDS_CANCEL", L"XFramePlugin", 0));
    // The pointer handed out earlier is still good after the later lookups and the marking.
    EXPECT_EQ(std::wstring(L"IDS_NONE"), echoed);
}

// A table that lacks a key, or a whole section, leaves it to the English
// table; a language without a table speaks English.
TEST(HostServices, LocaleTextsMissingInALanguageComeFromEnglish)
{
    const std::string folder = testenv::MakeFreshDir("services");
    ::mkdir((folder + "/locale").c_str(), 0700);
    testenv::WriteFile(folder + "/locale/en.ini", "[A]\nK1=one\nK2=two\n[B]\nK3=three\n");
    // The bytes are UTF-8 for U+05D0 U+05D7 U+05EA. This table has only K1, so K2 and all of
    // section B must come from en.ini.
    testenv::WriteFile(folder + "/locale/he.ini", "[A]\nK1=\xd7\x90\xd7\x97\xd7\xaa\n");
    host::LocaleService locale(folder);
    ASSERT_TRUE(locale.LoadLanguage("he"));
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* text;
    } rows[] = {
        {L"A", L"K1", L"\u05d0\u05d7\u05ea"},  // the language's own
        {L"A", L"K2", L"two"},                // a key it lacks
        {L"B", L"K3", L"three"},              // a section it lacks
        {L"B", L"K4", nullptr},               // in neither
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key);
        // A missing text is compared as "(none)" below, because a wstring may not be built from
        // null.
        const wchar_t* text = locale.GetString(row.key, row.section, 0);
        if (row.text == nullptr)
            EXPECT_EQ(nullptr, text);
        else
            EXPECT_EQ(std::wstring(row.text), text != nullptr ? std::wstring(text) : L"(none)");
    }
}

TEST(HostServices, NotificationsAreRecordedInTheOrderSent)
{
    AnsweringSink first(1);
    AnsweringSink second(0);
    // The guids differ in braces and case from those in the calls below, which must match all the
    // same.
    std::vector<host::NotifyService::Target> targets = {{"{AA-bb}", "First", &first}, {"CC-DD", "Second", &second}};
    // The service gets its targets from this function instead of holding a list of its own.
    host::NotifyService notify([&] { return targets; });
    std::vector<std::string> observed;
    notify.SetObserver([&](const host::Delivery& d) { observed.push_back(d.plugin + " " + std::to_string(d.code)); });

    // The 5 and 6 do not reach the sink, whose call is expected as {112, 0, 0}.
    EXPECT_EQ(1, notify.NotifyPlugin("aa-BB", 112, 5, 6));
    // This 0 is the second sink's own answer. The unknown and the null guid give 0 as well, but
    // leave no delivery.
    EXPECT_EQ(0, notify.NotifyPlugin("{cc-dd}", 112, 0, 0));
    EXPECT_EQ(0, notify.NotifyPlugin("EE-FF", 112, 0, 0));
    EXPECT_EQ(0, notify.NotifyPlugin(nullptr, 112, 0, 0));
    // Gives 0 although the first sink answers 1, so the result does not tell who accepted.
    EXPECT_EQ(0, notify.NotifyAllPlugins(1, 0, 0, 0));
    // Goes straight to one target without matching a guid; the last argument arrives as the mode.
    EXPECT_EQ(1, notify.Deliver(targets[0], 113, 1));

    EXPECT_EQ((std::vector<std::vector<int>>{{112, 0, 0}, {1, 0, 0}, {113, 0, 1}}), first.calls);
    EXPECT_EQ((std::vector<std::vector<int>>{{112, 0, 0}, {1, 0, 0}}), second.calls);
    const auto deliveries = notify.Deliveries();
    // Two single ones, two from the broadcast and the direct one.
    ASSERT_EQ(5u, deliveries.size());
    // Spelled as the target has it, not as the caller wrote it.
    EXPECT_EQ("{AA-bb}", deliveries[0].guid);
    EXPECT_EQ("Second", deliveries[1].plugin);
    EXPECT_EQ(0, deliveries[1].result);
    EXPECT_EQ(1, deliveries[4].mode);
    EXPECT_EQ(113, deliveries[4].code);
    // The observer saw the same five in the same order, the direct delivery included.
    EXPECT_EQ((std::vector<std::string>{"First 112", "Second 112", "First 1", "Second 1", "First 113"}), observed);
}
