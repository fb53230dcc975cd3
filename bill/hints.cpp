// The bill window's grid hint: the figures for the selected column, read when the pointer reaches another cell of
// the line grid and shown once it rests there.
#include "bill/FrmOrvane.h"

#include "bill/lines/GridHints.h"
#include "data/Dataset.h"
#include "frame/controls/DbGrid.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace bill {

namespace {

// How long the hint stays on display.
constexpr int kHintShownMs = 5000;

// Hands the pointer's movements over the grid to the window's handlers, and the toolkit's request to show a hint.
class GridHintHook : public QObject {
public:
    GridHintHook(TFormOrvane& window, QWidget* viewport) : QObject(viewport), m_window(window) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A window that is gone from the screen (also one being taken down) has no hint to read or show.
        if (!m_window.isVisible())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            m_window.bsSkinDBGrid1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        case QEvent::Leave:
            m_window.bsSkinDBGrid1MouseLeave();
            return false;
        case QEvent::ToolTip: {
            const auto* help = static_cast<QHelpEvent*>(event);
            // Over a cell of the current line that carries a cell button, the button's own tip (its key) is what
            // the pointer points at.
            const frame::DbGrid& grid = *m_window.bsSkinDBGrid1;
            const QModelIndex under = grid.indexAt(help->pos());
            if (under.isValid() && under.row() == grid.currentIndex().row() && grid.hasColumnButton(under.column()))
                return false;
            m_window.bsSkinDBGrid1ShowHint(help->pos(), help->globalPos());
            return true;
        }
        default:
            return false;
        }
    }

private:
    TFormOrvane& m_window;
};

} // namespace

void TFormOrvane::attachHints()
{
    m_gridHints = std::make_unique<GridHints>(*m_wiring->SQLQuery1);
    QWidget* viewport = bsSkinDBGrid1->viewport();
    viewport->setMouseTracking(true);
    viewport->installEventFilter(new GridHintHook(*this, viewport));
}

void TFormOrvane::bsSkinDBGrid1MouseMove(const QPoint& pos)
{
    const QModelIndex under = bsSkinDBGrid1->indexAt(pos);
    HintPlace place;
    place.pointerRow = under.row();
    place.pointerColumn = under.column();
    place.cursorRow = bsSkinDBGrid1->currentIndex().row();
    place.selectedField = bsSkinDBGrid1->selectedFieldName();
    // The figures are those of the line with the cell cursor, wherever the pointer is.
    if (m_wiring->CDS_SaleSub->isActive() && !m_wiring->CDS_SaleSub->isEmpty()) {
        place.prodId = m_wiring->CDS_SaleSub->fieldByName(QStringLiteral("PROD_ID")).asString();
        place.stockId = m_wiring->CDS_SaleSub->fieldByName(QStringLiteral("STOCK_ID")).asString();
    }
    runGuarded([&] {
        const QString shown = m_gridHints->text();
        // A hint on display with figures no longer true goes; one that still reads right stays (the toolkit
        // would not show the same text again over a hint it is hiding).
        if (m_gridHints->pointerMoved(place) && m_gridHints->text() != shown)
            QToolTip::hideText();
    });
}

void TFormOrvane::bsSkinDBGrid1MouseLeave()
{
    m_gridHints->pointerLeft();
}

void TFormOrvane::bsSkinDBGrid1ShowHint(const QPoint& pos, const QPoint& globalPos)
{
    const QString& text = m_gridHints->text();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QWidget* viewport = bsSkinDBGrid1->viewport();
    // Kept while the pointer stays in its cell; a move to another one reads the figures again.
    const QModelIndex under = bsSkinDBGrid1->indexAt(pos);
    const QRect area = under.isValid() ? bsSkinDBGrid1->visualRect(under) : QRect(pos, QSize(1, 1));
    QToolTip::showText(globalPos, text, viewport, area, kHintShownMs);
}

} // namespace bill
