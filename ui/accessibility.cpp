#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace ui {

namespace {

constexpr const char* concealedproperty = "tarvikConcealed";
constexpr const char* pictureproperty = "tarvikPicture";

bool concealed(const QObject* object) {
    return object && object->property(concealedproperty).toBool();
}

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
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

QAccessibleInterface* factory(const QString& classname, QObject* object) {
    if (classname == QLatin1String(Announcer::staticMetaObject.className()))
        return new AnnouncerAccessible(static_cast<QWidget*>(object));
    if (concealed(object) && object->isWidgetType())
        return new ConcealedAccessible(static_cast<QWidget*>(object));
    if (object && object->property(pictureproperty).toBool() && object->isWidgetType())
        return new PictureAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void installfactory() {
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

QAccessible::UpdateHandler nextupdates = nullptr;

// Qt hands every change to the platform's bridge through one handler; a
// concealed control's never get there (a text field's changes carry its
// text, whether or not it is asked for). Qt's own delivery is what runs
// when no handler is installed, so the others go on to it that way.
void filterupdates(QAccessibleEvent* event) {
    if (concealed(event->object()))
        return;
    if (nextupdates) {
        nextupdates(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterupdates);
}

} // namespace

Announcer::Announcer(QWidget* window)
    : QWidget(window) {
    installfactory();
    setObjectName(QStringLiteral("announcer"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::say(const QString& text) {
    if (text.isEmpty())
        return;
    // Appearing is what is spoken, so it disappears first.
    hide();
    setAccessibleName(text);
    show();
}

// Drops the interface Qt may have made for `control` before its property
// was set, so that the next one asked for is the factory's.
template <class Ours> void renew(QWidget* control) {
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(control);
    if (told && !dynamic_cast<Ours*>(told))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

void depict(QWidget* label) {
    installfactory();
    label->setProperty(pictureproperty, true);
    renew<PictureAccessible>(label);
}

void conceal(QWidget* control) {
    installfactory();
    static const bool filtering =
        (nextupdates = QAccessible::installUpdateHandler(filterupdates), true);
    Q_UNUSED(filtering);
    control->setProperty(concealedproperty, true);
    // A control may already have told Qt of itself as it was made (a text
    // field its first text).
    renew<ConcealedAccessible>(control);
}

} // namespace ui
