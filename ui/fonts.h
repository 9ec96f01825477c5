// The layouts name two Japanese faces. Where they are not installed, Qt's
// font substitution finds the faces that stand in for them.
#pragma once

#include <QFont>

namespace ui {

enum class Face { gothic, mincho };

// The face names as the layouts give them.
QString facename(Face face);
// Registers the stand-ins; font() does so before it first makes a font.
void installfontsubstitutes();
QFont font(Face face, qreal points, bool italic = false);

} // namespace ui
