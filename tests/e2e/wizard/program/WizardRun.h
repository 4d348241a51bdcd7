// Runs the real wizard program in a fresh working directory of the test's,
// with a simulated card (or none) in the device table.
#pragma once

#include "Host/AppFileRead.h"
#include "TestEnv.h"
#include "devsim/Card.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

class WizardRun : public ::testing::Test {
protected:
    // Each case has a folder of its own for its device table, working
    // directories and logs: the program's cases run one after another in
    // one process.
    void SetUp() override
    {
        const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_caseDir = testenv::MakeDir("case-" + name);
        m_table = m_caseDir + "/devices.ini";
        testenv::WriteFile(m_table, "");
        m_cwd = Dir("cwd");
        m_log = m_caseDir + "/flashmate.log";
        ::setenv("SETUPAPI_DEVICE_TABLE", m_table.c_str(), 1);
    }

    // A folder in the case's own.
    std::string Dir(const std::string& name) const
    {
        const std::string dir = m_caseDir + "/" + name;
        ::mkdir(dir.c_str(), 0700);
        return dir;
    }

    // Starts a card of `persona` with `faults` (devsim's fault texts).
    void StartCard(const std::string& persona, const std::vector<std::string>& faults = {},
                   const std::string& serviceCode = {})
    {
        devsim::Options options;
        options.tablePath = m_table;
        // Beside the wizard's log: what the card was asked and answered when.
        options.logPath = m_log.substr(0, m_log.rfind('.')) + "-card.log";
        ASSERT_TRUE(devsim::MakePersona(persona, options.persona));
        if (!serviceCode.empty())
            options.persona.serviceCode = serviceCode;
        for (const std::string& fault : faults) {
            std::string error;
            ASSERT_TRUE(devsim::ParseFault(fault, options.faults, error)) << error;
        }
        m_card = std::make_unique<devsim::Card>(options);
        std::string error;
        ASSERT_TRUE(m_card->Start(&error)) << error;
    }

    // Runs the wizard (by default as shipped, for a dashboard update).
    int Run(const std::vector<std::string>& args, const char* program = FLASHMATE_PATH)
    {
        m_stdout = m_caseDir + "/stdout.txt";
        std::vector<std::string> env = m_env;
        env.push_back("FLASHMATE_LOG=" + m_log);
        return testenv::RunProgram(program, args, m_cwd, env, m_stdout);
    }

    std::string Log() const { return testenv::ReadFile(m_log); }
    std::string Stdout() const { return testenv::ReadFile(m_stdout); }
    bool CwdIsEmpty() const { return QDir(QString::fromStdString(m_cwd)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // Every unit of the built-in package arrived whole at the card.
    void ExpectCardHoldsThePackage()
    {
        CAppFileReader reader;
        ASSERT_TRUE(reader.SetAppFileName(PACKAGE_PATH));
        const std::vector<devsim::KeptUnit> kept = m_card->Units();
        ASSERT_EQ(static_cast<size_t>(reader.GetUnitCount()), kept.size());
        for (int unit = 0; unit < reader.GetUnitCount(); ++unit) {
            UnitHeader header{};
            reader.GetUnitHeader(unit, &header);
            devsim::Bytes data(header.dwDataLength);
            ASSERT_TRUE(reader.MoveToUnitBegin(unit));
            ASSERT_EQ(static_cast<qint64>(data.size()),
                      reader.ReadUnitData(unit, reinterpret_cast<char*>(data.data()), static_cast<qint64>(data.size())));
            const auto found = std::find_if(kept.begin(), kept.end(),
                                            [&](const devsim::KeptUnit& k) { return k.type == header.dwUnitType; });
            ASSERT_NE(kept.end(), found) << std::hex << header.dwUnitType;
            EXPECT_TRUE(data == found->data) << "unit " << std::hex << header.dwUnitType;
        }
    }

    std::string m_caseDir;
    std::string m_table;
    std::string m_cwd;
    std::string m_log;
    std::string m_stdout;
    // More of the wizard's environment ("NAME=value").
    std::vector<std::string> m_env;
    std::unique_ptr<devsim::Card> m_card;
};
