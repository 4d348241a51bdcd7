// The engine against a simulated card running in-process: the card's device
// table is the engine's device list, and a recording observer keeps every
// report the engine makes, in order.
#pragma once

#include "Host/EngineTypes.h"
#include "Host/MainControl.h"
#include "Host/ResourceFile.h"
#include "TestEnv.h"

#include "devsim/Card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct StateReport {
    uint32_t state;
    uint32_t item;
};

class RecordingObserver : public IStateChange {
public:
    void OnStateChange(uint32_t nState, uint32_t nStateItem) override
    {
        if (onReport)
            onReport({nState, nStateItem});
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({nState, nStateItem});
        m_changed.notify_all();
    }

    // Called in the reporting thread before the report is recorded; set
    // before the engine starts.
    std::function<void(const StateReport&)> onReport;

    std::vector<StateReport> Reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

    // The states in order, each run of progress reports shown once.
    std::vector<uint32_t> States() const
    {
        std::vector<uint32_t> states;
        for (const StateReport& r : Reports()) {
            if (r.state == STATE_DOWNLOADING && !states.empty() && states.back() == STATE_DOWNLOADING)
                continue;
            states.push_back(r.state);
        }
        return states;
    }

    // The percentages of the progress reports, in order.
    std::vector<uint32_t> Progress() const
    {
        std::vector<uint32_t> items;
        for (const StateReport& r : Reports())
            if (r.state == STATE_DOWNLOADING)
                items.push_back(r.item);
        return items;
    }

    bool Has(uint32_t state) const
    {
        for (const StateReport& r : Reports())
            if (r.state == state)
                return true;
        return false;
    }

    // Waits (real milliseconds) until one of `states` has been reported.
    bool WaitForAny(std::initializer_list<uint32_t> states, int realMs) const
    {
        const std::vector<uint32_t> wanted(states);
        return WaitFor([&](const StateReport& r) { return std::count(wanted.begin(), wanted.end(), r.state) > 0; },
                       realMs);
    }

    // Waits until the update reached a final state.
    bool WaitForFinal(int realMs) const
    {
        return WaitFor([](const StateReport& r) { return IsFinalState(r.state); }, realMs);
    }

private:
    bool WaitFor(const std::function<bool(const StateReport&)>& match, int realMs) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(realMs), [&] {
            for (const StateReport& r : m_reports)
                if (match(r))
                    return true;
            return false;
        });
    }

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<StateReport> m_reports;
};

// The version the wizard's settings name as the package's.
inline constexpr const char* kPackageVersion = "NETVARO_11.608.12.02.00_ZR40_B01";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        options.tablePath = testenv::PrivateDir() + "/devices.ini";
        ::setenv("SETUPAPI_DEVICE_TABLE", options.tablePath.c_str(), 1);
        g_bCardChecked = false;
        // The work folder the built-in package is written into, as the
        // facade prepares it.
        WCHAR settingsPath[MAX_PATH] = {};
        ASSERT_TRUE(InitTempFolder(settingsPath));
        settingsFile = WStringToString(settingsPath);
    }

    void TearDown() override
    {
        engine.reset();  // waits for the worker
        if (card)
            card->Stop();
        std::filesystem::remove(settingsFile);
    }

    // The card with `persona` and `faults`, ready to start.
    void MakeCard(const std::string& persona = "gsm", const std::vector<std::string>& faults = {})
    {
        ASSERT_TRUE(devsim::MakePersona(persona, options.persona));
        std::string error;
        for (const auto& fault : faults)
            ASSERT_TRUE(devsim::ParseFault(fault, options.faults, error)) << error;
    }

    void StartCard(const std::string& persona = "gsm", const std::vector<std::string>& faults = {})
    {
        MakeCard(persona, faults);
        StartMadeCard();
    }

    void StartMadeCard()
    {
        card = std::make_unique<devsim::Card>(options);
        std::string error;
        ASSERT_TRUE(card->Start(&error)) << error;
    }

    // The engine as the facade makes it, observed and started.
    void MakeEngine(const QString& upgradeType = QStringLiteral("firmware"),
                    const QString& productId = QStringLiteral("NETVARO"),
                    const QString& softwareVersion = QString::fromLatin1(kPackageVersion),
                    const QString& binFilePath = QString())
    {
        engine = std::make_unique<CMainControl>(upgradeType, productId, softwareVersion, binFilePath);
        engine->AddObserver(&observer);
        engine->Init();
    }

    // The port search as the facade's timer orders it; true when found.
    bool Search(int realMs = 10000)
    {
        if (!engine->SetCurState(CMD_SEARCH_PORT))
            return false;
        const bool ended = observer.WaitForAny({STATE_FIND_PORT_SUCCEED, STATE_FIND_PORT_FAILED}, realMs);
        return ended && observer.Has(STATE_FIND_PORT_SUCCEED);
    }

    // The board check run by the worker; true once the board is checked. A
    // check that ends without a follow-up order waits out `realMs`.
    bool CheckBoard(int realMs = 20000)
    {
        if (!engine->SetCurState(CMD_CHECK_BOARD))
            return false;
        // The check sets the flag, then records the idle order.
        return WaitUntil([&] { return engine->GetCurState() != CMD_CHECK_BOARD; }, realMs) &&
               engine->IsBoardChecked();
    }

    // Search, check and hand the update over as the facade does; true when
    // the update reached a final state.
    bool RunUpdate(int realMs = 60000)
    {
        if (!Search() || !CheckBoard() || !engine->DownLoadCode())
            return false;
        return observer.WaitForFinal(realMs);
    }

    static bool WaitUntil(const std::function<bool()>& condition, int realMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The requests the card received that start with `head`, in order.
    std::vector<devsim::LoggedRequest> RequestsStartingWith(const devsim::Bytes& head) const
    {
        std::vector<devsim::LoggedRequest> found;
        for (const auto& request : card->Requests())
            if (request.head.size() >= head.size() && std::equal(head.begin(), head.end(), request.head.begin()))
                found.push_back(request);
        return found;
    }

    // The files in the work folder besides the settings file, as one text.
    std::string WorkFolderLeftovers() const
    {
        std::string files;
        const std::string folder = GetTempFolderPath();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (!std::filesystem::equivalent(entry.path(), settingsFile))
                files += entry.path().filename().string() + " ";
        return files;
    }

    // Threads of this process, the card's included.
    static size_t ThreadCount()
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    }

    std::string settingsFile;
    devsim::Options options;
    std::unique_ptr<devsim::Card> card;
    RecordingObserver observer;
    std::unique_ptr<CMainControl> engine;
};
