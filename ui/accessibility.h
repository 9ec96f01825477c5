// What assistive technology is told of the program's windows beyond what
// Qt tells it: what each window is, buttons pressed as the player presses
// them, changes the player did not move the focus to, and nothing of what
// the player cannot see.
#pragma once

#include <QWidget>

namespace ui {

class Button;

// Makes the program's own accessible interfaces those Qt hands out: its
// windows are a frame and modal dialogs (Qt reads a plain top-level widget
// as a "filler"), its buttons press as soon as the request is answered, not
// under a modal window (Qt's own would press with an animated click, late,
// and under a modal window too), and a closed window is not listed. Once
// is enough; again does nothing.
void installaccessibility();

// Makes `window` one of the program's windows to assistive technology: its
// frame if it has no owner, else a modal dialog.
void framewindow(QWidget& window);

// Takes a closed window out of the program's windows as assistive
// technology lists them, at once, though the window lingers hidden a
// while longer (keys on their way to it go on to the window that has the
// keyboard now).
void withdraw(QWidget& window);

// Marks a window as under a modal one, or no longer: assistive technology
// hears nothing of its focus moving meanwhile. An access key gives its
// button the focus as the button opens a dialog; a screen reader that
// takes in events by kind, not in order (Orca 48 puts window events
// first), would hear the owner's focus after the dialog's activation and
// take it for the player's return to the owner, then present the dialog
// again.
void cover(QWidget& window, bool covered);

// What a dialog says, as one line a screen reader reads out with the
// dialog as it opens, and shows on the braille line: a line that takes no
// room, first in reading order; once for each dialog. Screen readers read
// a dialog's loose lines of three words or more (Orca 43 and 48 alike), so
// this holds the lines of fewer, which the reader would skip. Not a
// description: Orca 48 reads a dialog's description twice.
void summarize(QWidget& dialog, const QStringList& lines);

// A dialog's controls in the order the eye reads them: line by line from
// the top, left to right within a line, whatever the order of its table
// (the lost dialog lists its answer digits right to left). Controls whose
// middles are level share a line. Qt reads children in stacking order.
void readingorder(QWidget& window);

// Speaks a change away from the focus, such as the result of a guess. A
// screen reader speaks a changed label only where the focus is. Where Qt
// can announce (6.8 on), this announces; before that, it is a notification
// that appears anew with each text (quirks/noannouncements.h). It takes no
// room and no input, and is seen by nobody.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);
    void say(const QString& text);
    // Between the two, what is to be said waits: a press gives its button
    // the focus after the click, and what the click changed is said after
    // the button's name, as a screen reader speaks a focus move at once
    // and would cut the words short.
    void hold();
    void release();

    // Presses `button` as its access key or an assistive technology does,
    // what the press changed said after the button's name (see hold()).
    static void press(Button& button, Qt::FocusReason reason);

private:
    void speak(const QString& text);
    bool holding_ = false;
    QStringList held_;
};

// Keeps a control that lies wholly out of sight (clipped by its parent)
// from assistive technology: no name, text or description, not showing,
// and none of its events, so that a screen reader learns nothing of it that
// the eye could not. It keeps its place in the focus order. Call before
// the control is first shown.
void conceal(QWidget* control);

// Marks a label that draws a face in characters, "( ^ ^ ; )": a picture to
// assistive technology, named by its text, not a line to read out. A
// screen reader reads a dialog's loose lines in place of its description,
// and a face would take the place of what the dialog says.
void depict(QWidget* label);

// Makes a box of lines (the history) a read-only text to assistive
// technology, named by the caption of the frame round it (or a word that
// it is empty), the frame itself then only layout: one line for each
// filled line, in order, and a caret on one of them, which a screen reader
// speaks and shows on the braille line as the box takes the focus. Up and
// Down move the caret from line to line, Page Up and Page Down to the
// first and last, as in any read-only text; the eye sees nothing move. Qt
// reads a plain frame as a window, of which a screen reader says only the
// name.
void group(QWidget* box);

} // namespace ui
