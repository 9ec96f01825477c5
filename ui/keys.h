#pragma once

#include <QList>
#include <QString>

class QKeyEvent;

namespace ui {

namespace platform {
class WindowSystem;
}

// What each key does in the program's windows, in one place. A key typed
// at a window is read once, here: an access key presses its button and
// does nothing else; any other key types its characters, which the board
// reads for its digits, and then the control with the focus, or the
// window, acts on it:
//
//   key                    act          where
//   Alt+letter             (access)     the window's button with that letter
//   0 to 9, any text       (typed)      the board takes the digits
//   Enter                  press        the button with the focus, once held
//   Space                  Qt's press   the button with the focus
//   Esc                    cancel       a dialog: its OK
//   Tab, Shift+Tab         Qt's         the next or the previous control
//   Up, Down               lineup...    the history box: the line before, after
//   Page Up, Ctrl+Home     firstline    the history box: the first line
//   Page Down, Ctrl+End    lastline     the history box: the last line
//
// Everything else does nothing but type its code into the board's hidden
// debug field.
// What the window does first: press an access key's button, or take the
// characters typed.
struct KeyMove {
    int access = 0; // the access key's letter (Qt::Key_A...), or 0
    QString typed;
};
KeyMove interpretkey(const QKeyEvent& event, const platform::WindowSystem& windows);
// What the control with the focus, or the window, does with the key then.
enum class KeyAct { none, press, cancel, lineup, linedown, firstline, lastline };
KeyAct keyact(const QKeyEvent& event);

// The characters a key press types, as UTF-16 units, in the sense of a
// window's character event: printable text, Space, Enter (13), Backspace (8),
// Esc (27) and Ctrl+letter (1 to 26). Tab only moves the focus, Alt+letter
// is an access key, and arrow, function and modifier keys type nothing.
QString typedtext(const QKeyEvent& event);

// The letter an access key typed as `event` stands for (Qt::Key_A to
// Qt::Key_Z, Qt::Key_0 to Qt::Key_9), or 0. A player whose layout has no
// Latin letters still reaches "&Delete" by Alt and the D key, as in any Qt
// program: the letter the key types; else the Latin one that another layout
// of the keyboard has on that key, as Qt's own mnemonics look it up; else,
// for a letter or vowel sign of another script with no Latin layout beside
// it, the letter `windows` says is at that key's place on a US keyboard,
// which is printed beside the others on such keyboards.
int accessletter(const QKeyEvent& event, const platform::WindowSystem& windows);
// The same from what a key stands for: `candidates`, Qt's keys with
// modifiers, best first; `place`, the letter at the key's place where that
// may stand in, or 0, taken only if no candidate is from a Latin layout.
int accessletter(const QList<int>& candidates, int place);

} // namespace ui
