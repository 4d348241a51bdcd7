// dashboard-host's Dashboard window: what its entries ask of the host, and
// what it tells the user back in its two lines.
#include "ViewFixture.h"

#include "view/HostWindow.h"

#include <QPushButton>

TEST_F(ViewTest, TheDashboardWindowSaysWhatItsEntriesAndTheLoginDid)
{
    std::string status = "Not signed in";
    std::vector<std::string> activated;
    std::string note;
    bool loginOpens = false;
    int exitRequests = 0;
    view::HostViewOptions options;
    options.windowPlugins = [] {
        return std::vector<view::HostViewOptions::Entry>{{"TalvikCallUIPlugin", "Calls"}};
    };
    options.activate = [&](const std::string& name) {
        activated.push_back(name);
        return note;
    };
    options.openLogin = [&] { return loginOpens; };
    options.loginStatus = [&] { return status; };
    options.requestExit = [&] { ++exitRequests; };
    view::HostWindow dashboard(options);
    EXPECT_EQ("Not signed in", dashboard.LoginLine());
    // An entry carries the name of the window it opens.
    ASSERT_NE(nullptr, dashboard.findChild<QPushButton*>("TalvikCallUIPlugin"));
    EXPECT_EQ("Calls", dashboard.findChild<QPushButton*>("TalvikCallUIPlugin")->text());

    struct Row {
        const char* entry;
        const char* note;
        bool loginOpens;
        QString shown;
    };
    const std::string longNote = "Sign in first: the login window is open. Calls opens once you are signed in.";
    const Row rows[] = {
        {"TalvikCallUIPlugin", longNote.c_str(), false, QString::fromStdString(longNote)},
        {"TalvikCallUIPlugin", "Calls is open.", false, "Calls is open."},
        {"login", "", false, "No login window to open: you are signed in already."},
        {"login", "", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " " + row.note);
        note = row.note;
        loginOpens = row.loginOpens;
        auto* entry = dashboard.findChild<QPushButton*>(row.entry);
        ASSERT_NE(nullptr, entry);
        entry->click();
        EXPECT_EQ(row.shown, dashboard.NoteLine());
        // The window is high enough for the whole note.
        EXPECT_GE(dashboard.height(), dashboard.heightForWidth(dashboard.width()));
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
