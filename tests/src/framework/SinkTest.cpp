// The notify sink and the device-event sink: queued from any thread, one
// record per message on the UI thread, mode 1 at once, records taken off
// before their handler runs, trace lines, and nothing delivered after the
// plug-in object is gone.
#include "PluginFixture.h"

#include "talvik/public/DeviceEventSink.h"
#include "talvik/public/NotifySink.h"
#include "talvik/public/PluginDefines.h"

#include <dlfcn.h>
#include <thread>

using fwtest::kTestGuidA;
using fwtest::kTestPluginA;
using fwtest::PluginTest;
using fwtest::TextsOf;

namespace {

// Runs `work` on a thread of its own and waits for it.
template <class Work>
void OnAnotherThread(Work work)
{
    std::thread thread(work);
    // The join orders everything `work` did before the caller's next line, so the lambdas below
    // may capture locals by reference and write to them without a lock.
    thread.join();
}

size_t CountMessages(const std::vector<win32::LoggedMessage>& messages, UINT message)
{
    size_t count = 0;
    for (const win32::LoggedMessage& logged : messages)
        count += logged.message == message ? 1 : 0;
    return count;
}

// Builds the origin a trace record carries, with the plug-in's name given bare:
// "TestFrameworkPlugin" and "Notify" give "CNotifySink<class CTestFrameworkPluginImpl>::Notify".
std::string NotifyOrigin(const std::string& plugin, const char* method)
{
    return "CNotifySink<class C" + plugin + "Impl>::" + method;
}

std::string DeviceOrigin(const std::string& plugin, const char* method)
{
    return "CDeviceEventSink<class C" + plugin + "Impl>::" + method;
}

}  // namespace

TEST_F(PluginTest, NotificationsFromAnotherThreadReachTheHandlerOnTheUiThreadInOrderOnePerMessage)
{
    Load({kTestPluginA});
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, sink);
    const HWND window = WindowOf(sink);
    // Logging starts before the first Notify, so the count taken at the end covers each message
    // posted to this window.
    Driver().LogMessages(window);

    std::vector<int> answers;
    OnAnotherThread([&] {
        for (int code : {201, 202, 203})
            answers.push_back(sink->Notify(code, code * 10, 0));
    });
    // Notify answers 1 before any handler has run, so the value says only that the message was
    // posted, not what the handler will return.
    EXPECT_EQ((std::vector<int>{1, 1, 1}), answers) << "posted";
    EXPECT_TRUE(TextsOf(kTestPluginA).empty()) << "nothing runs on the caller's thread";

    Driver().Pump();
    EXPECT_EQ((std::vector<std::string>{"OnNotify 201 2010 0 on the UI thread", "OnNotify 202 2020 0 on the UI thread",
                                        "OnNotify 203 2030 0 on the UI thread"}),
              TextsOf(kTestPluginA));
    const auto messages = Driver().Messages(window);
    // Three records make three messages, and both parameters stay 0: the record travels in the
    // sink's queue, and the message only says that one is waiting.
    EXPECT_EQ(3u, CountMessages(messages, WM_NOTIFYSINK));
    for (const win32::LoggedMessage& message : messages) {
        if (message.message == WM_NOTIFYSINK) {
            EXPECT_EQ(0, message.wParam);
            EXPECT_EQ(0, message.lParam);
        }
    }
}

TEST_F(PluginTest, RecordsArrivingWhileAHandlerRunsABoxAreDeliveredInsideItsLoopEachOnce)
{
    Load({kTestPluginA});
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, sink);
    // Both answers serve the one box that notification 113 opens. The first runs while the box is
    // up and queues two records from another thread; the second closes it with IDOK. The checks
    // below see one box shown, with that result.
    Driver().Answer(win32::ModalKind::Box, [&](win32::ModalFrame&) {
        OnAnotherThread([&] {
            sink->Notify(301, 0, 0);
            sink->Notify(302, 0, 0);
        });
    });
    Driver().Answer(win32::ModalKind::Box, IDOK);

    ASSERT_NE(0, sink->Notify(NOTIFY_EXIT_REQUEST, 0, 0));
    Driver().Pump();

    // The handler traces 113 before it opens the box, so that line lacks "in a box". The other two
    // run from the box's own message loop and carry it.
    EXPECT_EQ((std::vector<std::string>{"OnNotify 113 0 0 on the UI thread",
                                        "OnNotify 301 0 0 on the UI thread in a box",
                                        "OnNotify 302 0 0 on the UI thread in a box"}),
              TextsOf(kTestPluginA));
    // Each record traced once after its handler: the inner ones first.
    EXPECT_EQ((std::vector<std::string>{"113", "301", "302", "301", "302", "113"}),
              [] {
                  // The first three texts come from Notify, in the order of the calls. The last
                  // three come from WindowProc, where 113 is last because its handler returns only
                  // once the box has closed.
                  std::vector<std::string> texts = TextsOf(NotifyOrigin("TestFrameworkPlugin", "Notify"));
                  for (const std::string& text : TextsOf(NotifyOrigin("TestFrameworkPlugin", "WindowProc")))
                      texts.push_back(text);
                  return texts;
              }());
    const std::vector<win32::ShownRecord> shown = Driver().Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(IDOK, shown[0].result);
    EXPECT_EQ(0, Driver().Pump()) << "nothing left to deliver";
}

TEST_F(PluginTest, ModeOneRunsAtOnceOnTheCallersThreadAndIsNeitherQueuedNorTraced)
{
    Load({kTestPluginA});
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, sink);
    // The start value is neither the 0 expected here nor the 1 of a posted record, so a call that
    // never assigned the answer would show.
    int answer = -5;
    OnAnotherThread([&] { answer = sink->Notify(120, 7, 1); });
    EXPECT_EQ(0, answer);
    EXPECT_EQ(std::vector<std::string>{"OnNotify 120 7 1 on another thread"}, TextsOf(kTestPluginA));
    // Pump reports 0 messages handled, which shows that mode 1 posted nothing that could run the
    // handler a second time.
    EXPECT_EQ(0, Driver().Pump());
    EXPECT_TRUE(TextsOf(NotifyOrigin("TestFrameworkPlugin", "Notify")).empty());
    EXPECT_TRUE(TextsOf(NotifyOrigin("TestFrameworkPlugin", "WindowProc")).empty());

    // The handler's answer comes back as it is.
    Driver().Answer(win32::ModalKind::Box, IDCANCEL);
    // With mode 1 the box runs inside this call, so its IDCANCEL travels from the handler through
    // Notify to the caller.
    EXPECT_EQ(IDCANCEL, sink->Notify(NOTIFY_EXIT_REQUEST, 0, 1));
}

TEST_F(PluginTest, CodesAndModesAreDeliveredAsTheSinkPromises)
{
    // A notification of any code and any mode but 1 is queued and answered
    // by the handler when its message comes; mode 1 answers at once.
    struct Row
    {
        int code;
        int mode;
        bool queued;
    };
    // Modes 2 and -1 are queued just like 0, so only the value 1 counts as immediate. Code 999 and
    // the negative code are delivered like the known ones.
    const Row rows[] = {
        {NOTIFY_LOGIN_SUCCESS, 0, true}, {999, 0, true}, {-4, 2, true},  {7, -1, true},
        {NOTIFY_LOGIN_SUCCESS, 1, false}, {0, 1, false},
    };
    Load({kTestPluginA});
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, sink);
    const HWND window = WindowOf(sink);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " mode " + std::to_string(row.mode));
        // Trace texts pile up over the rows, so each row is measured against the count at its own
        // start: a queued row leaves it unchanged until the message is sent, a direct one adds 1
        // at once.
        const size_t before = TextsOf(kTestPluginA).size();
        const int answer = sink->Notify(row.code, 3, row.mode);
        EXPECT_EQ(row.queued ? before : before + 1, TextsOf(kTestPluginA).size());
        if (!row.queued) {
            EXPECT_EQ(0, answer);
            continue;
        }
        EXPECT_EQ(1, answer) << "posted";
        // The message a pump would take, answered with the handler's result.
        EXPECT_EQ(0, SendMessageW(window, WM_NOTIFYSINK, 0, 0));
        EXPECT_EQ(before + 1, TextsOf(kTestPluginA).size());
        // Its posted message finds the queue empty.
        EXPECT_EQ(-1, SendMessageW(window, WM_NOTIFYSINK, 0, 0));
        // The message that Notify posted is still waiting after the two sent by hand. Pumping
        // removes it before the next row queues a record that it could otherwise deliver.
        Driver().Pump();
        EXPECT_EQ(before + 1, TextsOf(kTestPluginA).size());
    }
    // Every other message goes to the frame window's default processing.
    EXPECT_EQ(0, SendMessageW(window, WM_USER + 1, 0, 0));
}

TEST_F(PluginTest, AFailedPostLeavesTheRecordForTheNextMessage)
{
    Load({kTestPluginA});
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, sink);
    const HWND window = WindowOf(sink);

    // Only the first post fails. Notify then answers 0, yet record 401 stays in the queue with no
    // message to announce it.
    Driver().FailPosts(window, 1);
    EXPECT_EQ(0, sink->Notify(401, 0, 0));
    Driver().Pump();
    EXPECT_TRUE(TextsOf(kTestPluginA).empty());

    EXPECT_NE(0, sink->Notify(402, 0, 0));
    Driver().Pump();
    // The queue now holds 401 and 402 but only one message was posted. A message takes the oldest
    // record, not the one it was posted for, so 401 runs and 402 waits.
    EXPECT_EQ(std::vector<std::string>{"OnNotify 401 0 0 on the UI thread"}, TextsOf(kTestPluginA));
    // This message, sent by hand, stands in for the one that failed to post and brings out 402.
    EXPECT_EQ(0, SendMessageW(window, WM_NOTIFYSINK, 0, 0));
    EXPECT_EQ("OnNotify 402 0 0 on the UI thread", TextsOf(kTestPluginA).back());
}

TEST_F(PluginTest, DeviceEventsAreQueuedAndAnsweredOnTheUiThread)
{
    Load({kTestPluginA});
    ASSERT_NE(nullptr, Lookup(kTestGuidA, fwtest::kTestMainId));
    const auto sinks = Host().Devices().Sinks();
    ASSERT_EQ(1u, sinks.size());
    const HWND window = WindowOf(sinks[0]);
    ASSERT_NE(nullptr, window);

    // The status of 20507 is read where the handler runs, from the host's
    // memory.
    int raised = 0;
    OnAnotherThread([&] {
        raised += Host().Devices().RaiseDeviceEvent(20507, 255);
        raised += Host().Devices().RaiseDeviceEvent(20102, 0);
    });
    EXPECT_EQ(2, raised);
    EXPECT_TRUE(TextsOf(kTestPluginA).empty());
    Driver().Pump();
    EXPECT_EQ((std::vector<std::string>{"OnDeviceEvent 20507 status 255 on the UI thread",
                                        "OnDeviceEvent 20102 on the UI thread"}),
              TextsOf(kTestPluginA));

    // Id -> what the sink's message answers: the handler's true or false.
    const std::pair<int, LRESULT> rows[] = {{20102, 1}, {20505, 1}, {20507, 1}, {20509, 1},
                                            {20000, 0}, {0, 0},     {-20102, 0}};
    // OnDeviceMgrEvent answers true for each id, known or not, because it only queues. Whether the
    // handler knows the id shows in the result of the message alone.
    for (const auto& [id, result] : rows) {
        // The handler reads the status of 20507 through this address, so the record has to be
        // taken while the variable is alive. SendMessageW runs the handler before it returns, well
        // within the loop body.
        std::int32_t status = 3;
        EXPECT_TRUE(sinks[0]->OnDeviceMgrEvent(id, reinterpret_cast<intptr_t>(&status)));
        EXPECT_EQ(result, SendMessageW(window, WM_DEVICEEVENT, 0, 0)) << id;
        EXPECT_EQ(-1, SendMessageW(window, WM_DEVICEEVENT, 0, 0)) << "queue empty";
        // Clears the message posted by OnDeviceMgrEvent, whose record has already been taken, so
        // the next id starts with neither a record nor a message waiting.
        Driver().Pump();
    }
}

TEST_F(PluginTest, TheSixPluginsAnswerTheDeviceEventsTheyKnow)
{
    Load();
    for (const std::string& name : fwtest::kSix) {
        const PluginIdentity& identity = fwtest::IdentityOf(name);
        ASSERT_NE(nullptr, Lookup(identity.guid, identity.components.front()));
    }
    const auto sinks = Host().Devices().Sinks();
    // One device sink per plug-in, so the loop below covers all six.
    ASSERT_EQ(fwtest::kSix.size(), sinks.size());
    const std::pair<int, LRESULT> rows[] = {{20102, 1}, {20505, 1}, {20507, 1}, {20509, 1}, {20508, 0}, {1, 0}};
    for (IDeviceMgrEvent* sink : sinks) {
        const HWND window = WindowOf(sink);
        for (const auto& [id, result] : rows) {
            std::int32_t status = 1;
            EXPECT_TRUE(sink->OnDeviceMgrEvent(id, reinterpret_cast<intptr_t>(&status)));
            EXPECT_EQ(result, SendMessageW(window, WM_DEVICEEVENT, 0, 0)) << id;
        }
    }
    // The posted messages of all rows are still waiting here, but each record was already taken by
    // the SendMessageW after it. No handler runs now, when the `status` variables are gone.
    Driver().Pump();
}

TEST_F(PluginTest, TheSinksTraceWithTheirClassNamesLinesAndHeaders)
{
    Load();
    std::vector<INotifySink*> sinks;
    for (const std::string& name : fwtest::kSix)
        sinks.push_back(Sink(fwtest::IdentityOf(name).guid));
    // Each plug-in gets exactly one notification and, further down, one device event, which is why
    // each origin may appear only once in the trace.
    OnAnotherThread([&] {
        for (INotifySink* sink : sinks)
            sink->Notify(150, 0, 0);
    });
    for (const std::string& name : fwtest::kSix) {
        const PluginIdentity& identity = fwtest::IdentityOf(name);
        ASSERT_NE(nullptr, Lookup(identity.guid, identity.components.front()));
    }
    for (IDeviceMgrEvent* sink : Host().Devices().Sinks())
        sink->OnDeviceMgrEvent(20505, 0);
    Driver().Pump();

    struct Expected
    {
        std::string origin;
        int line;
        const char* header;
        std::string text;
    };
    for (const std::string& name : fwtest::kSix) {
        SCOPED_TRACE(name);
        // Each sink traces twice per record: when it is queued and when its message has been
        // handled. Line numbers are compared exactly, so a trace call that reports another line in
        // either header needs its row here changed too.
        const Expected expected[] = {
            {NotifyOrigin(name, "Notify"), 148, "/talvik/public/NotifySink.h", "150"},
            {NotifyOrigin(name, "WindowProc"), 170, "/talvik/public/NotifySink.h", "150"},
            {DeviceOrigin(name, "OnDeviceMgrEvent"), 114, "/talvik/public/DeviceEventSink.h", "20505"},
            {DeviceOrigin(name, "WindowProc"), 136, "/talvik/public/DeviceEventSink.h", "20505"},
        };
        for (const Expected& line : expected) {
            std::vector<testenv::TraceRecord> found;
            for (const testenv::TraceRecord& record : fwtest::Trace()) {
                if (record.origin == line.origin)
                    found.push_back(record);
            }
            // Stops the test unless there is exactly one record, since the checks below index
            // found[0].
            ASSERT_EQ(1u, found.size()) << line.origin;
            EXPECT_EQ("INFO", found[0].level);
            EXPECT_EQ(line.line, found[0].line);
            // Only the end of the path is compared, as the part before it depends on where the
            // sources were built.
            EXPECT_TRUE(found[0].file.ends_with(line.header)) << found[0].file;
            EXPECT_EQ(line.text, found[0].text);
        }
    }
}

TEST_F(PluginTest, RecordsStillQueuedWhenThePluginIsReleasedAreNeverDelivered)
{
    Load({kTestPluginA});
    // RTLD_NOLOAD loads nothing: it returns a handle only if the module is already in the process,
    // and adds a reference. That keeps the module mapped after the host lets go of it, until the
    // dlclose at the end.
    void* held = ::dlopen(Module(kTestPluginA).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, held);
    INotifySink* sink = Sink(kTestGuidA);
    ASSERT_NE(nullptr, Lookup(kTestGuidA, fwtest::kTestMainId));
    IDeviceMgrEvent* devices = Host().Devices().Sinks().at(0);
    // Leaves two notifications and one device event queued, with their messages posted and not yet
    // pumped.
    OnAnotherThread([&] {
        sink->Notify(501, 0, 0);
        sink->Notify(502, 0, 0);
        devices->OnDeviceMgrEvent(20102, 0);
    });
    win32::WindowQuery query;
    query.title = L"Notify Sink";
    EXPECT_EQ(1u, Driver().FindAll(query).size());

    // Ending the host releases the plug-in and its sinks with it, so `sink` and `devices` must not
    // be used from here on. The pump comes after, to give the leftover messages their chance to
    // run.
    Host().End();
    Driver().Pump();
    EXPECT_TRUE(TextsOf(kTestPluginA).empty());
    EXPECT_TRUE(TextsOf(NotifyOrigin("TestFrameworkPlugin", "WindowProc")).empty());
    EXPECT_TRUE(TextsOf(DeviceOrigin("TestFrameworkPlugin", "WindowProc")).empty());
    EXPECT_TRUE(Driver().FindAll(query).empty()) << "the sink's window went with it";

    // A new object makes new sinks, with nothing queued.
    IBasePlugin* fresh = CreatePlugin(kTestPluginA);
    ASSERT_NE(nullptr, fresh);
    ASSERT_TRUE(fresh->Initialize());
    IBaseInterface* component = nullptr;
    ASSERT_TRUE(fresh->GetComponent(NOTIFY_SINK_ID, &component));
    auto* freshSink = dynamic_cast<INotifySink*>(component);
    ASSERT_NE(nullptr, freshSink);
    // -1 is the answer of an empty queue, so 501 and 502 did not pass from the old object to this
    // one.
    EXPECT_EQ(-1, SendMessageW(WindowOf(freshSink), WM_NOTIFYSINK, 0, 0));
    EXPECT_EQ(1u, Driver().FindAll(query).size());
    // The object goes before the module handle is closed, because its code lives in that module.
    fresh->Release();
    EXPECT_TRUE(Driver().FindAll(query).empty());
    ::dlclose(held);
}
