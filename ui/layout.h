// A window's layout as a table: each control's kind, name, parent, place
// and size in twips, caption, font and tab index, and the window's own
// place and title. The tables of the windows read like these structures.
#pragma once

#include <QFlags>
#include <QString>

class QWidget;

namespace ui {

class Scale;

enum class Kind { label, button, frame, picturebox, picture, textfield };

enum class Style : unsigned {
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
Q_DECLARE_FLAGS(Styles, Style)

struct Control {
    Kind kind;
    QString name;
    QString parent; // empty: the window itself
    int x, y, w, h; // twips, relative to the parent's top-left corner
    QString caption;
    qreal points; // 0: the window's default font
    Styles style;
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

// Makes the control of a table row under `parent`, named, placed and sized
// at `scale`, with its caption, font and focus policy.
QWidget* build(const Control& c, QWidget* parent, const Scale& scale);

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::Styles)
