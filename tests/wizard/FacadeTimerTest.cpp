// The facade's device-search timer, tick by tick, over a scripted engine.
#include "wizard/CommandLine.h"
#include "wizard/EngineFacade.h"
#include "ScriptedEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace {

// Keeps each report as a pair of state and item in the order of arrival, so tests can count a
// state or look at the last report.
class Recorder : public IStateChange {
public:
    void OnStateChange(uint32_t nState, uint32_t nStateItem) override { states.push_back({nState, nStateItem}); }
    int Count(uint32_t state) const
    {
        int n = 0;
        for (const auto& s : states)
            n += s.first == state ? 1 : 0;
        return n;
    }
    std::vector<std::pair<uint32_t, uint32_t>> states;
};

// Puts a MainControl over a ScriptedEngine with the search already started. No event loop runs in
// these tests, so the real timer does not fire by itself and time passes only through Tick.
class FacadeTimer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does. An application made by other tests is reused, since a process can hold only one.
        static int argc = 1;
        static char name[] = "wizard_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        // The factory is in place before the facade is made, so no real engine is created. It also
        // stores the engine it made, through which the tests change the answers between ticks.
        MainControl::SetEngineFactory([this](const QString&, const QString&, const QString&, const QString&) {
            m_engine = new ScriptedEngine();
            m_engine->idType = 2;
            return m_engine;
        });
        m_facade = std::make_unique<MainControl>();
        m_facade->Init(true);
        m_facade->AddObserver(&m_recorder);
        ASSERT_TRUE(m_facade->StartSearchDevice());
    }
    void TearDown() override
    {
        // The facade goes first, while the factory and the command line still exist. Releasing the
        // command line keeps a switch parsed by one test out of the next.
        m_facade.reset();
        MainControl::SetEngineFactory({});
        CCommandLine::ReleaseInstance();
    }

    // The slot is found by its name at run time, so after a rename this would still compile but do
    // nothing. The direct connection finishes the tick before returning.
    void Tick() { QMetaObject::invokeMethod(m_facade.get(), "SearchDeviceTimerFun", Qt::DirectConnection); }
    bool TimerActive() const { return m_facade->findChild<QTimer*>()->isActive(); }

    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<MainControl> m_facade;
    Recorder m_recorder;
};

}  // namespace

TEST_F(FacadeTimer, CheckIsOrderedOnTheTickAfterThePortIsFound)
{
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    // The order comes from StartSearchDevice in SetUp; five ticks without a port add none.
    EXPECT_EQ((std::vector<unsigned int>{CMD_SEARCH_PORT}), m_engine->orders);
    m_engine->portFound = true;
    Tick();
    EXPECT_EQ((std::vector<unsigned int>{CMD_SEARCH_PORT, CMD_CHECK_BOARD}), m_engine->orders);
    EXPECT_EQ(0, m_recorder.Count(STATE_GET_DEVICE_INFO_WAIT));
    Tick();
    EXPECT_EQ(1, m_recorder.Count(STATE_GET_DEVICE_INFO_WAIT));
    EXPECT_EQ(2u, m_engine->orders.size());
}

TEST_F(FacadeTimer, FinishedCheckStartsTheUpdateOnce)
{
    m_engine->portFound = true;
    // This tick orders the check. The 49 after it find it unfinished and report waiting; the last
    // one finds it done and adds no waiting report.
    Tick();
    for (int tick = 0; tick < 49; ++tick)
        Tick();
    m_engine->boardChecked = true;
    Tick();
    EXPECT_FALSE(TimerActive());
    EXPECT_EQ(49, m_recorder.Count(STATE_GET_DEVICE_INFO_WAIT));
    EXPECT_EQ(1, m_engine->downloads);
    EXPECT_EQ(1, m_recorder.Count(STATE_BEGIN_DOWNLOAD));
    EXPECT_EQ(0, m_recorder.Count(STATE_SHOW_UPDATE_INFO));
}

TEST_F(FacadeTimer, WithoutDirectUpdateTheDeviceInfoIsShownInstead)
{
    char name[] = "Flashmate";
    char d[] = "/d";
    char* argv[] = {name, d, nullptr};
    CCommandLine::GetInstance()->Parse(2, argv);
    // SetUp ran Init before the switch was parsed, so it has to run again.
    m_facade->Init(true);  // takes the switch over
    m_engine->portFound = true;
    m_engine->boardChecked = true;
    m_engine->cdma = true;
    Tick();
    Tick();
    EXPECT_EQ(0, m_engine->downloads);
    EXPECT_EQ(1, m_recorder.Count(STATE_SHOW_UPDATE_INFO));
    ASSERT_EQ(1, m_recorder.Count(STATE_SHOW_DEVICE_INFO));
    // The item equals the idType of 2 that SetUp gave the engine, and this report comes after the
    // update information.
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{STATE_SHOW_DEVICE_INFO, 2}), m_recorder.states.back());
}

TEST_F(FacadeTimer, CheckThatNeverEndsFailsAfter120WaitingTicks)
{
    m_engine->portFound = true;
    Tick();
    // The loop also ends when the timer stops, so a failure that comes too early shows as a count
    // below 121. The 121st waiting tick is the one that reports the failure.
    for (int tick = 0; tick < 121 && TimerActive(); ++tick)
        Tick();
    EXPECT_EQ(121, m_recorder.Count(STATE_GET_DEVICE_INFO_WAIT));
    EXPECT_EQ(1, m_recorder.Count(STATE_GET_DEVICE_INFO_FAILED));
    EXPECT_EQ(ERR_GET_DEVICE_INFO, ErrorCode.load());
    EXPECT_FALSE(TimerActive());
    EXPECT_EQ(0, m_engine->downloads);
}

TEST(Facade, NullCodeIsAcceptedWithoutTheDevice)
{
    // No Init and no search here: a null code has to pass on a bare facade.
    MainControl facade;
    EXPECT_TRUE(facade.CheckPassword(nullptr));
}
