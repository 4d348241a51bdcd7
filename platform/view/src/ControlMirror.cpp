/*
 * Keeps a Qt widget in step with one runtime window and turns mouse events on it into driver
 * input. Create picks the mirror by window class; the mirror's constructor must pass its widget to
 * SetWidget, because Sync uses it unchecked. Sync stores the window's state, places the widget and
 * has SyncContent fill it. ClientPoint reads that stored state, so mouse input gives right points
 * only after a Sync. The helpers for text, font and colour ask the runtime through window messages
 * or work on plain strings.
 */
#include "ControlMirror.h"

#include "Mirrors.h"
#include "view/View.h"

#include "mfc/commctrl.h"
#include "mfc/gdi.h"
#include "mfc/text_metrics.h"
#include "skin/control_panel.h"
#include "win32/crt.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cwchar>

namespace view {

// The length is passed along, so the text need not end in a null and an empty string gives an
// empty QString.
QString Qs(const std::wstring& text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Without keepAmpersands, "&Save && Exit&" becomes "Save & Exit": the first mark goes and S stays,
// the pair leaves one '&', and the last one, with nothing after it, is dropped.
QString DisplayText(const std::wstring& text, bool keepAmpersands)
{
    if (keepAmpersands)
        return Qs(text);
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;  // "&x" shows x, "&&" shows '&'
        } else if (text[i] == L'&') {
            continue;
        }
        shown += text[i];
    }
    return Qs(shown);
}

namespace {

// Liberation Sans 10 pixels high is as wide as the face the dialog font
// stood for, 11 pixels high, where the layouts were made: its captions take
// the room they were given.
constexpr int kDialogFaceScale10 = 10;
constexpr int kDialogFaceScale11 = 11;

int DialogFacePixels(int height)
{
    // Scales by 10/11, rounded to the nearest pixel by adding half the divisor: 11 gives 115 / 11
    // = 10, and 22 gives 225 / 11 = 20. A height of 8 would give 7 and is held at 8.
    return std::max(8, (height * kDialogFaceScale10 + kDialogFaceScale11 / 2) / kDialogFaceScale11);
}

}  // namespace

QFont DialogFont()
{
    QFont font;
    // DejaVu Sans (wider) only where Liberation Sans is missing.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(DialogFacePixels(mfc::kDialogFontHeight));
    return font;
}

namespace {

// The dialog font's names, shown in the dialog face.
bool IsDialogFace(const wchar_t* face)
{
    // The comparison ignores case. An empty name counts too, so a font made without a face name
    // gets the dialog face.
    for (const wchar_t* name : {L"MS Shell Dlg", L"MS Shell Dlg 2", L"MS Sans Serif", L""}) {
        if (_wcsicmp(face, name) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Starts from the widget's present font and overwrites what the control's font says, so whatever
// is not set here stays as it was.
void ApplyFont(QWidget* widget, HWND hwnd)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    QFont qfont = widget->font();
    // A control with no font of its own answers WM_GETFONT with null. That case, and a handle
    // GetObjectW cannot read, only take the bold off.
    if (font != nullptr && GetObjectW(font, static_cast<int>(sizeof(logFont)), &logFont) != 0) {
        const bool dialogFace = IsDialogFace(logFont.lfFaceName);
        if (dialogFace)
            qfont.setFamilies(DialogFont().families());
        else
            qfont.setFamilies({QString::fromWCharArray(logFont.lfFaceName), QStringLiteral("Liberation Sans")});
        // Weights run from 100 to 900: FW_NORMAL, 400, stays plain, while FW_SEMIBOLD, 600, and
        // FW_BOLD, 700, are bold.
        qfont.setBold(logFont.lfWeight >= 600);
        if (logFont.lfHeight != 0) {
            // lfHeight may be negative (character height) or positive (cell height); its size
            // alone counts here, held between 8 and 40. So -11 becomes 11, shown at 10 pixels in
            // the dialog face and at 11 in another.
            const int height = std::clamp(std::abs(static_cast<int>(logFont.lfHeight)), 8, 40);
            qfont.setPixelSize(dialogFace ? DialogFacePixels(height) : height);
        }
        qfont.setItalic(logFont.lfItalic != 0);
        qfont.setUnderline(logFont.lfUnderline != 0);
    } else {
        qfont.setBold(false);
    }
    // Sync comes here again and again; setting an equal font is skipped to spare the widget the
    // work.
    if (qfont != widget->font())
        widget->setFont(qfont);
}

// Sends the parent the WM_CTLCOLOR message given and reads back the colour it left on the DC. On
// false, rgb is left untouched.
bool TextColour(HWND hwnd, unsigned message, unsigned& rgb)
{
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return false;
    // As a paint would: the parent colours the control on a DC of its own.
    const HDC dc = GetDC(hwnd);
    if (dc == nullptr)
        return false;
    // The colour before the message tells whether the parent did anything: a returned brush or a
    // changed text colour counts as an answer, neither of them means none.
    const COLORREF before = GetTextColor(dc);
    const LRESULT brush = SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    // Must be read before ReleaseDC, after which the DC is no longer ours to ask.
    const COLORREF colour = GetTextColor(dc);
    ReleaseDC(hwnd, dc);
    if (brush == 0 && colour == before)
        return false;
    rgb = colour;
    return true;
}

ControlMirror::ControlMirror(View& view, HWND hwnd) : m_view(view), m_hwnd(hwnd) {}

ControlMirror::~ControlMirror() = default;

win32::UiDriver& ControlMirror::Driver() const { return m_view.Driver(); }

void ControlMirror::SetWidget(QWidget* widget)
{
    m_widget = widget;
    // Keeps the window handle on the widget as an integer, so that code holding just the widget
    // can find its window.
    m_widget->setProperty("view.hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(m_hwnd)));
}

void ControlMirror::Sync(const win32::WindowState& state, QPoint parentOrigin)
{
    // Stored first, so that Place and SyncContent overrides already see the new state in m_state.
    m_state = state;
    // The window's rectangle is in screen coordinates: left 110 and right 210 under a parent
    // origin of 100 give x 10 and width 100. Place may then move or resize it for the kind of
    // control.
    const QRect place = Place(QRect(state.rect.left - parentOrigin.x(), state.rect.top - parentOrigin.y(),
                                    state.rect.right - state.rect.left, state.rect.bottom - state.rect.top));
    if (m_widget->geometry() != place)
        m_widget->setGeometry(place);
    m_widget->setEnabled(state.enabled);
    const bool rtl = (state.exStyle & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING)) != 0;
    m_widget->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    SyncContent(state);
    // Visibility comes last, so a widget that appears already has its place and content.
    m_widget->setVisible(state.visible);
}

POINT ControlMirror::ClientPoint(QWidget* target, QPoint local) const
{
    const QPoint inWidget = target == m_widget ? local : target->mapTo(m_widget, local);
    return POINT{inWidget.x() - (m_state.client.left - m_state.rect.left),
                 inWidget.y() - (m_state.client.top - m_state.rect.top)};
}

// A press already sends the whole click, so the release has nothing to add. All mouse events
// listed here are taken, even those that send nothing, so that the Qt widget does not act on them
// by itself and change ahead of the control.
bool ControlMirror::MouseAsClicks(QWidget* target, QEvent* event)
{
    // Held in locals so that no member is needed once the driver has started.
    const HWND hwnd = m_hwnd;
    win32::UiDriver& driver = Driver();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const POINT point = ClientPoint(target, mouse->position().toPoint());
        // Nothing of this object is touched after the driver ran: the
        // runtime may have taken the control away meanwhile.
        if (mouse->button() == Qt::LeftButton)
            driver.Click(hwnd, point);
        else if (mouse->button() == Qt::RightButton)
            driver.RightClick(hwnd, point);
        return true;
    }
    // Qt sends this in place of the second press, so the runtime gets a Click for the first press
    // and a DoubleClick here.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            driver.DoubleClick(hwnd, ClientPoint(target, mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool ControlMirror::Input(QWidget* target, QEvent* event) { return MouseAsClicks(target, event); }

// ---------------------------------------------------------------------------
// A class the view does not know: a plain frame with the window's text.

namespace {

class UnknownMirror : public ControlMirror {
public:
    UnknownMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        auto* frame = new QFrame();
        frame->setFrameShape(QFrame::Box);
        frame->setObjectName(QStringLiteral("unknown"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(2, 2, 2, 2);
        m_label = new QLabel(frame);
        layout->addWidget(m_label);
        // The frame owns the layout and the label, so m_label is valid as long as the widget is.
        SetWidget(frame);
    }

protected:
    void SyncContent(const win32::WindowState& state) override { m_label->setText(Qs(state.text)); }

private:
    QLabel* m_label;
};

// Window class names do not depend on case, so neither does the comparison.
bool IsClass(const win32::WindowState& state, const wchar_t* name)
{
    return _wcsicmp(state.className.c_str(), name) == 0;
}

}  // namespace

std::unique_ptr<ControlMirror> ControlMirror::Create(View& view, HWND hwnd, const win32::WindowState& state)
{
    if (IsClass(state, WC_STATICW))
        return MakeStaticMirror(view, hwnd, state);
    if (IsClass(state, WC_BUTTONW))
        return MakeButtonMirror(view, hwnd, state);
    if (IsClass(state, WC_EDITW))
        return MakeEditMirror(view, hwnd, state);
    if (IsClass(state, RICHEDIT_CLASSW) || IsClass(state, RICHEDIT_CLASSA_NAME))
        return MakeRichEditMirror(view, hwnd, state);
    if (IsClass(state, WC_COMBOBOXW))
        return MakeComboMirror(view, hwnd, state);
    if (IsClass(state, WC_LISTVIEWW))
        return MakeListMirror(view, hwnd, state);
    if (IsClass(state, TRACKBAR_CLASSW))
        return MakeSliderMirror(view, hwnd, state);
    if (IsClass(state, WC_WEBBROWSERW))
        return MakeBrowserMirror(view, hwnd, state);
    if (IsClass(state, SKIN_CONTROL_PANEL_CLASS))
        return MakePanelMirror(view, hwnd, state);
    // The system's own class name for dialog windows.
    if (IsClass(state, L"#32770"))
        return MakeChildDialogMirror(view, hwnd, state);
    // A class matched by none of the above is reported to the view and still gets a mirror to
    // show.
    view.NoteUnknownClass(state.className);
    return std::make_unique<UnknownMirror>(view, hwnd);
}

}  // namespace view
