#include "ui/keys.h"

#include "ui/platform/windowsystem.h"

#include <QKeyEvent>
#include <QtGui/private/qkeymapper_p.h>

namespace ui {

namespace {

// Qt 6.4 gives the keys as numbers, later versions as key combinations.
[[maybe_unused]] int combined(int key) {
    return key;
}
[[maybe_unused]] int combined(QKeyCombination key) {
    return key.toCombined();
}

bool isaccessletter(int key) {
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

// A letter, or a vowel sign, of a script other than Latin: a key whose
// place on a US keyboard may stand in for it.
bool isforeign(int key) {
    if (key <= 0xff || key > 0x10ffff)
        return false;
    const auto c = static_cast<char32_t>(key);
    return (QChar::isLetter(c) || QChar::isMark(c)) && QChar::script(c) != QChar::Script_Latin;
}

} // namespace

QString typedtext(const QKeyEvent& event) {
    const auto mods = event.modifiers();
    const int key = event.key();
    if (mods & Qt::AltModifier)
        return {};
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        break;
    }
    if (mods & Qt::ControlModifier) {
        // Not every platform puts the control character in the text, so it
        // is derived from the key; Ctrl with anything else types nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(key - Qt::Key_A + 1));
        return {};
    }
    return event.text();
}

int accessletter(const QList<int>& candidates, int place) {
    bool latinlayout = false;
    for (int candidate : candidates) {
        const int key = candidate & ~Qt::KeyboardModifierMask;
        if (isaccessletter(key))
            return key;
        // A Latin layout has something else on this key (AZERTY's comma,
        // Dvorak's full stop): it stands for that, and for no letter.
        latinlayout = latinlayout || (key > 0 && key <= 0xff);
    }
    return latinlayout ? 0 : place;
}

int accessletter(const QKeyEvent& event, const platform::WindowSystem& windows) {
    // Qt's shortcut matching asks its platform the same: the key itself,
    // then what else it may stand for (Qt 6.4 wants the event non-const,
    // and reads it only).
    QList<int> candidates{event.keyCombination().toCombined()};
    for (auto key : QKeyMapper::possibleKeys(const_cast<QKeyEvent*>(&event)))
        candidates << combined(key);
    const int place = isforeign(event.key()) ? windows.usletterat(event.nativeScanCode()) : 0;
    return accessletter(candidates, place);
}

KeyAct keyact(const QKeyEvent& event) {
    const auto mods = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (mods & ~Qt::KeypadModifier) == Qt::NoModifier ? KeyAct::press : KeyAct::none;
    case Qt::Key_Escape:
        return mods == Qt::NoModifier ? KeyAct::cancel : KeyAct::none;
    case Qt::Key_Up:
        return KeyAct::lineup;
    case Qt::Key_Down:
        return KeyAct::linedown;
    case Qt::Key_PageUp:
        return KeyAct::firstline;
    case Qt::Key_PageDown:
        return KeyAct::lastline;
    case Qt::Key_Home:
        return mods & Qt::ControlModifier ? KeyAct::firstline : KeyAct::none;
    case Qt::Key_End:
        return mods & Qt::ControlModifier ? KeyAct::lastline : KeyAct::none;
    default:
        return KeyAct::none;
    }
}

KeyMove interpretkey(const QKeyEvent& event, const platform::WindowSystem& windows) {
    if ((event.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && event.key())
        if (const int letter = accessletter(event, windows))
            return {.access = letter, .typed = {}};
    return {.access = 0, .typed = typedtext(event)};
}

} // namespace ui
