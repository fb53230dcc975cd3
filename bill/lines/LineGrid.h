// The line grid's set-up: columns, titles, widths and read-only flags, cell buttons, the unit menu and the line menu.
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace frame {
class DbGrid;
}

namespace bill {

struct BillContext;
class LineRules;

// Owned by the grid it configures; its handlers are named after the components they serve.
class LineGrid : public QObject {
    Q_OBJECT
public:
    LineGrid(frame::DbGrid& grid, BillContext& context);

    QMenu* PopupUnit() const { return m_popupUnit; }
    QMenu* bsSkinPopupMenu1() const { return m_lineMenu; }
    QMenu* bsSkinPopupMenuCode() const { return m_codeMenu; }

    // The price write-back dialog's action (Ctrl+W in the window); the SALE_PRICE cell button runs it.
    std::function<void()> Action4;

    void bsSkinDBGrid1EditButtonClick(int row, const QString& fieldName);
    void N11Click();
    void N21Click();
    void N31Click();
    void N1Click();
    void N2Click();
    void N3Click();

    // Once the sales parameters are read: how the code column treats a refused code.
    void followSalesParameters();

    // Puts the cell cursor back on the code column of the current line (after an unknown code).
    void returnToCode();

private:
    void addLineKeys(QAction* newLine, QAction* deleteLine);
    void setUnitCaptions();
    void chooseUnit(int item);

    frame::DbGrid& m_grid;
    BillContext& m_context;
    QMenu* m_popupUnit = nullptr;
    QMenu* m_lineMenu = nullptr;
    QMenu* m_codeMenu = nullptr;
};

// Configures the grid over the line list; returns the grid's LineGrid (a child of the grid).
LineGrid* setupLineGrid(frame::DbGrid& grid, BillContext& context);
// Once the rules exist: an unknown code sends the grid's cursor back onto the code column.
void connectLineRules(frame::DbGrid& grid, LineRules& rules);

} // namespace bill
