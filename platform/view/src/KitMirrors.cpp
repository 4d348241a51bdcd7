// Sliders, the browser, the skin kit's button panel, and dialogs inside
// other windows.
#include "Mirrors.h"
#include "PanelWidget.h"

#include "mfc/commctrl.h"
#include "mfc/control_driver.h"
#include "skin/kit_driver.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace view {
namespace {

// Sends nothing on the press and decides on the release whether it was a click or a drag. The
// QSlider itself gets none of these mouse events; its thumb moves when SyncContent reads the new
// position.
class SliderMirror : public ControlMirror {
public:
    SliderMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_slider = new QSlider();
        m_slider->setObjectName(QStringLiteral("slider"));
        m_slider->setFocusPolicy(Qt::NoFocus);
        SetWidget(m_slider);
    }

    bool Input(QWidget* target, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        }
        // Moves are swallowed, so the thumb does not follow the mouse during a drag. Other events
        // go to the common handling.
        if (event->type() != QEvent::MouseButtonRelease)
            return event->type() == QEvent::MouseMove || ControlMirror::Input(target, event);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const HWND hwnd = Hwnd();
        win32::UiDriver& driver = Driver();
        // The distance is across plus down: 1 and 1 make 2, still a click, while 2 and 1 make 3, a
        // drag.
        if ((at - m_pressedAt).manhattanLength() < 3) {
            driver.Click(hwnd, ClientPoint(target, at));
            return true;
        }
        // A drag: the thumb goes where it was let go.
        QStyleOptionSlider option;
        option.initFrom(m_slider);
        option.orientation = m_slider->orientation();
        const bool vertical = m_slider->orientation() == Qt::Vertical;
        const int span = vertical ? m_slider->height() : m_slider->width();
        // Scales the point along the slider's length to its range: 0 to 100 on 200 pixels, let go
        // at 50, gives 25. A point beyond either end gives the value of that end.
        const int value = QStyle::sliderValueFromPosition(m_slider->minimum(), m_slider->maximum(),
                                                          vertical ? at.y() : at.x(), span, false);
        mfc::driver::MoveSlider(driver, hwnd, value);
        return true;
    }

protected:
    void SyncContent(const win32::WindowState& state) override
    {
        const mfc::driver::SliderState slider = mfc::driver::Slider(Hwnd());
        m_slider->setOrientation((state.style & TBS_VERT) != 0 ? Qt::Vertical : Qt::Horizontal);
        // A maximum below the minimum is raised to it, so 5 and 0 become the range 5 to 5. The
        // range must be set before the value, because QSlider cuts a value to the range it has at
        // that moment.
        m_slider->setRange(slider.min, std::max(slider.min, slider.max));
        m_slider->setValue(slider.position);
    }

private:
    QSlider* m_slider;
    // Where the button went down, for the release to measure from.
    QPoint m_pressedAt;
};

// Stands in for the browser with a label that shows the last place it was sent to.
class BrowserMirror : public ControlMirror {
public:
    BrowserMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_label = new QLabel();
        m_label->setObjectName(QStringLiteral("browser"));
        m_label->setFrameShape(QFrame::StyledPanel);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setStyleSheet(QStringLiteral("QLabel { background: white; color: #2c527c; }"));
        SetWidget(m_label);
    }

protected:
    void SyncContent(const win32::WindowState&) override
    {
        // No pages are rendered: the address the browser was sent to shows;
        // a page of the host folder (the login window's banner, which may
        // not be there at all) shows nothing, not even its box.
        const mfc::driver::BrowserState browser = mfc::driver::Browser(Hwnd());
        // The last navigation is the current one; a browser sent nowhere yet shows as about:blank.
        const QString place =
            browser.navigations.empty() ? QStringLiteral("about:blank") : Qs(browser.navigations.back());
        // An address holds "://" or starts with "about:". A plain name such as "banner.htm" has
        // neither, so the label stays empty.
        const bool address = place.contains(QStringLiteral("://")) || place.startsWith(QStringLiteral("about:"));
        m_label->setText(address ? place : QString());
        // The text is set at each sync, but frame and sheet change only when the place turns from
        // an address into a page or back.
        if (address == m_address)
            return;
        m_address = address;
        m_label->setFrameShape(address ? QFrame::StyledPanel : QFrame::NoFrame);
        m_label->setStyleSheet(address ? QStringLiteral("QLabel { background: white; color: #2c527c; }")
                                       : QStringLiteral("QLabel { background: transparent; }"));
    }

private:
    QLabel* m_label;
    // Starts true to match the frame and white sheet the constructor gave the label. Were it
    // false, a first page without an address would return early and keep its box.
    bool m_address = true;
};

// Shows the panel's buttons in a single widget, so a click has to be traced to a unit by its
// position before it can be sent.
class PanelMirror : public ControlMirror {
public:
    PanelMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_panel = new PanelWidget();
        SetWidget(m_panel);
    }

    bool Input(QWidget* target, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return ControlMirror::Input(target, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event may come from a part of the panel, so its point is first mapped to the panel,
        // where CommandAt looks it up.
        const int command = m_panel->CommandAt(target->mapTo(m_panel, mouse->position().toPoint()));
        // With no command at the point, or another button than the left, the press goes on as an
        // ordinary click at that point.
        if (command == 0 || mouse->button() != Qt::LeftButton)
            return ControlMirror::Input(target, event);
        // The unit is named by its command, not by the point, so the click does not depend on the
        // widget and the control being laid out alike to the pixel.
        skin::driver::ClickUnit(Driver(), Hwnd(), command);
        return true;
    }

protected:
    // The whole panel is read anew at each sync; nothing is carried over here from the last one.
    void SyncContent(const win32::WindowState&) override { m_panel->SetPanel(skin::driver::Panel(Hwnd())); }

private:
    PanelWidget* m_panel;
};

// A bare page for a dialog inside another window. It has nothing of its own to fill in: its
// controls have mirrors of their own, whose widgets go into Container, which is this page.
class ChildDialogMirror : public ControlMirror {
public:
    ChildDialogMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("dialog"));
        SetWidget(page);
    }

protected:
    void SyncContent(const win32::WindowState&) override {}
};

}  // namespace

// The state is not needed to build any mirror in this file. The parameter is there so that
// ControlMirror::Create can call all the makers alike; the slider reads its style later, at each
// sync.
std::unique_ptr<ControlMirror> MakeSliderMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<SliderMirror>(view, hwnd);
}

std::unique_ptr<ControlMirror> MakeBrowserMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<BrowserMirror>(view, hwnd);
}

std::unique_ptr<ControlMirror> MakePanelMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<PanelMirror>(view, hwnd);
}

std::unique_ptr<ControlMirror> MakeChildDialogMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<ChildDialogMirror>(view, hwnd);
}

}  // namespace view
