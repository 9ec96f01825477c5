// A window built from its layout table, and the services every window of
// the program relies on: its tag, modal opening, unloading, key preview, a
// cancel button and focus order by tab index.
#pragma once

#include "ui/layout.h"
#include "ui/scale.h"
#include "ui/session.h"

#include <QWidget>

#include <array>
#include <functional>
#include <span>

class QAbstractButton;

namespace ui {

// A window's class adds no meta-object of its own (no Q_OBJECT): Qt keeps
// an accessible interface by object and meta-object (6.4 and 6.8 alike),
// so an interface made as Form's constructor runs, for a change it tells
// of, would stay Form's while one asked for later, once the window is
// whole, would be another: two objects to a screen reader for one window,
// told of the first and finding the window under the second.
//
// Not a QDialog, though most are dialogs: a QDialog takes Esc itself and
// rejects, where Esc here must click the cancel button so that its own
// handler runs; and its exec() is Qt's modality, where ours must pass on
// keys the window system still sends to the window underneath.
class Form : public QWidget, private KeyTarget {
    Q_OBJECT
public:
    // The program's main window, in `session`.
    Form(Session& session, const WindowLayout& window, std::span<const Control> controls);
    // A window `owner` opens, in its session.
    Form(Form& owner, const WindowLayout& window, std::span<const Control> controls);
    ~Form() override;

    // Text any window may leave here for another to read.
    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    const Scale& scale() const { return scale_; }
    Session& session() const { return session_; }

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

    // Shows the window modal to the whole program, until it is unloaded and
    // the keyboard handed back to its owner.
    void showModal();
    // Closes the window as the program's own act, at once (Session::unload).
    void unload() { session_.unload(*this); }
    // Deletes the window once it has been unloaded and has gone for good
    // (the session says when).
    void retire() { session_.retire(this); }
    // Calls `handler` with every character typed while any control of this
    // window has the focus, before that control sees it, until a window
    // opens over it. The character is not consumed.
    void setKeyPreview(std::function<void(char16_t)> handler);

    // The window that opened this one, or none for the program's main window.
    Form* owner() const { return owner_; }

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Form(Session& session, Form* owner, const WindowLayout& window,
         std::span<const Control> controls);
    bool takekey(const QKeyEvent& key) override;
    // Presses this window's button with the access key `letter`, if any.
    bool pressaccess(int letter);

    Session& session_;
    Form* owner_;
    Scale scale_;
    QString tag_;
    QAbstractButton* cancel_ = nullptr;
    std::function<void(char16_t)> keypreview_;
};

// The modal window of `session` on top, if one is open.
Form* modalwindow(const Session& session);

// For tests: what every modal window of `session` answers as it opens
// (none: the player answers).
void answermodals(Session& session, std::function<void(Form&)> answer);

} // namespace ui
