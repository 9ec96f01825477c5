// The freedesktop portal's "color-scheme": 1 prefers dark, 2 light, 0 (or
// anything else) nothing. GNOME sets it from its dark style, KDE from its
// colour scheme; Qt 6.11's own GNOME theme reads it, 6.4's and 6.8's do not.
#include "ui/platform/appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace ui::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorscheme = QStringLiteral("color-scheme");

// How long the start waits for the portal's answer, so that the windows
// come up in the right colours: a running portal answers in a millisecond,
// and one the bus is still starting answers later, when the windows change.
constexpr int startwaitms = 500;

Scheme schemeof(QVariant value) {
    // Read's answer is the setting in a variant of its own; ReadOne's and
    // SettingChanged's, the setting alone.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint setting = value.toUInt(&ok);
    if (ok && setting == 1)
        return Scheme::dark;
    if (ok && setting == 2)
        return Scheme::light;
    return Scheme::none;
}

class Portal : public Appearance {
    Q_OBJECT
public:
    Portal() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // Qt matches the slot's argument types by name, and knows the
        // variant's name only once it is registered. Listening before
        // asking: no change between the two is missed.
        qRegisterMetaType<QDBusVariant>();
        bus.connect(service, path, settings, QStringLiteral("SettingChanged"), this,
                    SLOT(settingchanged(QString, QString, QDBusVariant)));
        ask(QStringLiteral("ReadOne"), true);
    }

private slots:
    void settingchanged(const QString& group, const QString& key, const QDBusVariant& value) {
        if (group == appearance && key == colorscheme)
            setscheme(schemeof(value.variant()));
    }

private:
    // ReadOne, or Read where the portal is older than ReadOne. `wait`: the
    // start waits a while for the answer; one that comes later comes
    // through the event loop.
    void ask(const QString& method, bool wait) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, settings, method);
        call << appearance << colorscheme;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (wait) {
            answered(method, bus.call(call, QDBus::Block, startwaitms), true);
            return;
        }
        auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, method, pending] {
            pending->deleteLater();
            answered(method, pending->reply(), false);
        });
    }

    void answered(const QString& method, const QDBusMessage& reply, bool waited) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            setscheme(schemeof(reply.arguments().constFirst()));
            return;
        }
        const QString error = reply.errorName();
        if (error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") &&
            method != QLatin1String("Read"))
            ask(QStringLiteral("Read"), waited);
        else if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") && waited)
            ask(method, false);
        // Anything else (no portal, no such setting): the desktop says nothing.
    }
};

} // namespace

std::unique_ptr<Appearance> Appearance::desktop() {
    return std::make_unique<Portal>();
}

} // namespace ui::platform

#include "appearance_portal.moc"
