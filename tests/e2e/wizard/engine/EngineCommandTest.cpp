// The worker's command word: the busy try-lock of SetCurState, orders given
// before the worker wakes, and the unattended-finish event.
#include "EngineFixture.h"

#include <future>

namespace {

struct Order {
    unsigned command;
    bool accepted;
    int32_t word;  // the command word afterwards
};

}  // namespace

TEST_F(EngineTest, BusyTryLockRefusesSearchAndCheckWhileADownloadRuns)
{
    // No worker: the orders are only recorded.
    CMainControl control("firmware", "NETVARO", kPackageVersion, "");
    const Order orders[] = {
        {CMD_DOWNLOAD, true, CMD_DOWNLOAD},        // holds the busy flag
        {CMD_SEARCH_PORT, false, CMD_DOWNLOAD},
        {CMD_CHECK_BOARD, false, CMD_DOWNLOAD},
        {CMD_DOWNLOAD, false, CMD_DOWNLOAD},
        {42, true, CMD_DOWNLOAD},                  // no such command: nothing changes
        {CMD_SEARCH_PORT, false, CMD_DOWNLOAD},
        {CMD_EXIT, true, CMD_EXIT},                // always accepted, frees the flag
        {CMD_SEARCH_PORT, true, CMD_SEARCH_PORT},  // only tests the flag
        {CMD_CHECK_BOARD, true, CMD_CHECK_BOARD},
        {CMD_DOWNLOAD, true, CMD_DOWNLOAD},
        {CMD_IDLE, true, CMD_IDLE},
        {CMD_DOWNLOAD, true, CMD_DOWNLOAD},
        {CMD_BACKUP_NV, true, CMD_BACKUP_NV},
        {CMD_DOWNLOAD, true, CMD_DOWNLOAD},
        {CMD_RESUME_NV, true, CMD_RESUME_NV},
        {CMD_CHECK_BOARD, true, CMD_CHECK_BOARD},
    };
    int step = 0;
    for (const Order& order : orders) {
        SCOPED_TRACE(::testing::Message() << "step " << step++ << ", command " << order.command);
        EXPECT_EQ(control.SetCurState(order.command), order.accepted);
        EXPECT_EQ(control.GetCurState(), order.word);
    }
}

TEST_F(EngineTest, OrdersGivenBeforeTheWorkerWakesRunTheLaterCommandOncePerOrder)
{
    StartCard("gsm");
    engine = std::make_unique<CMainControl>("firmware", "NETVARO", kPackageVersion, "");
    engine->AddObserver(&observer);
    ASSERT_TRUE(engine->SetCurState(CMD_CHECK_BOARD));
    ASSERT_TRUE(engine->SetCurState(CMD_SEARCH_PORT));
    engine->Init();
    ASSERT_TRUE(WaitUntil([&] { return observer.States().size() == 6; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time enough for a third run
    EXPECT_EQ(observer.States(), (std::vector<uint32_t>{STATE_SEARCH_BEGIN, STATE_FIND_PORT, STATE_FIND_PORT_SUCCEED,
                                                        STATE_SEARCH_BEGIN, STATE_FIND_PORT, STATE_FIND_PORT_SUCCEED}));
    // No check was run: the card heard nothing.
    EXPECT_TRUE(card->Requests().empty());
}

TEST_F(EngineTest, OnlyFinalStatesEndAnUnattendedWait)
{
    CMainControl control("firmware", "NETVARO", kPackageVersion, "");
    control.AddObserver(nullptr);  // ignored: reporting calls no one
    control.SetSilentMode(true, 0);
    for (uint32_t state : {STATE_FIND_PORT_FAILED, STATE_GET_DEVICE_INFO_FAILED, STATE_DOWNLOADING,
                           STATE_DOWNLOAD_FILE_SUCCEED, STATE_BEGIN_BACKUP, STATE_BEGIN_RESUME, STATE_RESUME_SUCCEED})
        control.NotifyStateChange(state, 0);
    // True when one unattended wait ends within a while; a wait that does not
    // is released by another final state, so that a failure never hangs.
    auto oneWaitEnds = [&](int realMs) {
        auto waiting = std::async(std::launch::async, [&] { return control.WaitForSilentFinish(); });
        const bool ended = waiting.wait_for(std::chrono::milliseconds(realMs)) == std::future_status::ready;
        if (!ended) {
            control.SetSilentMode(true, 0);
            control.NotifyStateChange(STATE_UPDATE_SUCCEED, 0);
        }
        return ended;
    };
    EXPECT_FALSE(oneWaitEnds(100));
    for (uint32_t state : {STATE_UPDATE_SUCCEED, STATE_UPDATE_FAILED, STATE_ID_ERROR, STATE_BACKUP_FAILED,
                           STATE_RESUME_FAILED}) {
        control.NotifyStateChange(state, 0);
        EXPECT_TRUE(oneWaitEnds(5000)) << state;
    }
    // Outside the unattended mode nothing is set.
    control.SetSilentMode(false, 0);
    control.NotifyStateChange(STATE_UPDATE_SUCCEED, 0);
    EXPECT_FALSE(oneWaitEnds(100));
}
