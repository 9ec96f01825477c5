#include "ui/layout.h"

#include "ui/accessibility.h"
#include "ui/button.h"
#include "ui/fittext.h"
#include "ui/fonts.h"
#include "ui/frame.h"
#include "ui/scale.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace ui {

namespace {

// Access keys are marked with "&"; full-width letters and digits read as
// their plain forms ("７" is "7"), as a screen reader should speak them.
QString spoken(const QString& caption) {
    QString s = caption;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.normalized(QString::NormalizationForm_KC);
}

// Full-width forms the face cannot draw fall back to their plain forms
// ("７" to "7"), so a machine with no Japanese face still shows a digit
// rather than an empty box. Which characters a face has does not depend on
// the size: asked at the windows' own size, which their text loads anyway,
// the face is not loaded at each button's size before the window is shown
// (that was a third of the board's start).
QString drawable(const QString& text, Face face) {
    const QFontMetrics metrics(ui::font(face, windowpoints));
    QString out;
    for (QChar c : text)
        out +=
            metrics.inFont(c) ? QString(c) : QString(c).normalized(QString::NormalizationForm_KC);
    return out;
}

Face faceof(const Control& c) {
    return c.style & Style::mincho ? Face::mincho : Face::gothic;
}

QWidget* make(const Control& c, QWidget* parent, const Scale& scale) {
    switch (c.kind) {
    case Kind::label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(c.style & Style::centred ? Qt::AlignCenter
                                                     : Qt::AlignLeft | Qt::AlignTop);
        if (c.style & Style::border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // An opaque label also spares its parents a repaint when its text
        // changes, which is most of what a key press costs.
        label->setAutoFillBackground(!(c.style & Style::transparent));
        return label;
    }
    case Kind::button: {
        auto* button = new Button(parent);
        button->setAccessibleName(spoken(c.caption));
        return button;
    }
    case Kind::frame:
        return new Frame(c.caption, parent);
    case Kind::picturebox: {
        auto* box = new QFrame(parent);
        box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        box->setFocusPolicy(Qt::StrongFocus);
        return box;
    }
    case Kind::picture: {
        auto* picture = new QLabel(parent);
        const int side = scale.px(std::min(c.w, c.h));
        picture->setPixmap(QIcon(c.caption).pixmap(side, side));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    case Kind::textfield: {
        auto* field = new QLineEdit(c.caption, parent);
        // The program writes this field; typing into it would only garble
        // what it shows.
        field->setReadOnly(true);
        return field;
    }
    }
    Q_UNREACHABLE();
}

} // namespace

QString indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QWidget* build(const Control& c, QWidget* parent, const Scale& scale) {
    QWidget* w = make(c, parent, scale);
    if (c.style & Style::outofsight)
        conceal(w);
    if (c.style & Style::emoticon)
        depict(w);
    w->setObjectName(c.name);
    w->setGeometry(scale.rect(c.x, c.y, c.w, c.h));
    if (c.points > 0)
        w->setFont(ui::font(faceof(c), c.points, c.style.testFlag(Style::italic)));
    if (c.style & Style::windowback) {
        w->setBackgroundRole(QPalette::Base);
        w->setAutoFillBackground(true);
    }
    if (c.tab < 0 || c.kind == Kind::label || c.kind == Kind::frame)
        w->setFocusPolicy(Qt::NoFocus);
    if (c.kind == Kind::label)
        fittext(static_cast<QLabel*>(w), c.caption);
    if (c.kind == Kind::button)
        static_cast<Button*>(w)->setCaption(c.caption, drawable(c.caption, faceof(c)));
    return w;
}

} // namespace ui
