#include "ui/colourscheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleHints>

namespace ui {

namespace {

// GNOME's dark style, every role of every group, in libadwaita's named
// colours: the window's and the views' grounds, white text on both,
// buttons white at a tenth over the window's ground, disabled text white
// at half, and the blue accent.
QPalette dark() {
    const QColor window(0x24, 0x24, 0x24);
    const QColor view(0x1e, 0x1e, 0x1e);
    const QColor button(0x3a, 0x3a, 0x3a);
    const QColor text(0xff, 0xff, 0xff);
    const QColor dimmed(0x91, 0x91, 0x91);
    const QColor accent(0x35, 0x84, 0xe4);
    const QColor link(0x78, 0xae, 0xed);

    QPalette p;
    const auto all = [&p](QPalette::ColorRole role, const QColor& colour) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, role, colour);
    };
    all(QPalette::Window, window);
    all(QPalette::WindowText, text);
    all(QPalette::Base, view);
    all(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    all(QPalette::Text, text);
    all(QPalette::Button, button);
    all(QPalette::ButtonText, text);
    all(QPalette::BrightText, text);
    // The bevels of frames and buttons, from the button's ground.
    all(QPalette::Light, button.lighter(130));
    all(QPalette::Midlight, button.lighter(115));
    all(QPalette::Mid, button.darker(130));
    all(QPalette::Dark, button.darker(200));
    all(QPalette::Shadow, QColor(0, 0, 0));
    all(QPalette::Highlight, accent);
    all(QPalette::HighlightedText, text);
    all(QPalette::Link, link);
    all(QPalette::LinkVisited, link);
    all(QPalette::ToolTipBase, QColor(0x38, 0x38, 0x38));
    all(QPalette::ToolTipText, text);
    all(QPalette::PlaceholderText, dimmed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    all(QPalette::Accent, accent);
#endif
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::HighlightedText, QPalette::BrightText})
        p.setColor(QPalette::Disabled, role, dimmed);
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x2f, 0x2f, 0x2f));
    p.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return p;
}

// Whether a palette sets light text on a dark ground.
bool isdark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

} // namespace

ColourScheme::ColourScheme(std::unique_ptr<platform::Appearance> desktop)
    : desktop_(std::move(desktop)) {
    connect(desktop_.get(), &platform::Appearance::changed, this, &ColourScheme::follow);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Queued: Qt tells of a new scheme in the middle of taking in its
    // theme's change, and the palette is read once that is done.
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &ColourScheme::follow, Qt::QueuedConnection);
#endif
    follow();
}

ColourScheme::~ColourScheme() {
    if (applied_)
        QApplication::setPalette(QPalette());
}

platform::Scheme ColourScheme::preference() const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return platform::Scheme::dark;
    case Qt::ColorScheme::Light:
        return platform::Scheme::light;
    case Qt::ColorScheme::Unknown:
        break;
    }
#endif
    return desktop_->scheme();
}

void ColourScheme::follow() {
    // An application palette with no role set is the platform's, which
    // says whether it is dark already.
    if (applied_) {
        QApplication::setPalette(QPalette());
        applied_ = false;
    }
    if (preference() == platform::Scheme::dark && !isdark(QApplication::palette())) {
        QApplication::setPalette(dark());
        applied_ = true;
    }
}

} // namespace ui
