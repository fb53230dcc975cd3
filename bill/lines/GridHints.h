// The line grid's hint: the product's stock over the quantity column, its prices and costs over the price column.
#pragma once

#include <QString>
#include <optional>

namespace data {
class Query;
}

namespace bill {

// Where the pointer rests and what the figures are read for: the cell under the pointer, the grid's cell cursor
// (its row and the field of its column) and the current line's product and warehouse.
struct HintPlace {
    int pointerRow = -1;
    int pointerColumn = -1;
    int cursorRow = -1;
    QString selectedField;
    QString prodId;
    QString stockId;

    bool operator==(const HintPlace&) const = default;
};

// The hint's texts, read on the window's scratch statement (SQLQuery1). The figures are read afresh whenever the
// pointer reaches another place, never for a movement inside the same one, so typing is never held up by them.
class GridHints {
public:
    explicit GridHints(data::Query& query);

    // A movement of the pointer over the grid. True when the figures were read for it (any hint on display is
    // then cancelled by the caller); the hint text changes only with the quantity or the price column selected.
    bool pointerMoved(const HintPlace& place);
    // The pointer left the grid: the next movement over it reads again.
    void pointerLeft() { m_last.reset(); }
    // The grid's one hint text; empty until a figure was read.
    const QString& text() const { return m_text; }

    // The texts themselves; a product or stock row that does not exist gives empty figures.
    QString stockText(const QString& prodId, const QString& stockId);
    QString priceText(const QString& prodId);

private:
    std::optional<HintPlace> m_last;
    data::Query& m_query;
    QString m_text;
};

} // namespace bill
