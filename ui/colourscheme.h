// The windows' colours, as the desktop prefers them, light or dark. Qt's
// platform theme gives the palette, and where it follows the desktop
// (KDE's colour schemes) that is all. GNOME's keeps its light palette
// whatever the desktop prefers: Qt 6.4 reads no preference, 6.8 only
// guesses one from the GTK theme's name, and still keeps the palette (6.11
// reads the portal's preference, as the game does below). Where
// the desktop prefers dark and the platform's palette is light, the windows
// take GNOME's own dark colours, and the platform's again once the desktop
// prefers light or nothing.
#pragma once

#include "ui/platform/appearance.h"

#include <QObject>

#include <memory>

namespace ui {

class ColourScheme : public QObject {
    Q_OBJECT
public:
    // Follows `desktop`: the windows' colours are set now, before any
    // window shows, and again each time the preference changes.
    explicit ColourScheme(std::unique_ptr<platform::Appearance> desktop);
    // The platform's palette again.
    ~ColourScheme() override;

private:
    // What the desktop prefers: Qt's word where it has one (6.5 on), the
    // desktop's own setting where Qt does not know.
    platform::Scheme preference() const;
    void follow();

    std::unique_ptr<platform::Appearance> desktop_;
    bool applied_ = false;
};

} // namespace ui
