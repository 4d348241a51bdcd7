// The code entry dialog: three tries, the 19-character cut, Cancel, and a
// close by the window system, which counts as Cancel.
#include "WindowTestKit.h"

#include "wizard/InputDialog.h"
#include "QtClass/TitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

// Drives the dialog through real key and mouse events on the window from WindowTest, with the
// scripted engine judging the codes. OpenDialog comes first in a test, because the other helpers
// look widgets up in the dialog it opens.
class CodeDialog : public WindowTest {
protected:
    // The normal flow up to Next on the update-information page of a card
    // that wants its code.
    void OpenDialog(bool skin = false)
    {
        // The settings are changed before Build, so that the window is created with them.
        if (skin)
            UseSettings({{"IDS_UPD_WIN_SKIN_STYLE", "1"}});
        Build(false);
        // Has to be set before the second Next below, which opens the dialog instead of starting
        // the download when a code is wanted.
        m_pEngine->needPassword = true;
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        // Stands in for a finished search: it brings up the update-information page and enables
        // Next again.
        Feed(STATE_SHOW_UPDATE_INFO);
        QTest::mouseClick(Button("btnNext"), Qt::LeftButton);
        // A failed assertion leaves this helper only, not the test that called it.
        ASSERT_NE(nullptr, Dialog());
        ASSERT_TRUE(Dialog()->isVisible());
    }

    // The newest dialog.
    InputDialog* Dialog() const
    {
        // Closed dialogs stay children of the window. The tests can therefore still ask a closed
        // one whether it is visible, and the last in the list is the one opened most recently.
        const QList<InputDialog*> dialogs = m_pWindow->findChildren<InputDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    QLineEdit* Edit() const { return Dialog()->findChild<QLineEdit*>(); }
    // Finds a button by its exact caption and gives null when none has it.
    QPushButton* DialogButton(const char* text) const
    {
        for (QPushButton* button : Dialog()->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // A refused code can open a message box before this returns, so a test that expects one
    // creates its BoxAnswerer first.
    void Enter(const QString& code)
    {
        Edit()->clear();
        QTest::keyClicks(Edit(), code);
        QTest::keyClick(Edit(), Qt::Key_Return);
    }

    // The end shared by refusal and Cancel: the finish page in its failed form, the dialog closed,
    // and no download ever ordered from the engine.
    void ExpectFailurePage(const QString& text)
    {
        EXPECT_EQ(PAGE_FINISH, m_pWindow->CurrentPage());
        EXPECT_EQ("<font color=\"red\">" + text + "</font>", ResultText());
        EXPECT_EQ("failed.png", ResultPicture());
        EXPECT_FALSE(Dialog()->isVisible());
        EXPECT_EQ(0, m_pEngine->downloads);
    }
};

}  // namespace

TEST_F(CodeDialog, OpensOnTheUpdatingPageWithThePrompt)
{
    OpenDialog();
    EXPECT_EQ(PAGE_UPDATING, m_pWindow->CurrentPage());
    // The progress page is already up behind the dialog, with the bar at 0 and both buttons
    // disabled, as no download has been started yet.
    EXPECT_EQ("FrameProgressBar", VisiblePage());
    EXPECT_EQ(0, Bar()->value());
    EXPECT_EQ("Preparing to download...", ProgressText());
    EXPECT_FALSE(Button("btnNext")->isEnabled());
    EXPECT_FALSE(Button("btnCancel")->isEnabled());
    EXPECT_EQ("SPC:", Dialog()->findChild<QLabel*>()->text());
    EXPECT_EQ(QLineEdit::Password, Edit()->echoMode());
    EXPECT_EQ(Qt::ApplicationModal, Dialog()->windowModality());
    EXPECT_EQ(Dialog(), QApplication::activeModalWidget());
}

TEST_F(CodeDialog, ThreeRefusalsEndTheUpdate)
{
    OpenDialog();
    // Two answers for three tries: the third refusal goes straight to the finish page.
    BoxAnswerer answerer({"OK", "OK"});
    Enter("111111");
    EXPECT_TRUE(Edit()->text().isEmpty());
    EXPECT_TRUE(Dialog()->isVisible());
    Enter("");  // an empty code is a try too
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ((QStringList{"Your password is wrong, remaining retry time(s): 2",
                           "Your password is wrong, remaining retry time(s): 1"}),
              answerer.texts);
    EXPECT_EQ((QStringList{"Flashmate - Dashboard", "Flashmate - Dashboard"}), answerer.titles);

    Enter("333333");
    EXPECT_EQ(2, answerer.texts.size());  // the third refusal asks nothing
    // The engine saw the empty code as well, so the dialog does not filter it out beforehand.
    EXPECT_EQ((std::vector<QByteArray>{"111111", "", "333333"}), m_pEngine->codes);
    ExpectFailurePage("Error Code:13, Update failed.");
    EXPECT_EQ(PAGE_FINISH, m_pWindow->CurrentPage());
}

TEST_F(CodeDialog, AcceptedCodeStartsTheDownloadThenCloses)
{
    OpenDialog();
    bool dialogOpenDuringStart = false;
    // Called from inside the engine's DownLoadCode, so it sees the dialog as it is while the
    // download starts. The flag begins as false, and a callback that never runs fails the test
    // too.
    m_pEngine->onDownload = [&] { dialogOpenDuringStart = Dialog()->isVisible(); };
    QTest::keyClicks(Edit(), "123456");
    QTest::mouseClick(DialogButton("OK"), Qt::LeftButton);
    EXPECT_EQ(1, m_pEngine->downloads);
    EXPECT_TRUE(dialogOpenDuringStart);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(PAGE_UPDATING, m_pWindow->CurrentPage());
    EXPECT_EQ("Preparing to download...", ProgressText());
    // The window still takes reports after the dialog has closed.
    Feed(STATE_UPDATE_SUCCEED);
    EXPECT_EQ("<font color=#484848>Update successfully.</font>", ResultText());
}

TEST_F(CodeDialog, LongCodeIsCutToNineteenCharacters)
{
    OpenDialog();
    // The cut code is not the accepted one either, so one refusal box has to be answered.
    BoxAnswerer answerer({"OK"});
    Enter("ABCDEFGHIJKLMNOPQRSTUVWXY");
    ASSERT_EQ(1u, m_pEngine->codes.size());
    // 25 letters were typed, A to Y; the first 19 end with S.
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRS", m_pEngine->codes[0]);
}

TEST_F(CodeDialog, CancelEndsTheUpdate)
{
    OpenDialog();
    // ErrorCode is shared by the whole program. Clearing it makes sure the 255 on the page comes
    // from this Cancel and not from an earlier test.
    ErrorCode = ERR_NONE;
    QTest::mouseClick(DialogButton("Cancel"), Qt::LeftButton);
    ExpectFailurePage("Error Code:255, Update failed.");
}

TEST_F(CodeDialog, WindowSystemCloseCountsAsCancel)
{
    OpenDialog();
    ErrorCode = ERR_NONE;
    // Counts the failure reports: closing must send exactly one, even though the dialog is closed
    // by the system and not through its button.
    int failures = 0;
    QObject::connect(m_pWindow.get(), &MainDialog::UpdateUI, [&](uint state, uint) {
        failures += state == STATE_UPDATE_FAILED ? 1 : 0;
    });
    // As the window system asks: through the dialog's window.
    QCloseEvent request;
    // Sent to the QWindow and not to the widget, so that Qt passes it on along the same way as a
    // real close request.
    QCoreApplication::sendEvent(Dialog()->windowHandle(), &request);
    EXPECT_TRUE(request.isAccepted());
    ExpectFailurePage("Error Code:255, Update failed.");
    EXPECT_EQ(1, failures);
    EXPECT_TRUE(Button("btnCancel")->isEnabled());
}

TEST_F(CodeDialog, RefusalsAreCountedAcrossDialogs)
{
    OpenDialog();
    BoxAnswerer answerer({"OK", "OK"});
    Enter("111111");
    Enter("222222");
    // Asks for the code again while the first dialog, with two refusals behind it, is still a
    // child of the window.
    Feed(STATE_NEED_PASSWORD);
    ASSERT_EQ(2, m_pWindow->findChildren<InputDialog*>().size());
    // One refusal on the new dialog ends the update, as 2 + 1 makes three. A count kept in each
    // dialog would have asked again here.
    Enter("333333");
    EXPECT_EQ(2, answerer.texts.size());
    EXPECT_EQ(PAGE_FINISH, m_pWindow->CurrentPage());
}

TEST_F(CodeDialog, SkinnedDialogHasATitleBarWithoutButtons)
{
    OpenDialog(true);
    EXPECT_EQ(QSize(300, 150), Dialog()->size());
    // A maximum equal to the current size keeps the dialog from being enlarged.
    EXPECT_EQ(Dialog()->size(), Dialog()->maximumSize());
    EXPECT_TRUE(Dialog()->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* bar = Dialog()->findChild<TitleBar*>();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(QRect(0, 0, 300, 29), bar->geometry());
    EXPECT_EQ("Flashmate - Dashboard", bar->findChild<QLabel*>("Core_LabelTitle")->text());
    // The close button is disabled and the other three are hidden, which leaves OK and Cancel as
    // the buttons to use.
    EXPECT_FALSE(bar->findChild<QToolButton*>("Core_ButtonClose")->isEnabled());
    for (const char* name : {"Core_ButtonMinimize", "Core_ButtonMaximize", "Core_ButtonRestore"})
        EXPECT_FALSE(bar->findChild<QToolButton*>(name)->isVisible()) << name;
    // One pixel of tolerance, because QRect::center rounds to whole pixels.
    EXPECT_NEAR(m_pWindow->geometry().center().x(), Dialog()->geometry().center().x(), 1);
    EXPECT_NEAR(m_pWindow->geometry().center().y(), Dialog()->geometry().center().y(), 1);
}

TEST_F(CodeDialog, PlainDialogHasACaptionWithoutButtons)
{
    OpenDialog();
    EXPECT_EQ(QSize(300, 120), Dialog()->size());
    EXPECT_EQ("Flashmate - Dashboard", Dialog()->windowTitle());
    const Qt::WindowFlags flags = Dialog()->windowFlags();
    // Qt::Dialog is made of several bits, so the type is masked out and compared as a whole.
    EXPECT_EQ(Qt::Dialog, flags & Qt::WindowType_Mask);
    // CustomizeWindowHint turns off the default decorations; the title hint then brings back the
    // caption alone.
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(nullptr, Dialog()->findChild<TitleBar*>());
    EXPECT_NEAR(m_pWindow->geometry().center().x(), Dialog()->geometry().center().x(), 1);
    EXPECT_NEAR(m_pWindow->geometry().center().y(), Dialog()->geometry().center().y(), 1);
}
