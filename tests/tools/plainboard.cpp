// A plain Qt program to set beside the game under a screen reader: what
// Qt's bridge and the reader print for any Qt program typed at, and not
// for the game alone. A window of four labels, the digits typed fill in;
// every fourth digit writes a line and announces it the plain way this Qt
// has (an announcement from 6.8, a notification shown before); Alt+I opens
// a dialog that Esc closes and Qt deletes as it closes (with --keep, hides
// and keeps until the next one, its native window with it). With
// --window-role the main window is a window to assistive technology, as a
// QMainWindow is (Qt reads a plain top-level widget as a filler). With
// --silent it announces nothing. With --echo it writes on stdout the
// platform Qt started on, each digit it takes, each window it is told is
// active, each key that reaches its dialog, each close the dialog is sent
// and its hiding ("platform wayland", "typed 5", "active About", "key 5 at
// About", "key Esc at About", "close About", "hidden About"), for a test to
// follow it without a screen reader. Nothing of the game's own code.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

bool echo = false;
bool keep = false;
bool windowrole = false;

void said(const QString& line) {
    if (echo) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}

QString keyname(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape ? QStringLiteral("Esc") : key->text();
}

// Tells each window's activation, and each key and close that reaches the
// dialog.
class Activations : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window itself is sent the keys and closes first, before its
        // widgets.
        if (watched->isWindowType() && static_cast<QWindow*>(watched)->title() == "About") {
            if (event->type() == QEvent::KeyPress)
                said(QStringLiteral("key %1 at About").arg(keyname(event)));
            if (event->type() == QEvent::Close)
                said(QStringLiteral("close About"));
        }
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && widget->isWindow() && widget->windowTitle() == "About")
            said(QStringLiteral("hidden About"));
        if (event->type() == QEvent::WindowActivate && widget->isWindow())
            said(QStringLiteral("active ") + widget->windowTitle());
        // At each widget it reaches, hidden or not: one that has lost the
        // focus as its window hid may be sent the key itself.
        if (event->type() == QEvent::KeyPress && widget->window()->windowTitle() == "About")
            said(QStringLiteral("key %1 at About").arg(keyname(event)));
        return false;
    }
};

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Window) {}
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Notification) {}
};
#endif

// Kept: hidden as it closes, its native window kept until the next one
// opens, as a program that still sends on what reaches it does. Qt 6's
// QDialog closes its window as it is done, which destroys the native one.
class KeptDialog : public QDialog {
public:
    using QDialog::QDialog;
    void done(int result) override {
        setResult(result);
        hide();
    }
};

class Window : public QWidget {
public:
    explicit Window(bool silent)
        : silent_(silent) {
        setObjectName(QStringLiteral("board"));
        setWindowTitle(QStringLiteral("Plain board"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        for (QLabel*& box : boxes_) {
            box = new QLabel(this);
            box->setFixedSize(40, 60);
            row->addWidget(box);
        }
        layout->addLayout(row);
        line_ = new QLabel(this);
        layout->addWidget(line_);
        auto* button = new QPushButton(QStringLiteral("0"), this);
        layout->addWidget(button);
        auto* info = new QPushButton(QStringLiteral("&Info"), this);
        connect(info, &QPushButton::clicked, this, &Window::about);
        layout->addWidget(info);
        auto* exit = new QPushButton(QStringLiteral("&Exit"), this);
        connect(exit, &QPushButton::clicked, qApp, &QApplication::quit);
        layout->addWidget(exit);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        notification_ = new QLabel(this);
        notification_->setObjectName(QStringLiteral("notification"));
        notification_->setGeometry(0, 0, 0, 0);
        notification_->hide();
#endif
        button->setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        if (text.size() != 1 || !text[0].isDigit()) {
            QWidget::keyPressEvent(event);
            return;
        }
        said(QStringLiteral("typed ") + text);
        boxes_[filled_++]->setText(text);
        if (filled_ < 4)
            return;
        QString guess;
        for (QLabel* box : boxes_) {
            guess += box->text();
            box->clear();
        }
        filled_ = 0;
        line_->setText(guess);
        announce(guess);
    }

private:
    void announce(const QString& text) {
        if (silent_)
            return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(this, text);
        QAccessible::updateAccessibility(&event);
#else
        notification_->hide();
        notification_->setText(text);
        notification_->show();
#endif
    }
    void about() {
        auto* dialog = keep ? new KeptDialog(this) : new QDialog(this);
        if (keep) {
            delete kept_;
            kept_ = dialog;
        } else {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
        }
        dialog->setWindowTitle(QStringLiteral("About"));
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(QStringLiteral("A plain Qt dialog"), dialog));
        auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
        connect(ok, &QPushButton::clicked, dialog, &QDialog::reject);
        layout->addWidget(ok);
        dialog->open();
        ok->setFocus();
    }

    QLabel* boxes_[4] = {};
    QLabel* line_ = nullptr;
    QLabel* notification_ = nullptr;
    QPointer<QDialog> kept_;
    int filled_ = 0;
    bool silent_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    echo = app.arguments().contains(QStringLiteral("--echo"));
    keep = app.arguments().contains(QStringLiteral("--keep"));
    windowrole = app.arguments().contains(QStringLiteral("--window-role"));
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
        if (windowrole && object && object->objectName() == QLatin1String("board"))
            return new WindowAccessible(static_cast<QWidget*>(object));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        if (object && object->objectName() == QLatin1String("notification"))
            return new NotificationAccessible(static_cast<QWidget*>(object));
#endif
        return nullptr;
    });
    said(QStringLiteral("platform ") + QGuiApplication::platformName());
    Activations activations;
    app.installEventFilter(&activations);
    Window window(app.arguments().contains(QStringLiteral("--silent")));
    window.show();
    return app.exec();
}
