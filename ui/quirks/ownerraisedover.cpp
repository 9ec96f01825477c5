/*
 * Puts a watched dialog back above its owner when the X server reports it covered. Watching a
 * dialog asks the server for visibility events on its X window and files the dialog under that
 * window's id. The event filter looks up the id each such event carries, then compares the
 * stacking of dialog and owner, which waits on replies from the server, so it is done only while
 * both are visible.
 */
#include "ui/quirks/ownerraisedover.h"

#include "ui/platform/xcb.h"

#include <QApplication>

#include <cstdlib>

namespace ui::quirks {

namespace {

// The top-level window `w` is in: a window manager's frame, or the window
// itself where none runs.
xcb_window_t toplevel(xcb_connection_t* c, xcb_window_t w) {
    // Climbs from parent to parent until the next one up is the root, since a frame may hold the
    // window several levels down.
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return w;
        const xcb_window_t parent = tree->parent;
        const bool top = parent == tree->root || parent == XCB_NONE;
        std::free(tree);
        if (top)
            return w;
        w = parent;
    }
}

// Whether window `a` is stacked above window `b`, frames and all.
bool above(xcb_connection_t* c, xcb_window_t a, xcb_window_t b) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return false;
    const xcb_window_t ta = toplevel(c, a);
    const xcb_window_t tb = toplevel(c, b);
    int ia = -1;
    int ib = -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        ia = children[i] == ta ? i : ia;
        ib = children[i] == tb ? i : ib;
    }
    std::free(tree);
    // The server lists children from the bottom up, so a higher index is nearer the top: ia = 4
    // and ib = 2 give true. A missing `b` leaves ib at -1, which any `a` found would beat, hence
    // the second test.
    return ia > ib && ib >= 0;
}

} // namespace

OwnerRaisedOver::OwnerRaisedOver(xcb_connection_t* c, std::function<void(QWidget&)> takekeyboard)
    : c_(c)
    , takekeyboard_(std::move(takekeyboard)) {
    qGuiApp->installNativeEventFilter(this);
}

OwnerRaisedOver::~OwnerRaisedOver() {
    qGuiApp->removeNativeEventFilter(this);
}

void OwnerRaisedOver::watch(QWidget& dialog) {
    const xcb_window_t id = platform::xcb::xid(dialog);
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
    if (!reply)
        return;
    // Added to what Qt asks of the window, which it sets once as it makes it.
    const std::uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(reply);
    xcb_change_window_attributes(c_, id, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests; unflushed, this one could reach the server too late to report the
    // first covering.
    xcb_flush(c_);
    std::erase_if(dialogs_, [](const auto& d) { return d.second.isNull(); });
    dialogs_[id] = &dialog;
}

bool OwnerRaisedOver::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (dialogs_.empty() || type != "xcb_generic_event_t")
        return false;
    constexpr std::uint8_t sentbyclient = 0x80;
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    // An event sent by a client has the top bit set: 0x8f is masked to 0x0f, the visibility event.
    if ((event->response_type & ~sentbyclient) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    const auto d = dialogs_.find(notify->window);
    if (d == dialogs_.end() || !d->second || notify->state == XCB_VISIBILITY_UNOBSCURED)
        return false;
    QWidget* dialog = d->second;
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // Any window may have covered the dialog; only its owner is answered.
    if (dialog->isVisible() && owner && owner->isVisible() &&
        above(c_, platform::xcb::xid(*owner), notify->window)) {
        dialog->raise();
        if (QApplication::activeWindow() != dialog)
            takekeyboard_(*dialog);
    }
    return false;
}

} // namespace ui::quirks
