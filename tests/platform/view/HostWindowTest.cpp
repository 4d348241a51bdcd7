// dashboard-host's Dashboard window: what its entries ask of the host, and
// what it tells the user back in its two lines.
#include "ViewFixture.h"

#include "view/HostWindow.h"

#include <QPushButton>

TEST_F(ViewTest, TheDashboardWindowSaysWhatItsEntriesAndTheLoginDid)
{
    std::string status = "Not signed in";
    std::vector<std::string> activated;
    int answer = -2;
    bool loginOpens = false;
    int exitRequests = 0;
    view::HostViewOptions options;
    options.windowPlugins = [] { return std::vector<std::string>{"TalvikCallUIPlugin"}; };
    options.activate = [&](const std::string& name) {
        activated.push_back(name);
        return answer;
    };
    options.openLogin = [&] { return loginOpens; };
    options.loginStatus = [&] { return status; };
    options.requestExit = [&] { ++exitRequests; };
    view::HostWindow dashboard(options);
    EXPECT_EQ("Not signed in", dashboard.LoginLine());

    struct Row {
        const char* entry;
        int answer;
        bool loginOpens;
        QString note;
    };
    const Row rows[] = {
        {"TalvikCallUIPlugin", -2, false, "TalvikCallUIPlugin has no window to show (it answered -2)."},
        {"TalvikCallUIPlugin", 0, false, ""},
        {"login", 0, false, "No login window to open: you are signed in already."},
        {"login", 0, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " " + std::to_string(row.answer));
        answer = row.answer;
        loginOpens = row.loginOpens;
        auto* entry = dashboard.findChild<QPushButton*>(row.entry);
        ASSERT_NE(nullptr, entry);
        entry->click();
        EXPECT_EQ(row.note, dashboard.NoteLine());
    }
    EXPECT_EQ((std::vector<std::string>{"TalvikCallUIPlugin", "TalvikCallUIPlugin"}), activated);

    status = "Signed in as 13800000000";
    dashboard.Refresh();
    EXPECT_EQ("Signed in as 13800000000", dashboard.LoginLine());

    // Closing asks the host, which decides: the window stays until then.
    dashboard.show();
    EXPECT_FALSE(dashboard.close());
    EXPECT_EQ(1, exitRequests);
    EXPECT_TRUE(dashboard.isVisible());
}
