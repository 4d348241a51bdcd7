#include "Host/MainControl.h"

#include <gtest/gtest.h>

TEST(CompareBoardClass, Table)
{
    struct Row {
        const char* device;
        const char* target;
        bool expected;
    };
    const Row rows[] = {
        {"TARNEX AB__12", "TARNEX AB__15", true},
        {"TARNEX AB__12", "TARNEX AB__09", false},
        {"TARNEX AB__12", "TARNEX AB__12", true},
        {"TARNEX AB__12", "TARNEX CD__15", false},
        {"TARNEX AB__1x", "TARNEX AB__15", false},
        {"TARNEX AB", "TARNEX AB__", true},
        {"TARNEX AB", "TARNEX AB__7", true},
        {"TARNEX AB", "TARNEX AB__7a", false},
        {"TARNEX AB__1", "TARNEX AB", false},
        {"TARNEX NETVARO", "TARNEX NETVARO", true},
        {"TARNEX NETVARO", "TARNEX OTHER", false},
        {"TARNEX ZR55_9J", "TARNEX ZR55_9J", true},
        {"TARNEX ZR55_9J", "TARNEX ZR55__3", true},
        {"TARNEX ZR55_9J", "TARNEX ZR55__2", false},
        {"TARNEX ZR55_9J", "TARNEX ZR55", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, CMainControl::CompareBoardClass(row.device, row.target))
            << row.device << " against " << row.target;
}
