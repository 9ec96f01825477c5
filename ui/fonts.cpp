#include "ui/fonts.h"

#include <QStringList>

namespace ui {

QString facename(Face face) {
    return face == Face::gothic ? QStringLiteral("ＭＳ Ｐゴシック") : QStringLiteral("ＭＳ Ｐ明朝");
}

namespace {

void installfontsubstitutes() {
    // The proportional ("P") faces first, since the layouts were fitted to
    // proportional text; then other Japanese faces commonly installed; then
    // the system's generic face; then, of the same kind, the faces most
    // systems have: where fontconfig has no aliases set up, the generic
    // names find nothing, and its nearest match to a face it does not have
    // was a serif (DejaVu's mathematics face) for the gothic as well.
    QFont::insertSubstitutions(
        facename(Face::gothic),
        QStringList{QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAexGothic"),
                    QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")});
    QFont::insertSubstitutions(
        facename(Face::mincho),
        QStringList{QStringLiteral("MS PMincho"), QStringLiteral("IPAPMincho"),
                    QStringLiteral("IPA P明朝"), QStringLiteral("IPAexMincho"),
                    QStringLiteral("TakaoPMincho"), QStringLiteral("Noto Serif CJK JP"),
                    QStringLiteral("Serif"), QStringLiteral("DejaVu Serif"),
                    QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif"),
                    QStringLiteral("FreeSerif")});
}

} // namespace

QFont font(Face face, qreal points, bool italic) {
    static const bool substituted = (installfontsubstitutes(), true);
    Q_UNUSED(substituted);
    QFont f(facename(face));
    f.setStyleHint(face == Face::gothic ? QFont::SansSerif : QFont::Serif);
    f.setPointSizeF(points);
    f.setItalic(italic);
    // Every character the windows draw is in the face, or is folded to one
    // that is; working out fallback faces for the rest would only cost
    // start-up time.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

} // namespace ui
