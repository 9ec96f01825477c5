// A window built from a layout table in twips, and the services every
// window of the program relies on: its tag, modal opening, unloading, key
// preview, a cancel button and focus order by tab index.
#pragma once

#include "ui/scale.h"

#include <QWidget>

#include <array>
#include <functional>
#include <span>

class QAbstractButton;
class QLabel;

namespace ui {

enum class Kind { label, button, frame, picturebox, picture, textfield };

// Style bits of a control.
enum Style : unsigned {
    plain = 0,
    border = 1 << 0,      // single-line border
    centred = 1 << 1,     // text centred
    italic = 1 << 2,      // italic face
    cancel = 1 << 3,      // clicked by Esc while the window is active
    mincho = 1 << 4,      // the serif face instead of the sans
    windowback = 1 << 5,  // filled with the system's window-background colour
    transparent = 1 << 6, // a label that shows its parent through; others are opaque
    outofsight = 1 << 7,  // clipped out of sight: nothing of it reaches assistive technology
    emoticon = 1 << 8,    // a face drawn in characters: a picture to assistive technology
};

struct Control {
    Kind kind;
    QString name;
    QString parent; // empty: the window itself
    int x, y, w, h; // twips, relative to the parent's top-left corner
    QString caption;
    qreal points; // 0: the window's default font
    unsigned style;
    int tab; // focus order; -1 for controls that never take the focus
};

enum class WindowStyle {
    main, // resizable by nobody, minimizable, in the taskbar
    tool, // small title bar with a close box, owned by another window
};

struct WindowLayout {
    const char* name;
    const char* title;
    int x, y, w, h; // client area on the screen, twips
    WindowStyle style;
};

// "btn" and 7 give "btn(7)", the name of element 7 of a control array.
QString indexed(const char* array, int index);

// Not a QDialog, though most are dialogs: a QDialog takes Esc itself and
// rejects, where Esc here must click the cancel button so that its own
// handler runs; and its exec() is Qt's modality, where ours must pass on
// keys the window system still sends to the window underneath.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const WindowLayout& window, std::span<const Control> controls, Form* owner = nullptr);

    // Text any window may leave here for another to read.
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    const Scale& scale() const { return scale_; }

    // A control of this window by name; not one of a dialog it owns, which
    // is a child of this window too and may use the same names.
    template <class W = QWidget> W* control(const QString& name) const {
        for (W* w : findChildren<W*>(name, Qt::FindChildrenRecursively))
            if (w->window() == this)
                return w;
        return nullptr;
    }
    template <class W, std::size_t N> std::array<W*, N> array(const char* name) const {
        std::array<W*, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            out[i] = control<W>(indexed(name, static_cast<int>(i)));
        return out;
    }

    // Shows the window modal to the whole program and returns once it has
    // been unloaded, with the keyboard handed back to its owner.
    void showModal();
    // Deletes a window that has been unloaded, once the window system can
    // have no more input on its way to it.
    void retire();
    // Calls `handler` with every character typed while any control of this
    // window has the focus, before that control sees it. The character is
    // not consumed.
    void setKeyPreview(std::function<void(char16_t)> handler);

    // The window that opened this one, or none for the program's main window.
    Form* owner() const { return owner_; }
    ~Form() override;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(const Control& c);
    bool accesskey(const QKeyEvent& event);

    Form* owner_;
    Scale scale_;
    QString tag_;
    QAbstractButton* cancel_ = nullptr;
    std::function<void(char16_t)> keypreview_;
};

// Sets a label's text, condensing its face just enough for the text to fit
// the label's width where the face that stands in for the layout's is wider
// than the one the layout was made for.
void fittext(QLabel* label, const QString& text);

// Ends the program at once from inside any handler, with `status`: every
// event loop is left, and from then on no window takes input or opens.
void endprogram(int status);
// Whether the program is ending.
bool ending();
// The modal window on top, if one is open.
Form* modalwindow();
// Whether `widget` may not act now: a modal window other than its own is
// open, or the program is ending. This covers what an assistive technology
// asks of a control.
// Mouse and keys for a window under a modal one never reach it: keys go on
// to the modal window, which is where the player is typing, whichever
// window the window system still sends them to.
bool blocked(const QWidget* widget);
// Replaces what endprogram does (tests use it to see that the program
// would end); returns the previous behaviour.
std::function<void(int)> setprogramend(std::function<void(int)> end);

} // namespace ui
