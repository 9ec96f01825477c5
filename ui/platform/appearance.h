// The desktop's own preference for light or dark windows, and word each
// time it changes. On Linux the freedesktop portal's appearance setting
// says it, where a portal runs; elsewhere, and without a portal, the
// desktop says nothing.
#pragma once

#include <QObject>

#include <memory>

namespace ui::platform {

enum class Scheme { none, dark, light };

class Appearance : public QObject {
    Q_OBJECT
public:
    // The desktop's, read now and followed from then on.
    static std::unique_ptr<Appearance> desktop();

    Scheme scheme() const { return scheme_; }

signals:
    void changed();

protected:
    void setscheme(Scheme scheme);

private:
    Scheme scheme_ = Scheme::none;
};

} // namespace ui::platform
