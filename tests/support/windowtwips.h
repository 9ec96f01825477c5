// Where each window opens and how large it is, in twips from the screen's
// corner, as the tests expect them: one table for every test that checks
// a window's place or size.
#pragma once

#include <QRect>
#include <QString>

namespace ui::test {

struct WindowTwips {
    const char* name;
    QRect twips;
};

inline constexpr WindowTwips windowtwips[] = {
    {"tarvik", {2475, 1845, 7350, 4455}},     {"tarvikwin", {4290, 2790, 2850, 1845}},
    {"tarviklost", {2760, 2115, 4290, 2865}}, {"tarvikgvup", {3360, 2355, 4650, 2955}},
    {"tarvik2", {4305, 3240, 4200, 2595}},
};

inline QRect twipsof(const QString& window) {
    for (const WindowTwips& w : windowtwips)
        if (window == QLatin1String(w.name))
            return w.twips;
    qFatal("no twips for the window %s", qPrintable(window));
}

} // namespace ui::test
