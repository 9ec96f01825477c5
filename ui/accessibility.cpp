#include "ui/accessibility.h"

#include "ui/button.h"
#include "ui/keys.h"
#include "ui/quirks/activationtoldtwice.h"
#include "ui/quirks/namelesswindow.h"
#include "ui/quirks/noannouncements.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

constexpr const char* concealedproperty = "tarvikConcealed";
constexpr const char* pictureproperty = "tarvikPicture";
constexpr const char* windowproperty = "tarvikWindow";
constexpr const char* groupproperty = "tarvikGroup";
constexpr const char* hollowproperty = "tarvikHollow";
constexpr const char* withdrawnproperty = "tarvikWithdrawn";
constexpr const char* coveredproperty = "tarvikCovered";
constexpr const char* summaryproperty = "tarvikSummary";

bool concealed(const QObject* object) {
    return object && object->property(concealedproperty).toBool();
}

constexpr const char* caretproperty = "tarvikCaretLine";

// A box's filled lines, in order.
QStringList lines(const QWidget* box) {
    QStringList out;
    for (const QLabel* line : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!line->text().isEmpty())
            out << line->text();
    return out;
}

// The line a box's caret is on, kept within the lines it has.
int caretline(const QWidget* box) {
    return std::clamp(box->property(caretproperty).toInt(), 0,
                      std::max(int(lines(box).size()) - 1, 0));
}
void setcaretline(QWidget* box, int line) {
    box->setProperty(caretproperty, line);
}

// Owned windows are the program's modal dialogs; the one without an owner
// is its frame.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window)
        : QAccessibleWidget(window,
                            window->parentWidget() ? QAccessible::Dialog : QAccessible::Window) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->parentWidget() != nullptr;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Name ? quirks::namelesswindow::name(*widget(), text) : text;
    }
};

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(Button* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            Announcer::press(*button(), Qt::OtherFocusReason);
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || !button()->accesskey())
            return {};
        return {QKeySequence(Qt::ALT | Qt::Key(button()->accesskey()))
                    .toString(QKeySequence::NativeText)};
    }

private:
    Button* button() const { return static_cast<Button*>(widget()); }
};

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
};

class SummaryAccessible : public QAccessibleWidget {
public:
    explicit SummaryAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->property(summaryproperty).toString()
                                      : QAccessibleWidget::text(t);
    }
};

class ConcealedAccessible : public QAccessibleWidget {
public:
    explicit ConcealedAccessible(QWidget* widget)
        : QAccessibleWidget(widget, qobject_cast<QLineEdit*>(widget) ? QAccessible::EditableText
                                                                     : QAccessible::StaticText) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.offscreen = true;
        return s;
    }
};

class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            if (auto* label = qobject_cast<QLabel*>(widget()))
                return label->text();
        return QAccessibleWidget::text(t);
    }
};

// The history box as assistive technology reads it: a read-only text of
// its filled lines in order, each ending in a new line (a screen reader
// takes a line's last character for its line break), with a caret on one
// of them.
class LinesAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LinesAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const QString text = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !lines(widget()).isEmpty())
            return text;
        //: What a screen reader says of the history box before any guess.
        return QCoreApplication::translate("ui::group", "%1, empty").arg(text);
    }

    QString text(int start, int end) const override { return all().mid(start, end - start); }
    int characterCount() const override { return int(all().size()); }
    int cursorPosition() const override { return startof(caretline(widget())); }
    void setCursorPosition(int position) override {
        const QString text = all();
        setcaretline(
            widget(),
            int(text.left(std::clamp(position, 0, int(text.size()))).count(QLatin1Char('\n'))));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        const QString text = all();
        offset = std::clamp(offset, 0, int(text.size()));
        *start = offset == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
        const int newline = int(text.indexOf(QLatin1Char('\n'), *start));
        *end = newline < 0 ? int(text.size()) : newline + 1;
        return text.mid(*start, *end - *start);
    }
    // Nothing to select, and no place on the screen for a character.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run of no attributes: the text is all alike.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString all() const {
        QString text;
        for (const QString& line : lines(widget()))
            text += line + QLatin1Char('\n');
        return text;
    }
    int startof(int line) const {
        int offset = 0;
        const QStringList all = lines(widget());
        for (int k = 0; k < line && k < all.size(); ++k)
            offset += int(all[k].size()) + 1;
        return offset;
    }
};

// The frame round a group, which gives the group its caption: a screen
// reader would present it too, caption, lines and all, as the focus comes
// into it. Without a name it is only layout.
class HollowAccessible : public QAccessibleWidget {
public:
    explicit HollowAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
    }
};

// The program as assistive technology sees it: its windows but those
// withdrawn, which Qt would list for as long as they exist.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> all = windows();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(windows().indexOf(child));
    }

private:
    // As Qt lists them: the top-level windows but pop-ups (Qt 6 has no
    // desktop windows, which Qt 5 left out too).
    static QList<QAccessibleInterface*> windows() {
        QList<QAccessibleInterface*> out;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Popup)
                continue;
            QAccessibleInterface* root = w->accessibleRoot();
            if (root && root->object() && !root->object()->property(withdrawnproperty).toBool())
                out.append(root);
        }
        return out;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object == qApp)
        return new ApplicationAccessible;
    if (auto* button = qobject_cast<Button*>(object))
        return new ButtonAccessible(button);
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AnnouncerAccessible(announcer);
    if (!object || !object->isWidgetType())
        return nullptr;
    if (concealed(object))
        return new ConcealedAccessible(static_cast<QWidget*>(object));
    if (object->property(summaryproperty).isValid())
        return new SummaryAccessible(static_cast<QWidget*>(object));
    if (object->property(windowproperty).toBool())
        return new WindowAccessible(static_cast<QWidget*>(object));
    if (object->property(pictureproperty).toBool())
        return new PictureAccessible(static_cast<QWidget*>(object));
    if (object->property(groupproperty).toBool())
        return new LinesAccessible(static_cast<QWidget*>(object));
    if (object->property(hollowproperty).toBool())
        return new HollowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

QAccessible::UpdateHandler nextupdates = nullptr;

bool covered(const QObject* object) {
    return object && object->isWidgetType() &&
           static_cast<const QWidget*>(object)->window()->property(coveredproperty).toBool();
}

bool focusmove(QAccessibleEvent* event) {
    return event->type() == QAccessible::Focus ||
           (event->type() == QAccessible::StateChanged &&
            static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().focused);
}

// Qt hands every change to the platform's bridge through one handler; a
// concealed control's never get there (a text field's changes carry its
// text, whether or not it is asked for), nor a covered window's focus
// moves. Qt's own delivery is what runs when no handler is installed, so
// the others go on to it that way.
void filterupdates(QAccessibleEvent* event) {
    if (concealed(event->object()) || quirks::activationtoldtwice::secondword(*event) ||
        (focusmove(event) && covered(event->object())))
        return;
    if (nextupdates) {
        nextupdates(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterupdates);
}

// Drops the interface Qt may have made for `control` before its property
// was set, so that the next one asked for is the factory's.
template <class Ours> void renew(QObject* control) {
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
    if (told && !dynamic_cast<Ours*>(told))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

// Marks `object` with `property` for the factory, and drops what Qt may
// have made for it already.
template <class Ours> void mark(QObject* object, const char* property) {
    installaccessibility();
    object->setProperty(property, true);
    renew<Ours>(object);
}

} // namespace

void installaccessibility() {
    // Qt may have made the program's own interface before there was a
    // factory.
    static const bool installed =
        (QAccessible::installFactory(factory), renew<ApplicationAccessible>(qApp),
         nextupdates = QAccessible::installUpdateHandler(filterupdates), true);
    Q_UNUSED(installed);
}

void framewindow(QWidget& window) {
    mark<WindowAccessible>(&window, windowproperty);
}

void withdraw(QWidget& window) {
    window.setProperty(withdrawnproperty, true);
}

void cover(QWidget& window, bool covered) {
    installaccessibility();
    window.setProperty(coveredproperty, covered);
}

void summarize(QWidget& dialog, const QStringList& lines) {
    installaccessibility();
    auto* line = new QWidget(&dialog);
    line->setObjectName(QStringLiteral("summary"));
    line->setGeometry(0, 0, 0, 0);
    line->setFocusPolicy(Qt::NoFocus);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    QStringList said = lines;
    said.removeAll(QString());
    line->setProperty(summaryproperty, said.join(QStringLiteral(". ")));
    renew<SummaryAccessible>(line);
    line->lower();
}

Announcer::Announcer(QWidget* window)
    : QWidget(window) {
    installaccessibility();
    setObjectName(QStringLiteral("announcer"));
    setGeometry(0, 0, 0, 0);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    quirks::noannouncements::prepare(*this);
#endif
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::say(const QString& text) {
    if (text.isEmpty())
        return;
    if (holding_)
        held_ << text;
    else
        speak(text);
}

void Announcer::hold() {
    holding_ = true;
}

void Announcer::release() {
    holding_ = false;
    for (const QString& text : std::exchange(held_, {}))
        speak(text);
}

void Announcer::press(Button& button, Qt::FocusReason reason) {
    auto* announcer = button.window()->findChild<Announcer*>();
    if (announcer)
        announcer->hold();
    button.press(reason);
    if (announcer)
        announcer->release();
}

void Announcer::speak(const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 carries an announcement to the screen reader as what it is,
    // which Orca 48 speaks as it stands; it no longer speaks a
    // notification that appears.
    QAccessibleAnnouncementEvent event(window(), text);
    QAccessible::updateAccessibility(&event);
#else
    quirks::noannouncements::appear(*this, text);
#endif
}

void readingorder(QWidget& window) {
    QList<QWidget*> children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        const int ay = a->geometry().center().y(), by = b->geometry().center().y();
        return ay != by ? ay < by : a->x() < b->x();
    });
    for (QWidget* w : children)
        w->raise();
}

void depict(QWidget* label) {
    mark<PictureAccessible>(label, pictureproperty);
}

namespace {

// Up and Down move a box's caret a line, Page Up and Page Down (Ctrl+Home
// and Ctrl+End too) to its first and last, as in a text; the caret is
// assistive technology's alone, and the eye sees nothing move.
class CaretKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* box = static_cast<QWidget*>(watched);
        const int last = std::max(int(lines(box).size()) - 1, 0);
        int line = caretline(box);
        switch (keyact(*static_cast<QKeyEvent*>(event))) {
        case KeyAct::lineup:
            line = std::max(line - 1, 0);
            break;
        case KeyAct::linedown:
            line = std::min(line + 1, last);
            break;
        case KeyAct::firstline:
            line = 0;
            break;
        case KeyAct::lastline:
            line = last;
            break;
        default:
            return false;
        }
        setcaretline(box, line);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QAccessibleTextCursorEvent moved(box, iface->textInterface()->cursorPosition());
        QAccessible::updateAccessibility(&moved);
        return true;
    }
};

} // namespace

void group(QWidget* box) {
    mark<LinesAccessible>(box, groupproperty);
    box->installEventFilter(new CaretKeys(box));
    if (auto* frame = qobject_cast<QGroupBox*>(box->parentWidget()))
        mark<HollowAccessible>(frame, hollowproperty);
}

void conceal(QWidget* control) {
    installaccessibility();
    // A control may already have told Qt of itself as it was made (a text
    // field its first text).
    mark<ConcealedAccessible>(control, concealedproperty);
}

} // namespace ui
