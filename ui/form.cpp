#include "form.h"

#include "button.h"
#include "fonts.h"
#include "keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The window's default font, for controls the layout gives no size.
constexpr qreal defaultpoints = 9;

Qt::WindowFlags flagsfor(Frame frame) {
    const Qt::WindowFlags common =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (frame == Frame::main)
        return Qt::Window | common | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    return Qt::Tool | common;
}

// Access keys are marked with "&"; full-width letters and digits read as
// their plain forms ("７" is "7"), as a screen reader should speak them.
QString spoken(const QString& caption) {
    QString s = caption;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.normalized(QString::NormalizationForm_KC);
}

// Full-width forms the face cannot draw fall back to their plain forms
// ("７" to "7"), so a machine with no Japanese face still shows a digit
// rather than an empty box.
QString drawable(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QString out;
    for (QChar c : text)
        out +=
            metrics.inFont(c) ? QString(c) : QString(c).normalized(QString::NormalizationForm_KC);
    return out;
}

std::function<void(int)>& programend() {
    // Leaving every event loop, nested modal ones included, means no
    // further handler runs; the windows are then torn down in order.
    static std::function<void(int)> end = [](int status) { QCoreApplication::exit(status); };
    return end;
}

} // namespace

QString indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

Form::Form(const Window& window, std::span<const Control> controls, Form* owner)
    : QWidget(owner, flagsfor(window.frame))
    , scale_(Scale::of(owner ? owner->screen() : nullptr)) {
    setObjectName(QLatin1String(window.name));
    setWindowTitle(QString::fromUtf8(window.title));
    setFont(ui::font(Face::gothic, defaultpoints));
    setGeometry(scale_.rect(window.x, window.y, window.w, window.h));
    setFixedSize(size());

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const Control& c : controls) {
        QWidget* w = build(c);
        if (c.tab >= 0 && w->focusPolicy() != Qt::NoFocus)
            focusable.emplace_back(c.tab, w);
    }
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Qt's focus chain is a ring, so chaining the controls in order also
    // takes Tab from the last back round to the first.
    for (std::size_t i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.empty())
        focusable.front().second->setFocus();
}

QWidget* Form::build(const Control& c) {
    QWidget* parent = c.parent.isEmpty() ? this : control(c.parent);
    Q_ASSERT_X(parent, "ui::Form", "a parent must come earlier in the table than its children");
    const QString& caption = c.caption;
    QWidget* w = nullptr;
    switch (c.kind) {
    case Kind::label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(c.style & centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        if (c.style & border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // An opaque label also spares its parents a repaint when its text
        // changes, which is most of what a key press costs.
        label->setAutoFillBackground(!(c.style & transparent));
        w = label;
        break;
    }
    case Kind::button: {
        auto* button = new Button(parent);
        button->setAutoDefault(false);
        button->setAccessibleName(spoken(caption));
        if (c.style & cancel)
            cancel_ = button;
        w = button;
        break;
    }
    case Kind::frame:
        w = new QGroupBox(caption, parent);
        break;
    case Kind::picturebox: {
        auto* box = new QFrame(parent);
        box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        box->setFocusPolicy(Qt::StrongFocus);
        w = box;
        break;
    }
    case Kind::picture: {
        auto* picture = new QLabel(parent);
        const int side = scale_.px(std::min(c.w, c.h));
        picture->setPixmap(QIcon(caption).pixmap(side, side));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = picture;
        break;
    }
    case Kind::textfield: {
        auto* field = new QLineEdit(caption, parent);
        // The program writes this field; typing into it would only garble
        // what it shows.
        field->setReadOnly(true);
        w = field;
        break;
    }
    }
    w->setObjectName(c.name);
    w->setGeometry(scale_.rect(c.x, c.y, c.w, c.h));
    if (c.points > 0)
        w->setFont(
            ui::font(c.style & mincho ? Face::mincho : Face::gothic, c.points, c.style & italic));
    if (c.style & windowback) {
        w->setBackgroundRole(QPalette::Base);
        w->setAutoFillBackground(true);
    }
    if (c.tab < 0 || c.kind == Kind::label || c.kind == Kind::frame)
        w->setFocusPolicy(Qt::NoFocus);
    if (c.kind == Kind::label)
        settext(static_cast<QLabel*>(w), caption);
    if (c.kind == Kind::button)
        static_cast<QPushButton*>(w)->setText(drawable(caption, w->font()));
    return w;
}

void Form::showmodal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

void Form::setkeypreview(std::function<void(char16_t)> handler) {
    keypreview_ = std::move(handler);
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && keypreview_) {
        // A key event the focused control ignores is sent on to each of its
        // parents, and the filter sees every step: only the first receiver,
        // this window's focus widget (or the window when nothing has the
        // focus), counts as the character being typed.
        QWidget* first = focusWidget() ? focusWidget() : this;
        if (watched == first)
            for (QChar unit : typedtext(*static_cast<QKeyEvent*>(event)))
                keypreview_(unit.unicode());
    }
    return QWidget::eventFilter(watched, event);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (cancel_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit unloaded();
}

void settext(QLabel* label, const QString& text) {
    // A refresh sets every label; most keep their text, and measuring and
    // refonting them all would cost more than the rest of a key press.
    if (label->text() == text)
        return;
    QFont f = label->font();
    f.setStretch(QFont::AnyStretch);
    const qreal room = label->contentsRect().width() - 2 * label->margin();
    // Measuring loads the face at that size; an empty label needs neither,
    // which keeps the blank board's start-up from loading faces it does
    // not draw yet.
    const qreal natural = text.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text);
    if (natural > room && room > 0) {
        // Glyph advances do not scale exactly with the stretch, so step
        // down from the estimate until the text really fits.
        int stretch = std::min(99, static_cast<int>(100 * room / natural));
        for (; stretch > 50; --stretch) {
            f.setStretch(stretch);
            if (QFontMetricsF(f).horizontalAdvance(text) <= room)
                break;
        }
        f.setStretch(stretch);
    }
    if (f.stretch() != label->font().stretch())
        label->setFont(f);
    label->setText(text);
}

void endprogram(int status) {
    programend()(status);
}

std::function<void(int)> setprogramend(std::function<void(int)> end) {
    return std::exchange(programend(), std::move(end));
}

} // namespace ui
