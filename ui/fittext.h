// Texts that fit their labels in whatever face stands in for the layout's.
#pragma once

class QLabel;
class QString;

namespace ui {

// Sets a label's text, condensing its face just enough for the text to fit
// the label's width where the face that stands in for the layout's is wider
// than the one the layout was made for.
void fittext(QLabel* label, const QString& text);

} // namespace ui
