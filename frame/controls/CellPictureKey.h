// The key under which a grid cell's picture is kept: every input of what the style draws for the cell.
#pragma once

#include <QFont>
#include <QString>
#include <QStyleOptionViewItem>

namespace frame {

// The keys of one grid's cells: the cell's size at the device's pixel ratio, its state, features, alignment,
// elision and position, its font, the colours the style paints it with, its background and its text. Built for
// every cell painted: the numbers go in as raw characters rather than formatted, and the font's description is
// kept while the font stays (a grid's cells share one).
class CellPictureKeys {
public:
    QString keyFor(const QStyleOptionViewItem& option, qreal pixelRatio);

private:
    QFont m_font;
    QString m_fontKey;
};

} // namespace frame
