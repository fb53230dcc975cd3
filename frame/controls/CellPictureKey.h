// The keys under which a grid's cell and header section pictures are kept: every input of what the style draws.
#pragma once

#include <QFont>
#include <QString>
#include <QStyleOptionHeaderV2>
#include <QStyleOptionViewItem>

namespace frame {

// The keys of one grid's cells: the cell's size at the device's pixel ratio, its state, features, alignment,
// elision and position, its font, the colours the style paints it with, its background and its text. Built for
// every cell painted: the numbers go in as raw characters rather than formatted, and the font's description is
// kept while the font stays (a grid's cells share one).
class CellPictureKeys {
public:
    QString keyFor(const QStyleOptionViewItem& option, qreal pixelRatio);
    // A header section: its size, state, place among the sections, texts, alignment, sort mark, palette and font.
    QString keyFor(const QStyleOptionHeaderV2& option, qreal pixelRatio, const QFont& font);

private:
    QFont m_font;
    QString m_fontKey;
};

} // namespace frame
