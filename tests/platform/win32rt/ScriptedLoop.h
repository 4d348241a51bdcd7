// Another event loop for the runtime to run in, played from a list.
#pragma once

#include "win32/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Counts wakes; its Wait plays the other loop's events from a list, one a
// call, and remembers the due times it was given.
class ScriptedLoop : public win32::LoopIntegration {
public:
    void Wake() override { ++wakes; }
    void Wait(std::optional<int64_t> dueMs) override
    {
        dues.push_back(dueMs);
        if (events.empty()) {
            ADD_FAILURE() << "waited with nothing left to do";
            PostQuitMessage(99);
            return;
        }
        auto event = std::move(events.front());
        events.erase(events.begin());
        event();
    }

    std::atomic<int> wakes{0};
    std::vector<std::optional<int64_t>> dues;
    std::vector<std::function<void()>> events;
};
