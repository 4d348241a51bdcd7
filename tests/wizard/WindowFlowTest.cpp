// The page flow and the engine state display: what each report shows, fed
// as the engine, the facade and the window itself feed it, also from a
// second thread.
#include "WindowTestKit.h"

#include "QtClass/Language.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <thread>

namespace {

// Gives null if the window has no such text field; the tests below use the result unchecked.
QTextEdit* Warning(const MainDialog* window) { return window->findChild<QTextEdit*>("TextEditWarningText"); }

}  // namespace

TEST_F(WindowTest, NextOnTheWelcomePageShowsTheSearchBeforeItStarts)
{
    Build();
    // A progress bar that was reset reads -1, so -2 can only mean that the hook never ran.
    int barAtStart = -2;
    QString textAtStart;
    // Runs inside the engine's Init, during the click below. What it reads is therefore what the
    // user sees before the search begins, not what the page shows afterwards.
    m_pEngine->onInit = [&] {
        barAtStart = Bar()->value();
        textAtStart = ProgressText();
    };
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    EXPECT_EQ(0, barAtStart);
    EXPECT_EQ("Searching for the device...", textAtStart);
    EXPECT_EQ(PAGE_SEARCH_DEVICE, m_pWindow->CurrentPage());
    EXPECT_EQ("FrameProgressBar", VisiblePage());
    // The warning about the running update belongs to the updating page, not to the search, though
    // both use the same progress frame.
    EXPECT_FALSE(Warning(m_pWindow.get())->isVisible());
    EXPECT_FALSE(Button("btnNext")->isEnabled());
    EXPECT_FALSE(Button("btnCancel")->isEnabled());
    // Build without an argument gives the direct flow, whose step pictures start with 4; the flow
    // with the information page has five steps.
    EXPECT_EQ("4_2.png", StepPicture());
    EXPECT_EQ("<font color=#484848>Search Device</font>", TopTitle());
}

TEST_F(WindowTest, SearchProgressRules)
{
    Build();
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    // Ten reports more than the bar can take: each adds one until it stops at 30, the share of the
    // port search.
    for (int i = 0; i < 40; ++i)
        Feed(STATE_FIND_PORT);
    EXPECT_EQ(30, Bar()->value());
    Feed(STATE_FIND_PORT_SUCCEED);
    // Waiting goes on from the current value, one step a report: 30 + 70 reaches the end of the
    // bar exactly.
    for (int i = 1; i <= 70; ++i) {
        Feed(STATE_GET_DEVICE_INFO_WAIT);
        ASSERT_EQ(std::min(30 + i, 100), Bar()->value()) << i;
    }
    EXPECT_EQ("Getting device information...", ProgressText());
    // Sets the bar to 35 even from 100, so this report moves it backwards instead of keeping the
    // higher value.
    Feed(STATE_GET_DEVICE_INFO);
    EXPECT_EQ(35, Bar()->value());
    Feed(STATE_GET_DEVICE_INFO_SUCCEED);
    EXPECT_EQ(100, Bar()->value());
    // The string table has no text for it.
    EXPECT_EQ("", ProgressText());
}

// The normal flow report by report: page, bar, text and buttons.
TEST_F(WindowTest, EveryStateOfTheNormalFlow)
{
    Build(false);
    // Five entries for a table of six rows: the missing one must show as an empty cell.
    m_pEngine->board = {"COM7", "Connected", "V-OLD", "V-NEW", "A1000012345678"};  // row 5 missing
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    // The rows build on each other and cannot be reordered. The port search goes from 0 to 1 and
    // waiting from 35 to 36, because the row before left the bar there. The reports that show
    // nothing are recognised by the 42 and the text left by the downloading row.
    const struct {
        uint32_t state;
        uint32_t item;
        const char* page;
        int bar;
        QString text;
        bool buttons;
        const char* step;
    } rows[] = {
        {STATE_SEARCH_BEGIN, 0, "FrameProgressBar", 0, GetString("IDS_SEARCH_DEVICE_BEGIN_SEARCH"), false, "5_2.png"},
        {STATE_FIND_PORT, 0, "FrameProgressBar", 1, GetString("IDS_SEARCH_DEVICE_FIND_PORT"), false, "5_2.png"},
        {STATE_FIND_PORT_SUCCEED, 0, "FrameProgressBar", 30, GetString("IDS_SEARCH_DEVICE_FIND_PORT_SUCCEED"), false,
         "5_2.png"},
        {STATE_GET_DEVICE_INFO, 0, "FrameProgressBar", 35, GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO"), false,
         "5_2.png"},
        {STATE_GET_DEVICE_INFO_WAIT, 0, "FrameProgressBar", 36, GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO"), false,
         "5_2.png"},
        {STATE_GET_DEVICE_INFO_SUCCEED, 0, "FrameProgressBar", 100, "", false, "5_2.png"},
        {STATE_SHOW_UPDATE_INFO, 0, "FrameUpdateInfo", 100, "", true, "5_3.png"},
        {STATE_SHOW_DEVICE_INFO, 2, "FrameUpdateInfo", 100, "", true, "5_3.png"},
        {STATE_BEGIN_DOWNLOAD, 0, "FrameProgressBar", 0, GetString("IDS_UPDATING_BEGIN_DOWNLOAD"), false, "5_4.png"},
        {STATE_DOWNLOADING, 42, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        // Reports that show nothing.
        {13, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {14, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {STATE_BEGIN_BACKUP, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {20, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {STATE_RESUME_SUCCEED, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {25, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {0xFFFFFFFF, 0, "FrameProgressBar", 42, GetString("IDS_UPDATING_DOWNLOADING"), false, "5_4.png"},
        {STATE_DOWNLOAD_FILE_SUCCEED, 0, "FrameProgressBar", 100, GetString("IDS_UPDATING_DOWNLOAD_FILE_SUCCEED"),
         false, "5_4.png"},
        {STATE_BEGIN_RESUME, 0, "FrameProgressBar", 100, GetString("IDS_UPDATING_BEGIN_RESUME"), false, "5_4.png"},
    };
    for (const auto& row : rows) {
        Feed(row.state, row.item);
        const std::string where = "state " + std::to_string(row.state);
        EXPECT_EQ(row.page, VisiblePage()) << where;
        EXPECT_EQ(row.bar, Bar()->value()) << where;
        // The information page does not show the progress text, so its rows are not compared.
        if (QString(row.page) == "FrameProgressBar") {
            EXPECT_EQ(row.text, ProgressText()) << where;
        }
        EXPECT_EQ(row.buttons, Button("btnNext")->isEnabled()) << where;
        EXPECT_EQ(row.buttons, Button("btnCancel")->isEnabled()) << where;
        EXPECT_EQ(row.step, StepPicture()) << where;
        // The table is filled by this report, not by the one before it that opens the page. Item 2
        // selects the MEID caption.
        if (row.state == STATE_SHOW_DEVICE_INFO) {
            EXPECT_EQ(PAGE_UPDATE_INFO, m_pWindow->CurrentPage());
            const QStringList values = {"COM7", "Connected", "V-OLD", "V-NEW", "A1000012345678", ""};
            for (int r = 0; r < 6; ++r)
                EXPECT_EQ(values[r], CellText(InfoTable(), r, 1)) << r;
            EXPECT_EQ("MEID:", CellText(InfoTable(), 4, 0));
        }
    }
    // The last reports leave the updating page open, where the warning is now shown, unlike during
    // the search.
    EXPECT_EQ(PAGE_UPDATING, m_pWindow->CurrentPage());
    EXPECT_TRUE(Warning(m_pWindow.get())->isVisible());
    EXPECT_EQ(GetString("IDS_WARNING_TEXT"), Warning(m_pWindow.get())->toPlainText());
    // Checks that the text has real line breaks, with the second point on a line of its own.
    EXPECT_TRUE(Warning(m_pWindow.get())->toPlainText().contains("\n2.Do not remove the data card."));
}

TEST_F(WindowTest, IdentityCaptionFollowsTheKindOfCdmaIdentity)
{
    Build(false);
    Feed(STATE_SHOW_UPDATE_INFO);
    // The order matters: 0 and 3 leave the caption as it is. At first that is IMEI, but after item
    // 1 the same 0 has to keep ESN.
    const struct {
        uint32_t item;
        const char* caption;
    } rows[] = {{0, "IMEI:"}, {3, "IMEI:"}, {1, "ESN:"}, {0, "ESN:"}, {2, "MEID:"}};
    for (const auto& row : rows) {
        Feed(STATE_SHOW_DEVICE_INFO, row.item);
        EXPECT_EQ(row.caption, CellText(InfoTable(), 4, 0)) << row.item;
    }
}

TEST_F(WindowTest, FinishPageVariants)
{
    const QString success = "<font color=#484848>Update successfully.</font>";
    const QString failure = "<font color=\"red\">Error Code:19, Update failed.</font>";
    // The three failure states lead to the same page in both flows. Success shows the new version
    // and failure the old one, as the card still runs it. The identity is there only in the flow
    // that has shown the device information.
    const struct {
        bool direct;
        uint32_t state;
        QString text;
        const char* version;
        const char* identityCaption;
        const char* identityValue;
        const char* picture;
        const char* step;
    } rows[] = {
        {true, STATE_UPDATE_SUCCEED, success, "V-NEW", "", "", "succeed.png", "4_4.png"},
        {false, STATE_UPDATE_SUCCEED, success, "V-NEW", "MEID:", "A1000012345678", "succeed.png", "5_5.png"},
        {true, STATE_UPDATE_FAILED, failure, "V-OLD", "", "", "failed.png", "4_4.png"},
        {true, STATE_BACKUP_FAILED, failure, "V-OLD", "", "", "failed.png", "4_4.png"},
        {true, STATE_RESUME_FAILED, failure, "V-OLD", "", "", "failed.png", "4_4.png"},
        {false, STATE_UPDATE_FAILED, failure, "V-OLD", "MEID:", "A1000012345678", "failed.png", "5_5.png"},
        {false, STATE_BACKUP_FAILED, failure, "V-OLD", "MEID:", "A1000012345678", "failed.png", "5_5.png"},
        {false, STATE_RESUME_FAILED, failure, "V-OLD", "MEID:", "A1000012345678", "failed.png", "5_5.png"},
    };
    for (const auto& row : rows) {
        // A fresh window for each row, because the finish page offers no way back.
        Build(row.direct);
        m_pEngine->board = {"COM7", "Connected", "V-OLD", "V-NEW", "A1000012345678", "Normal"};
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        // The direct flow skips the information page, so these reports are fed only to the other
        // one.
        if (!row.direct) {
            Feed(STATE_SHOW_UPDATE_INFO);
            Feed(STATE_SHOW_DEVICE_INFO, 2);
        }
        Feed(STATE_BEGIN_DOWNLOAD);
        // Set for the success rows as well, whose text must not mention it. For the failures it is
        // the 19 in the expected text.
        ErrorCode = ERR_DOWNLOAD_FILE;
        Feed(row.state);
        const std::string where = (row.direct ? "direct, state " : "/d, state ") + std::to_string(row.state);
        EXPECT_EQ(PAGE_FINISH, m_pWindow->CurrentPage()) << where;
        EXPECT_EQ("FrameUpdateResult", VisiblePage()) << where;
        EXPECT_EQ(row.text, ResultText()) << where;
        EXPECT_EQ(row.version, CellText(ResultTable(), 0, 1)) << where;
        EXPECT_EQ(row.identityCaption, CellText(ResultTable(), 1, 0)) << where;
        EXPECT_EQ(row.identityValue, CellText(ResultTable(), 1, 1)) << where;
        EXPECT_EQ(row.picture, ResultPicture()) << where;
        EXPECT_EQ(row.step, StepPicture()) << where;
        EXPECT_EQ("<font color=#484848>Finish</font>", TopTitle()) << where;
        // On the last page Next is gone and the Cancel button becomes Finish, which closes without
        // asking.
        EXPECT_FALSE(Button("btnNext")->isVisible()) << where;
        EXPECT_TRUE(Button("btnCancel")->isEnabled()) << where;
        EXPECT_EQ("Finish", Button("btnCancel")->text()) << where;
    }
}

TEST_F(WindowTest, FailedDownloadStartAfterTheUpdateInformationEndsOnTheFinishPage)
{
    Build(false);
    Feed(STATE_SHOW_UPDATE_INFO);
    // The engine refuses to start and reports nothing, so the window itself has to turn the failed
    // call into the finish page. It must not stay on the updating page, where both buttons are
    // disabled.
    m_pEngine->downloadStarts = false;
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    EXPECT_EQ(1, m_pEngine->downloads);
    EXPECT_EQ(PAGE_FINISH, m_pWindow->CurrentPage());
    // Only the fixed part of the text is compared; the error code in front of it is left open.
    EXPECT_TRUE(ResultText().contains(GetString("IDS_FINISH_UPDATE_FAILED")));
}

// Search and identity failures: a modal box with the failure text, then the
// end of the program once it is closed.
TEST_F(WindowTest, FatalReportsEndTheProgramAfterTheirBox)
{
    const struct {
        uint32_t state;
        int code;
        QString text;
    } rows[] = {
        {STATE_FIND_PORT_FAILED, ERR_PORT_NOT_FOUND, "Error Code:10, Find port failed!"},
        {STATE_GET_DEVICE_INFO_FAILED, ERR_GET_DEVICE_INFO, "Error Code:12, Get device information failed!"},
        {STATE_ID_ERROR, ERR_BOARD_CLASS,
         "Error Code:17, The wireless terminal inserted is not NETVARO, Flashmate can't continue."},
    };
    for (const auto& row : rows) {
        Build();
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        // Set after the click and before the report: the box text and the exit code must both come
        // from this value.
        ErrorCode = row.code;
        int exitsBeforeTheAnswer = -1;
        // The callback runs while the box is open. Zero exits there and one afterwards show that
        // the engine is shut down only once the user has answered; -1 would mean that no box came.
        BoxAnswerer answerer({"OK"}, [&] { exitsBeforeTheAnswer = m_pEngine->exits; });
        EXPECT_TRUE(RunUntilQuit([&] { Feed(row.state); })) << row.state;
        EXPECT_EQ((QStringList{row.text}), answerer.texts) << row.state;
        EXPECT_EQ((QStringList{"Flashmate - Dashboard"}), answerer.titles);
        EXPECT_EQ(0, exitsBeforeTheAnswer);
        EXPECT_EQ(1, m_pEngine->exits);
        EXPECT_EQ(row.code, m_pWindow->GetExitCode());
        // A fatal report does not go to the finish page; the search page stays until the program
        // ends.
        EXPECT_EQ(PAGE_SEARCH_DEVICE, m_pWindow->CurrentPage());
    }
}

TEST_F(WindowTest, IdErrorWithoutADisplayIdNamesNothing)
{
    UseSettings({{"IDS_PRODUCT_DISPLAY_ID", ""}});
    Build();
    // No search was started here: the report ends the program from the first page too.
    ErrorCode = ERR_BOARD_CLASS;
    BoxAnswerer answerer({"OK"});
    EXPECT_TRUE(RunUntilQuit([&] { Feed(STATE_ID_ERROR); }));
    EXPECT_EQ((QStringList{"Error Code:17, The wireless terminal inserted is not , Flashmate can't continue."}),
              answerer.texts);
}

TEST_F(WindowTest, CancelAsksFirstAndFinishDoesNot)
{
    // Runs once plain and once skinned, since the question and its answers must work the same in
    // both styles.
    for (const char* skin : {"0", "1"}) {
        if (QString(skin) == "1")
            UseSettings({{"IDS_UPD_WIN_SKIN_STYLE", "1"}});
        Build(false);
        {
            // The answerer lives in its own block, so it is gone before the next one, with another
            // answer, takes over. Cancel in the box means going on: the page stays and the engine
            // is not shut down.
            BoxAnswerer answerer({"Cancel"});
            EXPECT_EQ(LoopEnd::Done, RunUntil([&] { QTest::mouseClick(Button("btnCancel"), Qt::LeftButton); },
                                              [&] { return answerer.texts.size() == 1; }));
            EXPECT_EQ((QStringList{"Are you sure to cancel Flashmate application?"}), answerer.texts) << skin;
            EXPECT_EQ(PAGE_LICENSE, m_pWindow->CurrentPage());
            EXPECT_EQ(0, m_pEngine->exits);
        }
        // Moves to another page with Cancel enabled, to show that the question is not tied to the
        // first one.
        Feed(STATE_SHOW_UPDATE_INFO);
        {
            BoxAnswerer answerer({"OK"});
            EXPECT_TRUE(RunUntilQuit([&] { QTest::mouseClick(Button("btnCancel"), Qt::LeftButton); })) << skin;
            EXPECT_EQ(1, answerer.texts.size());
            EXPECT_EQ(1, m_pEngine->exits);
            // Nothing ran: the exit code says so.
            EXPECT_EQ(ERR_NONE, m_pWindow->GetExitCode());
        }
    }
    Build();
    Feed(STATE_UPDATE_SUCCEED);
    // Has no answers to give, but would still record the text of a box, so an empty list proves
    // that Finish asked nothing.
    BoxAnswerer noBox({});
    EXPECT_TRUE(RunUntilQuit([&] { QTest::mouseClick(Button("btnCancel"), Qt::LeftButton); }));
    EXPECT_TRUE(noBox.texts.isEmpty());
    EXPECT_EQ(1, m_pEngine->exits);
}

// The worker reports from its own thread: the window shows each report on
// the GUI thread, in the order sent.
TEST_F(WindowTest, ReportsFromAnotherThreadArriveInOrderOnTheGuiThread)
{
    Build(false);
    QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
    std::vector<int> values;
    bool allOnGuiThread = true;
    // Connected after the click, so the bar's reset to 0 is not recorded. Without a receiver
    // object the function runs in the thread that changes the bar, which is what makes the thread
    // comparison meaningful.
    QObject::connect(Bar(), &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == QApplication::instance()->thread();
    });
    std::thread worker([this] {
        for (int i = 0; i < 20; ++i)
            Feed(STATE_FIND_PORT);
        Feed(STATE_FIND_PORT_SUCCEED);
        Feed(STATE_GET_DEVICE_INFO);
        for (int i = 0; i < 10; ++i)
            Feed(STATE_GET_DEVICE_INFO_WAIT);
        Feed(STATE_GET_DEVICE_INFO_SUCCEED);
        Feed(STATE_SHOW_UPDATE_INFO);
    });
    // Joining first means that the reports are all sent while the GUI thread handles no events.
    // They can only be waiting in its queue, and the list below must still be empty.
    worker.join();
    // Nothing is shown before the GUI thread takes the reports.
    EXPECT_TRUE(values.empty());
    // The page change is the last report sent, so once it shows, the others have been handled too.
    // The limit is 30 seconds; the wait ends as soon as the page is there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pWindow->CurrentPage() == PAGE_UPDATE_INFO; }, 30000));
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back(i);
    expected.push_back(30);
    // 35 comes from STATE_GET_DEVICE_INFO and 36 to 45 from the ten waiting reports. The signal
    // fires only on a change, so the page report at the end adds no value.
    for (int i = 35; i <= 45; ++i)
        expected.push_back(i);
    expected.push_back(100);
    EXPECT_EQ(expected, values);
    EXPECT_TRUE(allOnGuiThread);
    EXPECT_EQ("FrameUpdateInfo", VisiblePage());
}

TEST_F(WindowTest, ReportsArriveWhileAModalBoxIsOpen)
{
    Build(false);
    Feed(STATE_SHOW_UPDATE_INFO);
    int barInsideBox = -1;
    // The callback runs with the box still open. A report sent from the worker now has to get
    // through although the click that opened the box has not returned.
    BoxAnswerer answerer({"Cancel"}, [&] {
        std::thread worker([this] { Feed(STATE_FIND_PORT_SUCCEED); });
        worker.join();
        (void)QTest::qWaitFor([this] { return Bar()->value() == 30; }, 30000);
        barInsideBox = Bar()->value();
    });
    // The box is answered with Cancel, so the program goes on and the loop ends through the
    // condition and not by quitting.
    EXPECT_EQ(LoopEnd::Done, RunUntil([&] { QTest::mouseClick(Button("btnCancel"), Qt::LeftButton); },
                                      [&] { return answerer.texts.size() == 1; }));
    EXPECT_EQ(1, answerer.texts.size());
    EXPECT_EQ(30, barInsideBox);
}
