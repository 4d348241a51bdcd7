// What the view's tests share: a QApplication on Qt's offscreen platform,
// the UI driver on the virtual clock, the sample module's templates (the
// MFC tests' dialogs, which keep every notice their controls send), and the
// view following them. Waits are for states, with a generous bound.
#pragma once

#include "MfcFixture.h"
#include "TestEnv.h"

#include "view/RuntimeLoop.h"
#include "view/View.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>

class ViewTest : public ::testing::Test {
protected:
    static constexpr int kBoundMs = 30000;

    static QApplication& App()
    {
        static int argc = 1;
        static char name[] = "view_tests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        return *app;
    }

    void SetUp() override
    {
        App();
        m_driver = std::make_unique<win32::UiDriver>();
        m_module = LoadLibraryA(SAMPLE_DIALOGS_PATH);
        ASSERT_NE(nullptr, m_module);
        m_view = std::make_unique<view::View>(*m_driver, Options());
    }

    void TearDown() override
    {
        m_dialogs.clear();
        m_driver->Pump();
        m_view.reset();
        m_driver.reset();
    }

    virtual view::ViewOptions Options() { return {}; }

    win32::UiDriver& Driver() { return *m_driver; }
    view::View& View() { return *m_view; }

    // Qt's loop runs (and with it the runtime's) until `done` holds.
    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kBoundMs); }

    // Until the runtime has gone idle once more and the view has read
    // everything it was told of.
    void Settle()
    {
        bool idle = false;
        const auto connection = QObject::connect(&View().Loop(), &view::RuntimeLoop::idle, [&] { idle = true; });
        View().Loop().Wake();
        EXPECT_TRUE(WaitFor([&] { return idle && !View().Pending(); }));
        QObject::disconnect(connection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    RecordingDialog& Open(UINT templateId)
    {
        m_dialogs.push_back(std::make_unique<RecordingDialog>(templateId));
        RecordingDialog& dialog = *m_dialogs.back();
        EXPECT_TRUE(dialog.Create(templateId));
        dialog.ShowWindow(SW_SHOW);
        Settle();
        return dialog;
    }

    HWND Item(const CWnd& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }

    template <class W = QWidget>
    W* WidgetOf(HWND hwnd)
    {
        return qobject_cast<W*>(View().WidgetOf(hwnd));
    }

    // The messages a control's procedure got, of these kinds, in order.
    std::vector<UINT> Logged(HWND hwnd, const std::vector<UINT>& kinds)
    {
        std::vector<UINT> found;
        for (const win32::LoggedMessage& logged : Driver().Messages(hwnd)) {
            if (std::find(kinds.begin(), kinds.end(), logged.message) != kinds.end())
                found.push_back(logged.message);
        }
        return found;
    }

    std::unique_ptr<win32::UiDriver> m_driver;
    std::unique_ptr<view::View> m_view;
    HMODULE m_module = nullptr;
    std::vector<std::unique_ptr<RecordingDialog>> m_dialogs;
};
