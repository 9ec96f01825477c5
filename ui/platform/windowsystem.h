// What only the window system can be told or asked: its own idea of the
// focus, window properties Qt has no way to set, and when to ask for the
// keyboard. Where a window system has none of these (Wayland, offscreen),
// they do nothing and answer as if nothing were amiss.
#pragma once

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace ui::platform {

// Whether the window system has the input focus on `window`.
bool hasfocus(const QWidget& window);

// Tells the window manager a window is a modal dialog of its owner: kept
// above it (modal), and out of the taskbar and the pager, which a utility
// window alone does not tell every window manager (IceWM lists them). Call
// before the window is first shown.
void modaldialog(QWidget& window);

// Shows no title at all. Qt puts the program's name in place of an empty
// title; this keeps it empty until the title is set again. False where the
// window system cannot.
bool notitle(QWidget& window);

// Asks for the keyboard for `window`. On X11 a window manager may give a
// new window no focus, or none may run; a Wayland compositor hands the
// focus out itself (a new window, the owner of a closed one), and Qt's
// request there would only ask the compositor for a token it never uses.
void requestkeyboard(QWidget& window);

// Qt's Wayland client asks the compositor to activate the window with the
// focus each time the focus moves inside the program (a button's access
// key, a window made active). The compositor hands the focus out itself,
// so those requests give nothing; and where windows come and go quickly
// (a dialog opened and closed by keys typed in a burst), one made for a
// window on its way out crashes Qt 6.4. Stops them; call once the
// application exists.
void nofocusrequests();

// Hides a window the program has closed. Qt 6.4's Wayland client answers
// a window's frame callbacks on a thread of their own and frees a hidden
// window's callback on the main thread, and the two can free the same
// one: the program aborts (libwayland: a proxy released twice). A dialog
// closed by a key typed as it was first drawn did that. On Wayland the
// window goes once Qt has nothing outstanding from the compositor for it
// (or after a moment, should the compositor not draw it at all); elsewhere
// at once. hideslater() says whether a closed window is to be hidden here
// rather than as Qt closes it.
bool hideslater();
void hideclosed(QWidget& window);

// Calls `end` once the windows, which the program is about to destroy, are
// safe to destroy: on Wayland once each is hidden as above (a window
// destroyed with a frame callback outstanding crashed the program as it
// ended); elsewhere at once.
void hidebeforeend(const std::vector<QWidget*>& windows, std::function<void()> end);

// Takes the keyboard for `window` whoever manages the windows now, or
// none: for after the window manager changed (below).
void takekeyboard(QWidget& window);

// Calls `changed`, from the event loop, each time a window manager takes
// the program's windows in or lets them go: one started, replaced by
// another, or gone (it exited or was killed). Until `owner` goes.
void watchwindowmanager(QObject& owner, std::function<void()> changed);

} // namespace ui::platform
