// Push buttons in the skin's pictures (a key with a painted face of its
// own in that face), check boxes, radio buttons and group boxes.
#include "Mirrors.h"

#include "mfc/commctrl.h"
#include "skin/kit_driver.h"
#include "win32/message_queue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace view {
namespace {

// Of rules equally specific the later one wins, so the order matters: pressed beats hover, and
// disabled beats them all. The negative padding gives the caption back the 4 pixels the border
// takes on each side.
const char* const kPushButtonSheet =
    "QPushButton { border-image: url(:/client/skin/button_normal.png) 4 4 4 4 stretch; border-width: 4px;"
    " padding: -4px; }"
    "QPushButton:default { border-image: url(:/client/skin/button_default.png) 4 4 4 4 stretch; }"
    "QPushButton:hover { border-image: url(:/client/skin/button_hot.png) 4 4 4 4 stretch; }"
    "QPushButton:pressed { border-image: url(:/client/skin/button_pressed.png) 4 4 4 4 stretch; }"
    "QPushButton:disabled { border-image: url(:/client/skin/button_disabled.png) 4 4 4 4 stretch; color: gray; }";

// The box and the gap before the caption as the window system draws them,
// the room the layouts give them.
const char* const kCheckSheet = "QCheckBox { spacing: 3px; } QCheckBox::indicator { width: 13px; height: 13px; }";
const char* const kRadioSheet =
    "QRadioButton { spacing: 3px; } QRadioButton::indicator { width: 13px; height: 13px; }";

// The constructor sets exactly one of the four widget pointers from the button type, and
// SyncContent finds the kind again by looking for the one that is not null.
class ButtonMirror : public ControlMirror {
public:
    ButtonMirror(View& view, HWND hwnd, DWORD type) : ControlMirror(view, hwnd), m_type(type)
    {
        switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            m_check = new QCheckBox();
            m_check->setObjectName(QStringLiteral("checkbox"));
            m_check->setStyleSheet(QString::fromLatin1(kCheckSheet));
            SetWidget(m_check);
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            m_radio = new QRadioButton();
            m_radio->setObjectName(QStringLiteral("radio"));
            m_radio->setStyleSheet(QString::fromLatin1(kRadioSheet));
            // Radio buttons of one dialog are grouped by the runtime.
            m_radio->setAutoExclusive(false);
            SetWidget(m_radio);
            break;
        case BS_GROUPBOX:
            m_group = new QGroupBox();
            m_group->setObjectName(QStringLiteral("groupbox"));
            SetWidget(m_group);
            break;
        // Every type not named above becomes a push button, BS_DEFPUSHBUTTON among them, so one
        // pointer is set whatever the style holds.
        default:
            m_push = new QPushButton();
            m_push->setObjectName(QStringLiteral("button"));
            m_push->setStyleSheet(QString::fromLatin1(kPushButtonSheet));
            SetWidget(m_push);
            break;
        }
        Widget()->setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Check and pushed state are asked of the runtime on each sync, so the widget follows the
    // control and keeps no state of its own that could drift from it.
    void SyncContent(const win32::WindowState& state) override
    {
        const QString text = Qs(state.text);
        const auto check = static_cast<UINT>(SendMessageW(Hwnd(), BM_GETCHECK, 0, 0));
        // BM_GETSTATE answers with several flags in one value; the mask leaves the pushed one.
        const auto pushed = (static_cast<UINT>(SendMessageW(Hwnd(), BM_GETSTATE, 0, 0)) & BST_PUSHED) != 0;
        ApplyFont(Widget(), Hwnd());
        if (m_push != nullptr) {
            // A key the skin kit made with a painted face shows that face.
            const std::wstring face = skin::driver::Window(Hwnd()).face;
            // The sheet is set again only when the face changes, which spares parsing it at each
            // sync. An empty m_face stands for the standard sheet the constructor set.
            if (face != m_face) {
                m_face = face;
                m_push->setStyleSheet(face.empty() ? QString::fromLatin1(kPushButtonSheet) : FaceSheet(Qs(face)));
            }
            m_push->setText(text);
            m_push->setDefault(m_type == BS_DEFPUSHBUTTON);
            m_push->setDown(pushed);
        } else if (m_check != nullptr) {
            m_check->setText(text);
            // Only the two 3-state types make the box tristate. Below, a check value that is
            // neither BST_CHECKED nor BST_INDETERMINATE shows as unchecked.
            m_check->setTristate(m_type == BS_3STATE || m_type == BS_AUTO3STATE);
            m_check->setCheckState(check == BST_CHECKED         ? Qt::Checked
                                   : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
        } else if (m_radio != nullptr) {
            m_radio->setText(text);
            m_radio->setChecked(check == BST_CHECKED);
        } else {
            // The other three pointers are null here, so m_group is set. Its title goes through
            // DisplayText, which takes the mnemonic marks out.
            m_group->setTitle(DisplayText(state.text, false));
        }
    }

private:
    // Puts the face's name in the picture's path: "abc" gives :/client/skin/abc.png. There is one
    // picture for all states, so a press shows by the top padding going from -4 to -3, which
    // shifts the caption.
    static QString FaceSheet(const QString& face)
    {
        return QStringLiteral("QPushButton { border-image: url(:/client/skin/%1.png) 4 4 4 4 stretch;"
                              " border-width: 4px; padding: -4px; }"
                              "QPushButton:pressed { padding-top: -3px; }")
            .arg(face);
    }

    const DWORD m_type;
    // The face whose sheet m_push wears now; empty for the standard pictures.
    std::wstring m_face;
    QPushButton* m_push = nullptr;
    QCheckBox* m_check = nullptr;
    QRadioButton* m_radio = nullptr;
    QGroupBox* m_group = nullptr;
};

}  // namespace

std::unique_ptr<ControlMirror> MakeButtonMirror(View& view, HWND hwnd, const win32::WindowState& state)
{
    // The type shares the style word with flags such as WS_VISIBLE. Without the mask no case of
    // the constructor's switch would match, and a visible check box would come out as a push
    // button.
    return std::make_unique<ButtonMirror>(view, hwnd, state.style & BS_TYPEMASK);
}

}  // namespace view
