/*
 * Shows the runtime's windows as Qt widgets and hands Qt's input back to the runtime through its
 * driver. Window notices set a changed flag under m_mutex and wake the RuntimeLoop, whose idle
 * signal leads to Sync; Sync reads the driver's state and makes frames, menus, tips and pictures
 * match it. Input goes the other way: the event filter finds the window a widget stands for and
 * passes the event to that window's frame or mirror. Inside Sync the frames come first, because
 * tool tips and pictures look their widgets up through them.
 */
#include "view/View.h"

#include "ControlMirror.h"
#include "WindowFrame.h"
#include "view/KeyMap.h"
#include "view/RuntimeLoop.h"

#include "trace/iKUROTrace.h"
#include "mfc/commctrl.h"
#include "mfc/control_driver.h"
#include "skin/kit_driver.h"
#include "win32/crt.h"
#include "win32/menu.h"
#include "win32/modal.h"
#include "win32/text.h"
#include "win32/window.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace view {
namespace {

bool IsClass(const win32::WindowState& state, const wchar_t* name)
{
    return _wcsicmp(state.className.c_str(), name) == 0;
}

// The view.hwnd property ties a widget to its window, with the handle stored as a quintptr. A
// widget that has no such property, or whose property RetireMirror has cleared, gives null.
HWND HwndProperty(const QObject* object)
{
    const QVariant value = object->property("view.hwnd");
    return value.isValid() ? reinterpret_cast<HWND>(value.value<quintptr>()) : nullptr;
}

// A file name part for a window: its title's letters and digits.
QString FilePart(const win32::WindowState& state)
{
    QString name = Qs(state.text.empty() ? state.className : state.text);
    QString part;
    // Each run of other characters becomes one dash, so "Log in - 2" gives "Log-in-2". A title
    // without ASCII letters or digits comes down to a single dash, which is chopped below and
    // leaves "window".
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            part += c;
        else if (!part.endsWith(QLatin1Char('-')))
            part += QLatin1Char('-');
    }
    while (part.endsWith(QLatin1Char('-')))
        part.chop(1);
    return part.isEmpty() ? QStringLiteral("window") : part.left(40);
}

// Builds one level of the menu from a flat list in which each item carries its depth. The position
// is shared by reference: for the levels 0 (a popup), 1, 1, 0 the inner call takes the two items
// of level 1 and returns at the last 0, where the outer call goes on.
void AddMenuItems(QMenu* menu, const std::vector<win32::ShownMenuItem>& items, size_t& at, int level,
                  const std::function<void(UINT)>& choose)
{
    while (at < items.size() && items[at].level >= level) {
        const win32::ShownMenuItem& item = items[at];
        if (item.level > level) {
            ++at;  // a sub-menu's item without its sub-menu: skipped
            continue;
        }
        // Stepped before the recursion, so that the sub-menu's call starts at the first item below
        // it.
        ++at;
        if (item.separator) {
            menu->addSeparator();
        } else if (item.popup) {
            QMenu* sub = menu->addMenu(Qs(item.text));
            sub->setEnabled(!item.grey);
            AddMenuItems(sub, items, at, level + 1, choose);
        } else {
            QAction* action = menu->addAction(Qs(item.text));
            action->setEnabled(!item.grey);
            // Qt ignores setChecked on an action that is not checkable, so this has to come first.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            action->setData(item.id);
            // Copied by value: the item list is a local of SyncMenus and is gone by the time the
            // user picks something.
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [choose, id] { choose(id); });
        }
    }
}

}  // namespace

// The thread that builds the view is taken as the UI thread, which MarkChanged compares against.
// The loop is made before the observer is set, since a notice may come as soon as it is and ends
// in a call to m_loop.
View::View(win32::UiDriver& driver, ViewOptions options, QObject* parent)
    : QObject(parent), m_driver(driver), m_options(std::move(options)), m_uiThread(std::this_thread::get_id())
{
    m_loop = new RuntimeLoop(this);
    connect(m_loop, &RuntimeLoop::idle, this, &View::OnIdle);
    win32::SetWindowObserver(this);
    if (!m_options.screenshotDir.isEmpty())
        QDir().mkpath(m_options.screenshotDir);
}

View::~View()
{
    // Taken off first, so that deleting the widgets below cannot report changes to a view that is
    // half gone.
    win32::SetWindowObserver(nullptr);
    for (auto& [hwnd, menu] : m_menus)
        delete menu;
    for (auto& [hwnd, frame] : m_frames)
        delete frame;
    // The tip label has no parent, so nothing else would delete it.
    delete m_tip;
    // Frames, menus and pictures let go with deleteLater outside any event
    // loop (a Sync called directly) would otherwise never be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records a change from whichever thread reports it. A null window asks for a Sync without naming
// a window for the screenshots. The lock ends before the wake, so Wake is not called with m_mutex
// held.
void View::MarkChanged(HWND window)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // What the view's own reading stirs is no change of the runtime's.
        if (m_syncing && std::this_thread::get_id() == m_uiThread)
            return;
        m_changed = true;
        if (window != nullptr)
            m_changedWindows.insert(window);
    }
    m_loop->Wake();
}

void View::WindowCreated(HWND window) { MarkChanged(window); }

// The handle is not kept, as there is nothing left to take a picture of; the next Sync drops the
// frame or mirror because the window is no longer found.
void View::WindowDestroyed(HWND) { MarkChanged(nullptr); }

void View::WindowChanged(HWND window, win32::WindowChange) { MarkChanged(window); }

void View::OnIdle()
{
    std::set<HWND> changed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_changed) {
            SyncTips();  // tips are records, not windows
            return;
        }
        m_changed = false;
        // Flag and set are taken together under the lock. A change that another thread reports
        // during the Sync below then lands in a fresh set and gets a round of its own.
        changed.swap(m_changedWindows);
    }
    Sync();
    std::set<HWND> roots;
    for (HWND hwnd : changed) {
        // A window may have ended since it was noted. Changes to a control count for its top-level
        // window, so several of them give one screenshot.
        if (IsWindow(hwnd))
            roots.insert(GetAncestor(hwnd, GA_ROOT));
    }
    SaveScreenshots(roots);
}

// Brings all widgets in line with the runtime in one pass. It can be called directly as well as
// from OnIdle, and also from inside a frame's mouse handler, so widgets that go are hidden and
// left to deleteLater.
void View::Sync()
{
    m_syncing = true;
    const HWND desktop = GetDesktopWindow();
    std::vector<HWND> tops;
    std::vector<HWND> menus;
    win32::WindowQuery query;
    query.parent = static_cast<HWND>(nullptr);
    query.visibleOnly = true;
    std::vector<std::pair<int, WindowFrame*>> order;
    std::set<HWND> shown;
    for (HWND hwnd : m_driver.FindAll(query)) {
        const win32::WindowState state = m_driver.State(hwnd);
        if (hwnd == desktop || state.hwnd == nullptr || IsClass(state, TOOLTIPS_CLASSW))
            continue;
        if (IsClass(state, L"#32768")) {
            menus.push_back(hwnd);
            continue;
        }
        // A reference to the map's slot: a handle seen for the first time gets a null entry, which
        // is filled here. Only the client is watched at this point; controls are watched as their
        // mirrors are made.
        WindowFrame*& frame = m_frames[hwnd];
        if (frame == nullptr) {
            frame = new WindowFrame(*this, hwnd);
            WatchInput(frame->Client());
        }
        frame->Sync(state);
        shown.insert(hwnd);
        order.emplace_back(state.zOrder, frame);
    }
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Not among the visible top-level windows of this pass: the window was hidden or has
        // ended. If it is shown again later, it gets a new frame.
        if (shown.count(it->first) == 0) {
            it->second->hide();
            it->second->deleteLater();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    // The runtime's order: the last raised is on top. Qt's offscreen
    // platform keeps no order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // Highest zOrder first, so that the lowest is raised last: with 2, 1, 0 the window at 0
        // ends on top.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [z, frame] : order)
            frame->raise();
    }
    SyncMenus(menus);
    SyncToolTips();
    SyncPictures();
    SyncTips();
    // Cleared before the signal, so that changes its listeners make in the runtime are recorded
    // again.
    m_syncing = false;
    emit synced();
}

// Opens a QMenu for each newly tracked menu window and drops those whose window is gone. A menu is
// read once, when it is first seen; later passes leave its items as they are.
void View::SyncMenus(const std::vector<HWND>& menuWindows)
{
    for (HWND window : menuWindows) {
        if (m_menus.count(window) != 0)
            continue;
        const HMENU menu = win32::TrackedMenu(window);
        if (menu == nullptr)
            continue;
        auto* popup = new QMenu();
        popup->setObjectName(QStringLiteral("menu"));
        RuntimeLoop* loop = m_loop;
        win32::UiDriver* driver = &m_driver;
        // Shared by both handlers below. It is set before the command goes out, so the check after
        // closing can tell a choice from a dismissal.
        auto chosen = std::make_shared<bool>(false);
        const auto choose = [loop, driver, chosen](UINT command) {
            *chosen = true;
            // The menu's loop ends with the command; the wake lets it see so.
            win32::ChooseMenuCommand(command);
            loop->Wake();
            driver->Pump();
        };
        const std::vector<win32::ShownMenuItem> items = win32::DescribeMenu(menu);
        size_t at = 0;
        AddMenuItems(popup, items, at, 0, choose);
        // Closed without a choice (a click elsewhere, Escape): no command.
        connect(popup, &QMenu::aboutToHide, popup, [popup, window, chosen, choose] {
            // QMenu hides before it emits triggered, so at this moment a click on an item still
            // looks like no choice. The queued call runs after the click is done; with popup as
            // its context it is dropped if the popup is deleted first.
            QMetaObject::invokeMethod(
                popup,
                [window, chosen, choose] {
                    if (!*chosen && IsWindow(window))
                        choose(0);
                },
                Qt::QueuedConnection);
        });
        RECT rect{};
        GetWindowRect(window, &rect);
        m_menus[window] = popup;
        popup->popup(QPoint(rect.left, rect.top));
    }
    for (auto it = m_menus.begin(); it != m_menus.end();) {
        if (std::find(menuWindows.begin(), menuWindows.end(), it->first) == menuWindows.end()) {
            QMenu* popup = it->second;
            it = m_menus.erase(it);
            // The runtime has already ended this menu. With signals on, hide would emit
            // aboutToHide and the queued handler could send command 0 for it.
            popup->blockSignals(true);
            popup->hide();
            popup->deleteLater();
        } else {
            ++it;
        }
    }
}

void View::SyncToolTips()
{
    // The tool tips controls say which window shows which tip.
    win32::WindowQuery query;
    query.className = TOOLTIPS_CLASSW;
    for (HWND toolTip : m_driver.FindAll(query)) {
        const mfc::driver::ToolTipState state = mfc::driver::ToolTip(toolTip);
        for (const mfc::driver::ToolState& tool : state.tools) {
            // A tool whose window has no mirror is passed over. When the control is inactive the
            // text is cleared, so an old tip does not linger on the widget.
            if (QWidget* widget = WidgetOf(tool.window))
                widget->setToolTip(state.active ? Qs(tool.text) : QString());
        }
    }
}

// Lays a label over the window each kit picture is drawn on and shows the single frame the kit
// reports. The frame number wraps at the movie's length: 14 in a movie of 12 frames shows frame 2.
// A movie that reports no frame count stays at frame 0.
void View::SyncPictures()
{
    std::set<const void*> alive;
    for (const skin::driver::AniPictureState& picture : skin::driver::AniPictures()) {
        QWidget* on = nullptr;
        if (picture.drawn && !picture.path.empty()) {
            const auto frame = m_frames.find(picture.window);
            on = frame != m_frames.end() ? frame->second->Client() : WidgetOf(picture.window);
        }
        // The QPointer turns null by itself when the widget under the label is deleted, so a label
        // that died with its window is noticed here and made anew.
        QPointer<QLabel>& label = m_pictures[picture.picture];
        if (on == nullptr) {
            if (label != nullptr)
                label->hide();
            continue;
        }
        alive.insert(picture.picture);
        if (label == nullptr || label->parentWidget() != on) {
            delete label;
            label = new QLabel(on);
            label->setObjectName(QStringLiteral("anipicture"));
            // Clicks fall through to the widget below, so the picture does not keep them from the
            // runtime.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        auto* movie = label->findChild<QMovie*>();
        const QString path = QString::fromStdString(picture.path);
        if (movie == nullptr || movie->fileName() != path) {
            delete movie;
            movie = new QMovie(path, QByteArray(), label);
            movie->setCacheMode(QMovie::CacheAll);  // frames are jumped to, not played
        }
        // The frame the kit drew last: the runtime's clock moves it.
        movie->jumpToFrame(movie->frameCount() > 0 ? picture.frame % movie->frameCount() : 0);
        label->setPixmap(movie->currentPixmap());
        label->adjustSize();
        label->move(picture.point.x, picture.point.y);
        label->show();
        label->raise();
    }
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        // Covers pictures the kit no longer lists and those not drawn in this pass, whose labels
        // were just hidden.
        if (alive.count(it->first) == 0) {
            if (it->second != nullptr)
                it->second->deleteLater();
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
}

QLabel* View::PictureOn(HWND window) const
{
    // The cast holds because WindowOf returns entries of m_frames, which are all WindowFrames.
    QWidget* on = WindowOf(window) != nullptr ? static_cast<WindowFrame*>(WindowOf(window))->Client() : WidgetOf(window);
    if (on == nullptr)
        return nullptr;
    for (const auto& [picture, label] : m_pictures) {
        if (label != nullptr && label->parentWidget() == on && label->isVisible())
            return label;
    }
    return nullptr;
}

// Shows tips from the runtime's growing list of records. m_shownSeen counts those already handled:
// with 5 seen and 7 present, records 5 and 6 are looked at. One label serves all tips, so the last
// new one is what stays on screen.
void View::SyncTips()
{
    const std::vector<win32::ShownRecord> records = win32::ShownRecords();
    if (records.size() < m_shownSeen)
        m_shownSeen = 0;  // the records started afresh
    for (size_t i = m_shownSeen; i < records.size(); ++i) {
        const win32::ShownRecord& record = records[i];
        if (record.kind != win32::ShownKind::Tip)
            continue;
        if (m_tip == nullptr) {
            m_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            m_tip->setObjectName(QStringLiteral("tip"));
            m_tip->setStyleSheet(QStringLiteral(
                "QLabel { background: #fffbe6; color: #1c3550; border: 1px solid #2c527c; padding: 3px; }"));
        }
        m_tip->setText(Qs(record.text));
        m_tip->adjustSize();
        m_tip->move(record.position.x, record.position.y);
        m_tip->show();
        m_tip->raise();
    }
    m_shownSeen = records.size();
}

void View::SaveScreenshots(const std::set<HWND>& changedRoots)
{
    if (m_options.screenshotDir.isEmpty())
        return;
    for (HWND root : changedRoots) {
        const auto it = m_frames.find(root);
        if (it == m_frames.end() || !it->second->isVisible())
            continue;
        // The number is zero-padded to three digits, as in 007-Log-in.png, so files sort in the
        // order taken. It also advances when a save fails.
        const QString path = QStringLiteral("%1/%2-%3.png")
                                 .arg(m_options.screenshotDir)
                                 .arg(++m_screenshotNumber, 3, 10, QLatin1Char('0'))
                                 .arg(FilePart(it->second->State()));
        if (it->second->grab().save(path, "PNG")) {
            m_screenshots.push_back(path);
            emit screenshotSaved(path);
        }
    }
}

QWidget* View::WindowOf(HWND hwnd) const
{
    const auto it = m_frames.find(hwnd);
    return it == m_frames.end() ? nullptr : it->second;
}

// Finds a control's widget by asking each frame in turn; top-level windows are not found here but
// through WindowOf.
QWidget* View::WidgetOf(HWND hwnd) const
{
    for (const auto& [top, frame] : m_frames) {
        if (ControlMirror* mirror = frame->MirrorOf(hwnd))
            return mirror->Widget();
    }
    return nullptr;
}

// Climbs from the widget towards its top until something names a window, so an inner part of a
// control resolves to that control. The frame itself carries no property and is recognised by its
// type.
HWND View::WindowFor(const QWidget* widget) const
{
    for (const QObject* at = widget; at != nullptr; at = at->parent()) {
        if (const HWND hwnd = HwndProperty(at))
            return hwnd;
        if (const auto* frame = qobject_cast<const WindowFrame*>(at))
            return frame->Hwnd();
    }
    return nullptr;
}

bool View::Pending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_changed;
}

QWidget* View::Tip() const { return m_tip != nullptr && m_tip->isVisible() ? m_tip : nullptr; }

QMenu* View::MenuOf(HWND menuWindow) const
{
    const auto it = m_menus.find(menuWindow);
    return it == m_menus.end() ? nullptr : it->second;
}

void View::NoteUnknownClass(const std::wstring& className)
{
    // The insert succeeds once per class name, which keeps the trace to one line for each class.
    if (!m_unknownNoted.insert(className).second)
        return;
    const std::string text = "no view of window class " + win32::Utf8FromWide(className) + ": a plain frame";
    CiKUROTrace::instance(m_options.tracePath.c_str())->Traceout(3, "View", __FILE__, __LINE__, text.c_str());
}

// Watches the widget and the parts it has at this moment. Parts added later, such as the buttons
// BuildBox makes, are not watched and get their events straight from Qt.
void View::WatchInput(QWidget* widget)
{
    widget->installEventFilter(this);
    // Pop-ups of a widget (a combo box's list) are windows of their own
    // and work as Qt's: what they pick comes back through their mirror.
    for (QWidget* part : widget->findChildren<QWidget*>()) {
        if (part->window() == widget->window())
            part->installEventFilter(this);
    }
}

void View::ForwardKey(const QKeyEvent* event)
{
    if (m_tip != nullptr)
        m_tip->hide();
    const UINT modifiers = ModifiersFor(event->modifiers());
    const QString text = event->text();
    // Printable text goes as characters with Shift already worked in; the rest goes as a key.
    // Ctrl+A carries a control character and Alt+A is ruled out by its modifier, so both reach
    // KeyDown. A key without a virtual key code is dropped.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && (modifiers & (MOD_CONTROL | MOD_ALT)) == 0;
    if (typed) {
        m_driver.Type(text.toStdWString());
    } else if (const std::optional<UINT> key = VirtualKeyFor(event->key())) {
        m_driver.KeyDown(*key, modifiers);
    }
}

// Returns whether the event ends here. False lets the Qt widget handle it, as for a widget that
// belongs to no window; otherwise the frame or the mirror decides.
bool View::RouteInput(QWidget* target, QEvent* event)
{
    const HWND hwnd = WindowFor(target);
    if (hwnd == nullptr)
        return false;
    if (m_tip != nullptr && event->type() == QEvent::MouseButtonPress)
        m_tip->hide();
    const auto top = m_frames.find(hwnd);
    if (top != m_frames.end())
        return top->second->ClientInput(target, event);
    for (const auto& [root, frame] : m_frames) {
        if (ControlMirror* mirror = frame->MirrorOf(hwnd))
            return mirror->Input(target, event);
    }
    return true;  // a control on its way out
}

bool View::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        ForwardKey(static_cast<QKeyEvent*>(event));
        return true;
    // Stopped here so that a Qt widget does not edit itself beside the runtime, whose state it is
    // meant to show.
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return RouteInput(widget, event);
    default:
        return false;
    }
}

}  // namespace view
