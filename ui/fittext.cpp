#include "ui/fittext.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>

namespace ui {

namespace {

// QFont's narrowest stretch (UltraCondensed). Faces have no narrower forms
// to offer, and squeezed further the text would no longer read.
constexpr int narrowest = QFont::UltraCondensed;

} // namespace

void fittext(QLabel* label, const QString& text) {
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
        for (; stretch > narrowest; --stretch) {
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

} // namespace ui
