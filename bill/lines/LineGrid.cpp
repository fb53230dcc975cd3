// The line grid's set-up: columns, titles, widths and read-only flags, cell buttons, the unit menu and the line menu.
#include "bill/lines/LineGrid.h"

#include "bill/BillContext.h"
#include "bill/lines/LineRules.h"
#include "bill/lines/LineTexts.h"
#include "data/Dataset.h"
#include "frame/Guard.h"
#include "frame/Messages.h"
#include "frame/controls/DbGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace bill {

namespace {

// Configures the line grid from a table and turns its buttons and menus into edits of the line
// list. The constructor applies Columns, then builds and connects the menus; a cell button pops up
// a menu or calls Action4, and the unit and line items change the current line of the context's
// list inside frame::guarded(). setupLineGrid() must run before connectLineRules(), which finds
// the LineGrid by its object name. The context is held by reference and must outlive the grid.
struct Column {
    const char* field;
    int width;   // 0: the grid's default
    bool readOnly;
    bool button;
    // A number column is as wide as the widest value its format shows at the bill's sizes, title included.
    const char* widest = nullptr;
};

// These samples are only measured for the column width, never shown, so a format that displays
// more digits needs a longer sample.
constexpr const char* kAmount = "9,999,999.99";
constexpr const char* kQuantity = "9,999,999.999";
constexpr const char* kPercent = "999.99";

// The order here is the order handed to the grid. V_UNIT is read-only but has a button, so a unit
// is picked from the menu instead of typed. V_PRICE and AMT are read-only because the column rules
// derive them from the quantity, B_PRICE and U_DIS.
const Column Columns[] = {
    {"RECID", 26, true, false},
    {"TEMPPRODID", 113, false, true},
    {"PROD_NAME", 191, true, false},
    {"V_QTY", 46, false, false, kQuantity},
    {"V_UNIT", 38, true, true, "王王"},
    {"B_PRICE", 58, false, false, kAmount},
    {"U_DIS", 42, false, false, kPercent},
    {"V_PRICE", 46, true, false, kAmount},
    {"AMT", 0, true, false, kAmount},
    {"V_GIVE_QTY", 38, false, false, kQuantity},
    {"SALE_PRICE", 55, false, true, kAmount},
    {"STOCK_ID", 0, false, false},
    {"DISCOUNT", 48, true, false, "9999%"},
    {"PROD_SCALE", 127, true, false},
    {"REMARK", 0, false, false},
};

QAction* addItem(QMenu* menu, const char* objectName, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

LineGrid::LineGrid(frame::DbGrid& grid, BillContext& context) : QObject(&grid), m_grid(grid), m_context(context)
{
    setObjectName(QStringLiteral("LineGrid"));
    QStringList fields;
    for (const Column& c : Columns)
        fields << QString::fromLatin1(c.field);
    grid.setColumns(fields);
    for (const Column& c : Columns) {
        const QString field = QString::fromLatin1(c.field);
        grid.setColumnReadOnly(field, c.readOnly);
        grid.setColumnButton(field, c.button);
        int width = c.width;
        if (c.widest) {
            const QString title = grid.model() ? grid.model()->headerData(grid.columnOfField(field), Qt::Horizontal).toString()
                                               : QString();
            width = std::max({width, grid.columnWidthFor(field, QString::fromUtf8(c.widest)),
                              grid.columnWidthFor(field, title)});
        }
        if (width > 0)
            grid.horizontalHeader()->resizeSection(grid.columnOfField(field), width);
    }
    // The margin percentage is a text, but it reads as a number.
    grid.setColumnRightAligned(QStringLiteral("DISCOUNT"), true);
    grid.setColumnButtonHint(QStringLiteral("TEMPPRODID"), linetexts::HintCodeButton);
    grid.setColumnButtonHint(QStringLiteral("V_UNIT"), linetexts::HintUnitButton);
    grid.setColumnButtonHint(QStringLiteral("SALE_PRICE"), linetexts::HintPriceButton);
    grid.setEditButtonClick([this](int row, const QString& field) { bsSkinDBGrid1EditButtonClick(row, field); });

    m_popupUnit = new QMenu(&grid);
    m_popupUnit->setObjectName(QStringLiteral("PopupUnit"));
    connect(addItem(m_popupUnit, "N11", {}), &QAction::triggered, this, &LineGrid::N11Click);
    connect(addItem(m_popupUnit, "N21", {}), &QAction::triggered, this, &LineGrid::N21Click);
    connect(addItem(m_popupUnit, "N31", {}), &QAction::triggered, this, &LineGrid::N31Click);
    // Also on every opening, so that the items always name the current line's units.
    connect(m_popupUnit, &QMenu::aboutToShow, this, &LineGrid::setUnitCaptions);

    m_lineMenu = new QMenu(&grid);
    m_lineMenu->setObjectName(QStringLiteral("bsSkinPopupMenu1"));
    QAction* newLine = addItem(m_lineMenu, "N1", linetexts::MenuNewLine);
    QAction* deleteLine = addItem(m_lineMenu, "N2", linetexts::MenuDeleteLine);
    connect(newLine, &QAction::triggered, this, &LineGrid::N1Click);
    connect(deleteLine, &QAction::triggered, this, &LineGrid::N2Click);
    connect(addItem(m_lineMenu, "N3", linetexts::MenuCancelEdit), &QAction::triggered, this, &LineGrid::N3Click);
    addLineKeys(newLine, deleteLine);
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_lineMenu->popup(m_grid.viewport()->mapToGlobal(pos)); });
    grid.setRowCancelCheck([this] { return m_context.messages->confirmDefaultNo(linetexts::ConfirmDropLine); });
    // Over the column titles: the pointer over the cells shows the stock and price hints.
    grid.horizontalHeader()->setToolTip(linetexts::HintGridKeys);

    // The searches behind these items belong to the window, which connects them by their names.
    m_codeMenu = new QMenu(&grid);
    m_codeMenu->setObjectName(QStringLiteral("bsSkinPopupMenuCode"));
    addItem(m_codeMenu, "MenuItem1", linetexts::MenuSearchSingle);
    addItem(m_codeMenu, "MenuItem2", linetexts::MenuSearchPack);
}

void LineGrid::followSalesParameters()
{
    // Under the code-and-pack scheme an unknown code on a line that has a product gives that product's code back
    // (the cursor returns to it); a refused sales barcode stays in the editor, selected, as in the other columns.
    m_grid.setColumnRestoresRefused(QStringLiteral("TEMPPRODID"),
                                    m_context.params.prodCode == ProdCode::ByCodeAndPack);
}

void LineGrid::addLineKeys(QAction* newLine, QAction* deleteLine)
{
    // The toolkit grids' keys for a line, shown beside the items; they act while the grid or its cell editor has
    // the focus (an editor keeps Ctrl+Delete for its own word deletion).
    newLine->setShortcut(QKeySequence(Qt::Key_Insert));
    deleteLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* action : {newLine, deleteLine}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcutVisibleInContextMenu(true);
        m_grid.addAction(action);
    }
}

// Compares without regard to case, as the names here are lower case and the column table's are
// upper case. The row is ignored: the menus act on the list's current line. Without an Action4 the
// price button does nothing.
void LineGrid::bsSkinDBGrid1EditButtonClick(int, const QString& fieldName)
{
    if (fieldName.compare(QLatin1String("sale_price"), Qt::CaseInsensitive) == 0 && Action4)
        Action4();
    if (fieldName.compare(QLatin1String("tempprodid"), Qt::CaseInsensitive) == 0)
        m_codeMenu->popup(m_grid.buttonMenuPos());
    if (fieldName.compare(QLatin1String("v_unit"), Qt::CaseInsensitive) == 0) {
        setUnitCaptions();
        m_popupUnit->popup(m_grid.buttonMenuPos());
    }
}

void LineGrid::setUnitCaptions()
{
    data::Dataset& lines = *m_context.lines;
    const QList<QAction*> items = m_popupUnit->actions();
    const char* const names[] = {"UNITNAME", "PACK1_NAME", "PACK2_NAME"};
    for (int i = 0; i < 3; ++i)
        items[i]->setText(lines.fieldByName(QString::fromLatin1(names[i])).asString());
}

// Takes the unit from the item's caption, so the captions must already be those of the current
// line. Assigning V_UNIT runs its validation, which reprices the line when the unit is one of the
// product's.
void LineGrid::chooseUnit(int item)
{
    const QString unit = m_popupUnit->actions().at(item)->text();
    frame::guarded(*m_context.messages, [&] {
        data::Dataset& lines = *m_context.lines;
        // Starting the edit runs the list's beforeEdit rule, which can refuse by throwing; V_UNIT
        // is then left unassigned.
        if (!lines.isEditing())
            lines.edit();
        lines.fieldByName(QStringLiteral("V_UNIT")).setAsString(unit);
    });
}

void LineGrid::N11Click() { chooseUnit(0); }
void LineGrid::N21Click() { chooseUnit(1); }
void LineGrid::N31Click() { chooseUnit(2); }

void LineGrid::N1Click()
{
    // The insert first runs the header check of the line rules, which aborts when there is no bill
    // to carry the line.
    frame::guarded(*m_context.messages, [&] { m_context.lines->insert(); });
}

void LineGrid::N2Click()
{
    // Asked before anything is touched, so a refusal leaves both the line and the header's state
    // as they were.
    if (!m_context.messages->confirm(linetexts::ConfirmDeleteLine))
        return;
    frame::guarded(*m_context.messages, [&] { m_context.lines->deleteRecord(); });
}

void LineGrid::N3Click()
{
    frame::guarded(*m_context.messages, [&] { m_context.lines->cancel(); });
}

void LineGrid::returnToCode()
{
    // After the store that found the code unknown, and instead of the move of the Enter that stored it.
    m_grid.returnCursorTo(QStringLiteral("TEMPPRODID"));
}

LineGrid* setupLineGrid(frame::DbGrid& grid, BillContext& context)
{
    return new LineGrid(grid, context);
}

// Looks only among the grid's direct children, and does nothing when the grid was never set up.
// The handler keeps a bare pointer to the LineGrid, so the rules must not report an unknown code
// once the grid is destroyed.
void connectLineRules(frame::DbGrid& grid, LineRules& rules)
{
    auto* lineGrid = grid.findChild<LineGrid*>(QStringLiteral("LineGrid"), Qt::FindDirectChildrenOnly);
    if (!lineGrid)
        return;
    rules.setCodeNotFoundHandler([lineGrid] { lineGrid->returnToCode(); });
}

} // namespace bill
