// The on-screen view: every visible top-level window of the runtime as a
// real Qt window, every control in it as the matching widget, kept in step
// with the runtime's state each time the runtime goes idle after a change
// (win32/observer.h tells of the changes). What a person does to a widget
// goes back as the input the runtime expects, through the UI driver, never
// as a call of a handler: the runtime's state stays the truth.
#pragma once

#include "win32/observer.h"
#include "win32/ui_driver.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <atomic>

class QEvent;
class QKeyEvent;
class QMenu;
class QLabel;
class QWidget;

namespace view {

class RuntimeLoop;
class WindowFrame;

struct ViewOptions {
    // Each top-level window shown is saved here as a PNG when the runtime
    // goes idle after it changed; empty: no pictures.
    QString screenshotDir;
    // The trace file the view writes its notes to (unknown classes).
    std::string tracePath = "ikuromts_trace_0.log";
};

class View : public QObject, public win32::WindowObserver {
    Q_OBJECT
public:
    // On the UI thread, with a QApplication made. The driver must outlive
    // the view.
    View(win32::UiDriver& driver, ViewOptions options = {}, QObject* parent = nullptr);
    ~View() override;

    win32::UiDriver& Driver() { return m_driver; }
    RuntimeLoop& Loop() { return *m_loop; }

    // Reads the runtime's windows now (the view does it by itself when the
    // runtime goes idle after a change).
    void Sync();

    // The Qt window of a top-level window, the widget of a control; NULL
    // when it is not shown.
    QWidget* WindowOf(HWND hwnd) const;
    QWidget* WidgetOf(HWND hwnd) const;
    // Whether the runtime changed since the view last read it.
    bool Pending();

    // The window whose widget this is (or contains it), NULL for none.
    HWND WindowFor(const QWidget* widget) const;

    // The tip window of the kit's last tip; NULL for none.
    QWidget* Tip() const;
    // The label showing the kit's animated picture drawn on this window;
    // NULL for none.
    QLabel* PictureOn(HWND window) const;
    // The pop-up menu shown for a menu window of the runtime; NULL for none.
    QMenu* MenuOf(HWND menuWindow) const;

    // The PNG files saved so far.
    const std::vector<QString>& Screenshots() const { return m_screenshots; }

    // win32::WindowObserver, from any thread.
    void WindowCreated(HWND window) override;
    void WindowDestroyed(HWND window) override;
    void WindowChanged(HWND window, win32::WindowChange change) override;

    // Notes a class the view draws as a plain frame, once per class.
    void NoteUnknownClass(const std::wstring& className);

    // A person's input on the view's widgets: `widget` and everything in
    // it send their mouse and key events to the runtime instead of acting
    // on them.
    void WatchInput(QWidget* widget);
    // A key as the runtime's keyboard input, to its focus window.
    void ForwardKey(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The view has read the runtime's windows.
    void synced();
    // A screenshot was written.
    void screenshotSaved(const QString& path);

private:
    void OnIdle();
    void MarkChanged(HWND window);
    void SyncTips();
    void SyncMenus(const std::vector<HWND>& menuWindows);
    void SyncToolTips();
    void SyncPictures();
    void SaveScreenshots(const std::set<HWND>& changedRoots);
    bool RouteInput(QWidget* target, QEvent* event);

    win32::UiDriver& m_driver;
    ViewOptions m_options;
    RuntimeLoop* m_loop = nullptr;
    std::map<HWND, WindowFrame*> m_frames;
    std::map<HWND, QMenu*> m_menus;
    std::map<const void*, QPointer<QLabel>> m_pictures;  // the kit's animated pictures
    QLabel* m_tip = nullptr;
    size_t m_shownSeen = 0;
    std::set<std::wstring> m_unknownNoted;
    std::vector<QString> m_screenshots;
    int m_screenshotNumber = 0;
    std::atomic<bool> m_syncing{false};
    const std::thread::id m_uiThread;

    std::mutex m_mutex;  // what the observer gathers from any thread
    bool m_changed = true;
    std::set<HWND> m_changedWindows;
};

}  // namespace view
