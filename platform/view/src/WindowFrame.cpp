/*
 * Draws one top-level window of the runtime as a frameless Qt widget with its own caption, and
 * keeps a mirror for each control inside it. View calls Sync with a fresh state; that sets place,
 * flags and title, walks the child windows to create, update or retire mirrors, and shows the
 * frame last. Painting and hit tests both work from the stored state through the same rectangles,
 * so what is drawn is what can be clicked. Mouse and close events become driver calls or posted
 * messages, and the window's answer comes back with a later Sync. Message boxes have Qt buttons in
 * place of mirrored ones.
 */
#include "WindowFrame.h"

#include "Mirrors.h"
#include "view/View.h"

#include "mfc/commctrl.h"
#include "mfc/gdi.h"
#include "skin/kit_driver.h"
#include "win32/crt.h"
#include "win32/message_box.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace view {
namespace {

const QColor kFace{236, 242, 248};
const QColor kBorder{44, 82, 124};
const int kCaptionButton = 19;

// A box button's caption: the one the box's customiser gave it, else the
// skin kit's in force when the box was made, else the system's own.
QString BoxCaption(int id, const win32::MessageBoxState& box, const std::optional<_tagMSGBOXTEXT>& texts)
{
    // The table is asked first for any id, so a caption given there wins even for a button the
    // switch below does not know.
    if (const auto given = box.buttonTexts.find(id); given != box.buttonTexts.end())
        return Qs(given->second);
    const _tagMSGBOXTEXT fallback;
    const _tagMSGBOXTEXT& t = texts ? *texts : fallback;
    const CString* caption = nullptr;
    switch (id) {
    case IDOK: caption = &t.strOK; break;
    case IDCANCEL: caption = &t.strCancel; break;
    case IDABORT: caption = &t.strAbort; break;
    case IDRETRY: caption = &t.strRetry; break;
    case IDIGNORE: caption = &t.strIgnore; break;
    case IDYES: caption = &t.strYes; break;
    case IDNO: caption = &t.strNo; break;
    // An id without a caption shows its number: IDHELP, which is 9, would read "9".
    default: return QString::number(id);
    }
    return QString::fromWCharArray(caption->GetString());
}

}  // namespace

// View owns the frame, so Qt must not delete it on close. Mouse tracking is needed for the caption
// buttons to light up with no button held. Whether the window is a message box is settled once
// here; its content is built at the first Sync.
WindowFrame::WindowFrame(View& view, HWND hwnd) : QWidget(nullptr), m_view(view), m_hwnd(hwnd)
{
    setObjectName(QStringLiteral("window"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // Lets View::WindowFor stop at the client, so input on the bare client area resolves to this
    // window.
    m_client->setProperty("view.hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
    win32::MessageBoxState box;
    m_box = win32::DescribeMessageBox(hwnd, box);
    setWindowIcon(QIcon(QStringLiteral(":/client/skin/app_icon.png")));
    setFont(DialogFont());
}

WindowFrame::~WindowFrame() = default;

ControlMirror* WindowFrame::MirrorOf(HWND hwnd) const
{
    const auto it = m_mirrors.find(hwnd);
    return it == m_mirrors.end() ? nullptr : it->second.get();
}

// Qt hides a visible widget when its window flags are set, so they are set only on a change and
// the frame is shown again afterwards. The frameless hint is always in, since the frame paints its
// own caption.
void WindowFrame::SyncFlags(const win32::WindowState& state)
{
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if ((state.exStyle & WS_EX_TOOLWINDOW) != 0)
        flags |= Qt::Tool;
    if (state.topmost)
        flags |= Qt::WindowStaysOnTopHint;
    if ((state.exStyle & WS_EX_NOACTIVATE) != 0)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (flags != m_flags) {
        const bool shown = isVisible();
        setWindowFlags(flags);
        m_flags = flags;
        if (shown)
            show();
    }
}

QColor WindowFrame::Face() const
{
    // A dialog's own colour for its body, as it paints: the brush it
    // answers WM_CTLCOLORDLG with; the skin's face otherwise.
    if (m_box || _wcsicmp(m_state.className.c_str(), L"#32770") != 0)
        return kFace;
    // The dialog is sent the message it would get when painting, with a DC of its own. The brush
    // it returns stays the dialog's and is not deleted here. No brush, or one that is not solid,
    // gives the skin's face.
    const HDC dc = GetDC(m_hwnd);
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(m_hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
    ReleaseDC(m_hwnd, dc);
    LOGBRUSH description{};
    if (brush == nullptr || GetObjectW(brush, static_cast<int>(sizeof(description)), &description) == 0 ||
        description.lbStyle != BS_SOLID)
        return kFace;
    return ColourOf(description.lbColor);
}

void WindowFrame::Sync(const win32::WindowState& state)
{
    // Compared before m_state is overwritten; afterwards the two texts would be equal.
    const bool titleChanged = state.text != m_state.text;
    m_state = state;
    m_notice = skin::driver::Notify(m_hwnd).showCount > 0;
    m_face = Face();
    SyncFlags(state);
    const QRect place(state.rect.left, state.rect.top, state.rect.right - state.rect.left,
                      state.rect.bottom - state.rect.top);
    // While the user drags the caption the frame follows the mouse, and a Sync in between must not
    // pull it back. The release clears m_dragFrom and syncs again.
    if (geometry() != place && !m_dragFrom)
        setGeometry(place);
    // Screen coordinates turned into the frame's own: a window at 100,50 with its client at 103,72
    // puts the client widget at 3,22.
    const QRect client(state.client.left - state.rect.left, state.client.top - state.rect.top,
                       state.client.right - state.client.left, state.client.bottom - state.client.top);
    if (m_client->geometry() != client)
        m_client->setGeometry(client);
    // The empty check covers the first Sync of a window without text, where nothing has changed
    // yet but the class name still has to be set.
    if (titleChanged || windowTitle().isEmpty())
        setWindowTitle(state.text.empty() ? Qs(state.className) : Qs(state.text));
    setEnabled(state.enabled);
    setLayoutDirection((state.exStyle & WS_EX_LAYOUTRTL) != 0 ? Qt::RightToLeft : Qt::LeftToRight);
    if (m_box && !m_boxBuilt)
        BuildBox();
    if (m_box)
        SyncBoxFocus();

    std::set<HWND> seen;
    SyncChildren(m_hwnd, m_client, QPoint(state.client.left, state.client.top), seen);
    std::vector<HWND> gone;
    // Collected first, because RetireMirror erases from m_mirrors and would break this loop's
    // iterator.
    for (const auto& [hwnd, mirror] : m_mirrors) {
        if (seen.count(hwnd) == 0)
            gone.push_back(hwnd);
    }
    for (HWND hwnd : gone)
        RetireMirror(hwnd);

    // Done after the controls are in place, so that a new window does not come up empty.
    if (state.minimized) {
        if (!isMinimized())
            showMinimized();
    } else if (isMinimized() || !isVisible()) {
        showNormal();
    }
    if (state.flashed)
        QApplication::alert(this);
    update();
}

// Mirrors one level of child windows into container and goes down into each. Origin is the
// parent's client corner on the screen, which a mirror needs to turn screen places into local
// ones. Each handle met is put in seen; Sync retires the mirrors that are not.
void WindowFrame::SyncChildren(HWND parent, QWidget* container, QPoint origin, std::set<HWND>& seen)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    // Bottom first, so that each raise puts the next one above.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const HWND child = *it;
        const win32::WindowState state = m_view.Driver().State(child);
        if (state.hwnd == nullptr)
            continue;
        auto found = m_mirrors.find(child);
        if (found == m_mirrors.end()) {
            std::unique_ptr<ControlMirror> mirror = ControlMirror::Create(m_view, child, state);
            mirror->Widget()->setParent(container);
            m_view.WatchInput(mirror->Widget());
            found = m_mirrors.emplace(child, std::move(mirror)).first;
        } else if (found->second->Widget()->parentWidget() != container) {
            found->second->Widget()->setParent(container);  // the runtime moved it to another parent
        }
        // Refers to the mirror itself and not to its map entry, so it stays good while the
        // recursion adds to m_mirrors.
        ControlMirror& mirror = *found->second;
        seen.insert(child);
        mirror.Sync(state, origin);
        mirror.Widget()->raise();
        // A control that owns its children shows them as part of itself. They get no mirror here,
        // but are marked as seen so that one they may already have is not retired.
        if (!mirror.OwnsChildren())
            SyncChildren(child, mirror.Container(), QPoint(state.client.left, state.client.top), seen);
        else
            for (HWND part = GetWindow(child, GW_CHILD); part != nullptr; part = GetWindow(part, GW_HWNDNEXT))
                seen.insert(part);
    }
}

// Takes the mirror out of the map at once, so that MirrorOf no longer finds it and a new control
// with the same handle gets a mirror of its own, while widget and mirror live on until Qt deletes
// them.
void WindowFrame::RetireMirror(HWND hwnd)
{
    auto it = m_mirrors.find(hwnd);
    if (it == m_mirrors.end())
        return;
    // The widget may be in the middle of its own event (a click that ended
    // the dialog): it goes when Qt is back in its loop, and the mirror with it.
    ControlMirror* mirror = it->second.release();
    m_mirrors.erase(it);
    QWidget* widget = mirror->Widget();
    widget->hide();
    // Without the property, WindowFor no longer takes the dying widget for its old window and
    // looks further up.
    widget->setProperty("view.hwnd", QVariant());
    // The map has given up ownership, so this handler is what frees the mirror, also when the
    // widget goes with its parent.
    connect(widget, &QObject::destroyed, [mirror] { delete mirror; });
    widget->deleteLater();
}

void WindowFrame::BuildBox()
{
    // Set before the box is described, so a failed read is not tried again and the layout cannot
    // be made twice.
    m_boxBuilt = true;
    win32::MessageBoxState box;
    if (!win32::DescribeMessageBox(m_hwnd, box))
        return;
    const std::optional<_tagMSGBOXTEXT> texts = skin::driver::BoxTexts(m_hwnd);
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(12, 12, 12, 10);
    auto* text = new QLabel(Qs(box.text), m_client);
    text->setObjectName(QStringLiteral("boxtext"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    const HWND hwnd = m_hwnd;
    win32::UiDriver* driver = &m_view.Driver();
    // Buttons are laid out in the order the runtime lists them and kept by id, so SyncBoxFocus can
    // move the default later.
    for (int id : box.buttons) {
        auto* button = new QPushButton(BoxCaption(id, box, texts), m_client);
        button->setObjectName(QStringLiteral("boxbutton%1").arg(id));
        button->setProperty("view.command", id);
        button->setDefault(id == box.defaultButton);
        // Keys must keep going to the runtime, which moves the default button itself; a focused Qt
        // button would take Space or Tab for its own.
        button->setFocusPolicy(Qt::NoFocus);
        // The box's buttons are no windows of the runtime: a press is the
        // command the box waits for.
        connect(button, &QPushButton::clicked, button, [driver, hwnd, id] {
            // The handler holds the handle and the driver instead of the frame, as the command
            // usually ends the box. Posting needs the pump after it, or the box would not get the
            // command yet.
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            driver->Pump();
        });
        row->addWidget(button);
        m_boxButtons[id] = button;
    }
    layout->addLayout(row);
}

void WindowFrame::SyncBoxFocus()
{
    // The default button is the focused one; it moves with Tab.
    win32::MessageBoxState box;
    if (!win32::DescribeMessageBox(m_hwnd, box))
        return;
    for (const auto& [id, button] : m_boxButtons)
        button->setDefault(id == box.defaultButton);
}

QRect WindowFrame::TitleRect() const
{
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a window with just one of them
    // has no title and a plain test for non-zero would be wrong.
    if ((m_state.style & WS_CAPTION) != WS_CAPTION)
        return QRect();
    const int border = m_state.client.left - m_state.rect.left;
    const int top = m_state.client.top - m_state.rect.top;
    // The side border is taken as the top one too. With the client at 3,22 in a frame 200 wide,
    // the title is at 3,3 and measures 194 by 19.
    return QRect(border, border, width() - 2 * border, std::max(0, top - border));
}

QRect WindowFrame::CloseRect() const
{
    const QRect title = TitleRect();
    if (title.isEmpty() || (m_state.style & WS_SYSMENU) == 0)
        return QRect();
    // In that same frame right() is 196, as Qt counts the last pixel inside, so the button starts
    // at 196 - 19 - 2 = 175 and the minimize button 21 further left, at 154.
    return QRect(title.right() - kCaptionButton - 2, title.top() + (title.height() - kCaptionButton) / 2, kCaptionButton,
                 kCaptionButton);
}

QRect WindowFrame::MinimizeRect() const
{
    const QRect close = CloseRect();
    if (close.isEmpty() || (m_state.style & WS_MINIMIZEBOX) == 0)
        return QRect();
    return close.translated(-kCaptionButton - 2, 0);
}

// The buttons lie inside the title, so they are tested before it. Empty rectangles contain no
// point, which rules out parts the window does not have.
WindowFrame::Part WindowFrame::PartAt(QPoint point) const
{
    if (CloseRect().contains(point))
        return Part::Close;
    if (MinimizeRect().contains(point))
        return Part::Minimize;
    if (TitleRect().contains(point))
        return Part::Title;
    return Part::None;
}

void WindowFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_notice) {
        // The pictures are function statics, loaded at the first paint, because a QPixmap needs
        // the application object to exist.
        static const QPixmap notice(QStringLiteral(":/client/skin/notice_background.png"));
        painter.drawPixmap(rect(), notice);
    } else {
        painter.fillRect(rect(), m_face.isValid() ? m_face : kFace);
        if ((m_state.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0 || m_box) {
            painter.setPen(kBorder);
            // One pixel less each way, since drawRect with a thin pen reaches one pixel past the
            // rectangle's size and the right and bottom lines would be cut off.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    const QRect title = TitleRect();
    if (title.isEmpty())
        return;
    static const QPixmap active(QStringLiteral(":/client/skin/title_active.png"));
    static const QPixmap inactive(QStringLiteral(":/client/skin/title_inactive.png"));
    painter.drawPixmap(title, m_state.active || m_state.flashed ? active : inactive);
    if (m_state.flashed)
        painter.fillRect(title, QColor(255, 214, 120, 90));
    int textLeft = title.left() + 4;
    if ((m_state.style & WS_SYSMENU) != 0) {
        painter.drawPixmap(textLeft, title.top() + (title.height() - 16) / 2, windowIcon().pixmap(16, 16));
        textLeft += 20;
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Text ends before the leftmost button. Without any button the empty rectangle gives 0, and
    // the title's own right edge is used. In the frame of 200 with both buttons and an icon, text
    // starts at 27 and is 154 - 27 - 4 = 123 wide.
    const int right = (MinimizeRect().isEmpty() ? CloseRect() : MinimizeRect()).left();
    const QRect textRect(textLeft, title.top(), (right > 0 ? right : title.right()) - textLeft - 4, title.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, Qs(m_state.text));
    if (!CloseRect().isEmpty()) {
        static const QPixmap close(QStringLiteral(":/client/skin/caption_close.png"));
        static const QPixmap closeHot(QStringLiteral(":/client/skin/caption_close_hot.png"));
        painter.drawPixmap(CloseRect(), m_hot == Part::Close ? closeHot : close);
    }
    if (!MinimizeRect().isEmpty()) {
        static const QPixmap minimize(QStringLiteral(":/client/skin/caption_minimize.png"));
        static const QPixmap minimizeHot(QStringLiteral(":/client/skin/caption_minimize_hot.png"));
        painter.drawPixmap(MinimizeRect(), m_hot == Part::Minimize ? minimizeHot : minimize);
    }
}

void WindowFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (PartAt(event->position().toPoint()) == Part::Title) {
        // Kept in screen coordinates, because the frame moves under the mouse and local ones would
        // shift with it. A set m_dragFrom also is the sign that a drag is on. Caption buttons do
        // nothing yet; they act on release.
        m_dragFrom = event->globalPosition().toPoint();
        m_dragWindowStart = pos();
    }
}

void WindowFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragFrom) {
        // A preview only: where the window ends is the runtime's to say.
        move(m_dragWindowStart + event->globalPosition().toPoint() - *m_dragFrom);
        return;
    }
    const Part hot = PartAt(event->position().toPoint());
    // Repaints only when the mouse crosses from one part to another, not at each move.
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void WindowFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const HWND hwnd = m_hwnd;
    win32::UiDriver& driver = m_view.Driver();
    if (m_dragFrom) {
        const QPoint from = *m_dragFrom;
        const QPoint to = event->globalPosition().toPoint();
        // Cleared before the driver runs and before Sync, which leaves the geometry alone as long
        // as a drag is on.
        m_dragFrom.reset();
        // A press and release at one spot is no drag, and the runtime is not told of it.
        if (from != to)
            driver.Drag(hwnd, POINT{from.x(), from.y()}, POINT{to.x(), to.y()});
        // Puts the frame where the runtime says the window is, which may differ from where the
        // preview left it.
        m_view.Sync();
        return;
    }
    switch (PartAt(event->position().toPoint())) {
    case Part::Close:
        driver.Close(hwnd);
        break;
    case Part::Minimize:
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        driver.Pump();
        break;
    default:
        break;
    }
}

// Keys that land on the frame itself, which has no event filter; those on the client and the
// controls come through View::eventFilter.
void WindowFrame::keyPressEvent(QKeyEvent* event) { m_view.ForwardKey(event); }

void WindowFrame::closeEvent(QCloseEvent* event)
{
    // Closed by the window system: the runtime's window decides whether it
    // hides or ends; it goes from the screen when the runtime says so.
    event->ignore();
    const HWND hwnd = m_hwnd;
    if (IsWindow(hwnd))
        m_view.Driver().Close(hwnd);
}

// Handles input on the client area outside the controls. True stops the event; false leaves it to
// Qt, as with the wheel.
bool WindowFrame::ClientInput(QWidget* target, QEvent* event)
{
    if (m_box)
        return false;  // the box's own buttons
    const HWND hwnd = m_hwnd;
    win32::UiDriver& driver = m_view.Driver();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The target may be a widget inside the client, so its position is mapped: a press at 3,4
        // in a widget placed at 10,5 becomes 13,9.
        const QPoint at = target->mapTo(m_client, mouse->position().toPoint());
        const POINT point{at.x(), at.y()};
        if (event->type() == QEvent::MouseButtonDblClick)
            driver.DoubleClick(hwnd, point);
        else if (mouse->button() == Qt::LeftButton)
            driver.Click(hwnd, point);
        else if (mouse->button() == Qt::RightButton)
            driver.RightClick(hwnd, point);
        // A press of another button, such as the middle one, is also stopped here without a call
        // to the driver.
        return true;
    }
    // The driver was given the click at the press, so the release and the moves around it have
    // nothing more to tell and end here.
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove;
}

}  // namespace view
