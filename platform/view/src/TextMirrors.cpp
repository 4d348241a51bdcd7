// Statics, edits and rich edits.
#include "Mirrors.h"

#include "mfc/commctrl.h"
#include "mfc/control_driver.h"
#include "mfc/richedit.h"
#include "win32/message_queue.h"
#include "win32/window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace view {

QColor ColourOf(unsigned colorref)
{
    // 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is ignored.
    return QColor(static_cast<int>(colorref & 0xFF), static_cast<int>((colorref >> 8) & 0xFF),
                  static_cast<int>((colorref >> 16) & 0xFF));
}

namespace {

// Black stands in when TextColour reports no colour for the window. Both text roles are set, since
// labels draw with WindowText and edits with Text.
void SetTextColour(QWidget* widget, HWND hwnd, unsigned message)
{
    unsigned rgb = 0;
    QPalette palette = widget->palette();
    const QColor colour = TextColour(hwnd, message, rgb) ? ColourOf(rgb) : QColor(Qt::black);
    // Setting a palette makes the widget update, so it is done only when a colour differs.
    if (palette.color(QPalette::WindowText) != colour || palette.color(QPalette::Text) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        widget->setPalette(palette);
    }
}

// Statics and edits both keep their alignment in the low two bits; the caller passes its own
// constants for centre and right. Any other value counts as left.
Qt::Alignment AlignmentOf(DWORD style, DWORD center, DWORD right)
{
    if ((style & 3) == right)
        return Qt::AlignRight | Qt::AlignTop;
    if ((style & 3) == center)
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

// Shows either a text or a placeholder picture, decided anew at each sync from the style and from
// whether the control holds a bitmap.
class StaticMirror : public ControlMirror {
public:
    StaticMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_label = new QLabel();
        m_label->setObjectName(QStringLiteral("static"));
        SetWidget(m_label);
    }

protected:
    void SyncContent(const win32::WindowState& state) override
    {
        const DWORD type = state.style & SS_TYPEMASK;
        // The message catches a control that was given a bitmap though its style does not say so.
        const bool picture = type == SS_BITMAP || type == SS_ICON ||
                             SendMessageW(Hwnd(), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
        if (picture) {
            // The runtime keeps no pixels of its bitmaps: a frame of the size.
            const QSize size = m_label->size().isEmpty() ? QSize(32, 32) : m_label->size();
            // The picture is loaded and scaled again only when the size has changed.
            if (m_label->pixmap().size() != size)
                m_label->setPixmap(QPixmap(QStringLiteral(":/client/skin/picture.png")).scaled(size));
            return;
        }
        m_label->setText(DisplayText(state.text, (state.style & SS_NOPREFIX) != 0));
        // Left, centred and right statics, types 0 to 2, wrap their text; the types above stay on
        // one line.
        if (type <= SS_RIGHT) {
            m_label->setAlignment(AlignmentOf(type, SS_CENTER, SS_RIGHT));
            m_label->setWordWrap(true);
        } else {
            m_label->setWordWrap(false);
        }
        // Must follow the alignment above, as it keeps the horizontal part and replaces only the
        // vertical one.
        if ((state.style & SS_CENTERIMAGE) != 0)
            m_label->setAlignment((m_label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        ApplyFont(m_label, Hwnd());
        SetTextColour(m_label, Hwnd(), WM_CTLCOLORSTATIC);
        m_label->setCursor((state.style & SS_NOTIFY) != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

private:
    QLabel* m_label;
};

// One of the two widgets exists, chosen at construction, and the other pointer stays null;
// SyncContent tells them apart by m_line.
class EditMirror : public ControlMirror {
public:
    EditMirror(View& view, HWND hwnd, bool multiline) : ControlMirror(view, hwnd)
    {
        if (multiline) {
            m_lines = new QPlainTextEdit();
            m_lines->setObjectName(QStringLiteral("edit"));
            m_lines->setFocusPolicy(Qt::NoFocus);
            SetWidget(m_lines);
        } else {
            m_line = new QLineEdit();
            m_line->setObjectName(QStringLiteral("edit"));
            m_line->setFocusPolicy(Qt::NoFocus);
            SetWidget(m_line);
        }
    }

protected:
    void SyncContent(const win32::WindowState& state) override
    {
        const mfc::driver::EditState edit = mfc::driver::Edit(Hwnd());
        const QString text = Qs(edit.text);
        // Read-only and disabled edits ask for their colour with the message for statics, as
        // Windows does.
        const bool grey = edit.readOnly || !state.enabled;
        SetTextColour(Widget(), Hwnd(), grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        ApplyFont(Widget(), Hwnd());
        if (m_line != nullptr) {
            // Setting the text moves the cursor and drops the undo history, so an equal text is
            // left alone.
            if (m_line->text() != text)
                m_line->setText(text);
            m_line->setEchoMode(edit.password ? QLineEdit::Password : QLineEdit::Normal);
            m_line->setReadOnly(edit.readOnly);
            // Without a vertical part QLineEdit centres its text in height, so the top alignment
            // is masked off.
            m_line->setAlignment(AlignmentOf(state.style, ES_CENTER, ES_RIGHT) & Qt::AlignHorizontal_Mask);
            // Positions count UTF-16 units in Qt, characters in the runtime;
            // they agree for the characters of this system's texts.
            if (edit.selStart != edit.selEnd)
                m_line->setSelection(edit.selStart, edit.selEnd - edit.selStart);
            else
                m_line->setCursorPosition(edit.selEnd);
        } else {
            if (m_lines->toPlainText() != text)
                m_lines->setPlainText(text);
            m_lines->setReadOnly(edit.readOnly);
            QTextCursor cursor = m_lines->textCursor();
            // QTextCursor refuses a position past the end, so a start of 12 in a text of 10
            // becomes 10. The first call sets the anchor and the second, with KeepAnchor,
            // stretches the selection to its end.
            cursor.setPosition(std::min<int>(edit.selStart, static_cast<int>(text.size())));
            cursor.setPosition(std::min<int>(edit.selEnd, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
            m_lines->setTextCursor(cursor);
        }
        // The NoFocus policy bars focus by click or Tab only, so the widget takes it here, when
        // the runtime's window has it.
        if (state.focused && !Widget()->hasFocus())
            Widget()->setFocus(Qt::OtherFocusReason);
    }

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

// Shows the whole text in one colour and weight, taken from the single format the runtime reports.
class RichEditMirror : public ControlMirror {
public:
    RichEditMirror(View& view, HWND hwnd) : ControlMirror(view, hwnd)
    {
        m_text = new QTextEdit();
        m_text->setObjectName(QStringLiteral("richedit"));
        m_text->setFocusPolicy(Qt::NoFocus);
        m_text->setAcceptRichText(false);
        SetWidget(m_text);
    }

protected:
    void SyncContent(const win32::WindowState& state) override
    {
        const mfc::driver::RichEditState edit = mfc::driver::RichEdit(Hwnd());
        // The control reads back its line breaks as CR LF.
        QString text = Qs(edit.text);
        // toPlainText gives plain LF. Left as CR LF, a text of several lines would differ at each
        // sync and be set again every time.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (m_text->toPlainText() != text)
            m_text->setPlainText(text);
        m_text->setReadOnly(edit.readOnly);
        QTextCharFormat format;
        // The colour counts only if the mask marks it as valid and the automatic colour is off;
        // otherwise the text is black.
        if ((edit.format.dwMask & CFM_COLOR) != 0 && (edit.format.dwEffects & CFE_AUTOCOLOR) == 0)
            format.setForeground(ColourOf(edit.format.crTextColor));
        else
            format.setForeground(QColor(Qt::black));
        format.setFontWeight((edit.format.dwEffects & CFE_BOLD) != 0 ? QFont::Bold : QFont::Normal);
        // A cursor of its own, so that selecting the whole document to format it does not show as
        // a selection in the widget.
        QTextCursor all(m_text->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(format);
        // Placed after the text is set, because setPlainText sends the cursor back to the start.
        // The clamp uses the length after the line breaks were shortened.
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(std::min<int>(edit.selStart, static_cast<int>(text.size())));
        cursor.setPosition(std::min<int>(edit.selEnd, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
        if (state.focused && !m_text->hasFocus())
            m_text->setFocus(Qt::OtherFocusReason);
    }

private:
    QTextEdit* m_text;
};

}  // namespace

std::unique_ptr<ControlMirror> MakeStaticMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<StaticMirror>(view, hwnd);
}

std::unique_ptr<ControlMirror> MakeEditMirror(View& view, HWND hwnd, const win32::WindowState& state)
{
    // The style is read once: a window that changes ES_MULTILINE later keeps the kind of widget it
    // was given.
    return std::make_unique<EditMirror>(view, hwnd, (state.style & ES_MULTILINE) != 0);
}

std::unique_ptr<ControlMirror> MakeRichEditMirror(View& view, HWND hwnd, const win32::WindowState&)
{
    return std::make_unique<RichEditMirror>(view, hwnd);
}

}  // namespace view
