// A simulated card running in-process, its table in the test's private
// folder, and the host's ports to it.
#pragma once

#include "HostSide.h"
#include "TestEnv.h"

#include "devsim/Card.h"

#include <gtest/gtest.h>

#include <memory>

class CardTest : public ::testing::Test {
protected:
    void SetUp() override { options.tablePath = testenv::PrivateDir() + "/devices.ini"; }
    void TearDown() override
    {
        if (card)
            card->Stop();
    }

    void StartCard(const std::string& persona = "gsm", const std::vector<std::string>& faults = {})
    {
        ASSERT_TRUE(devsim::MakePersona(persona, options.persona));
        std::string error;
        for (const auto& fault : faults)
            ASSERT_TRUE(devsim::ParseFault(fault, options.faults, error)) << error;
        card = std::make_unique<devsim::Card>(options);
        ASSERT_TRUE(card->Start(&error)) << error;
    }

    // The host opens the port as the device table lists it now.
    hostside::HostPort OpenPort(devsim::PortRole role)
    {
        const auto table = hostside::ReadTable(options.tablePath);
        const auto it = table.find(Section(role == devsim::PortRole::Pcui ? "pcui" : "diag"));
        hostside::HostPort port;
        EXPECT_NE(it, table.end()) << "no node for the port in the table";
        if (it != table.end()) {
            EXPECT_TRUE(port.Open(it->second.at("Device")));
        }
        return port;
    }

    std::string Section(const std::string& what) const { return card->SectionPrefix() + what; }

    bool TableHas(const std::string& what) const
    {
        return hostside::ReadTable(options.tablePath).count(Section(what)) != 0;
    }

    // Waits until the card booted `boots` times in all; a reboot takes its
    // time on the program's clock, which slow builds run slower still.
    bool WaitForBoot(int boots)
    {
        return card->WaitFor([boots](const devsim::CardStatus& s) { return s.boots >= boots; }, 60000);
    }

    devsim::Options options;
    std::unique_ptr<devsim::Card> card;
};
