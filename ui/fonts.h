// The layouts name two Japanese faces. Where they are not installed, Qt's
// font substitution finds the faces that stand in for them.
#pragma once

#include <QFont>

namespace ui {

enum class Face { gothic, mincho };

// The size of a window's own text, for controls the layout gives no size.
constexpr qreal windowpoints = 9;

// The face names as the layouts give them.
QString facename(Face face);
// The face by its layout name; the first call also registers the faces
// that stand in for the layout's where those are not installed.
QFont font(Face face, qreal points, bool italic = false);

} // namespace ui
