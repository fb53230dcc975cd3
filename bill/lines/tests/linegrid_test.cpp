// The line grid through its widgets: column set-up, the unit menu, the line menu and the cursor after an unknown code.
#include "LineFixture.h"

#include "bill/lines/LineGrid.h"
#include "bill/lines/LineTexts.h"
#include "data/DataSource.h"
#include "frame/controls/DbGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>

namespace linetest {

namespace texts = bill::linetexts;

// Puts the real grid over the fixture's line list: lines feeds source, source feeds the grid, and
// the rules answer the grid's input. A test acts through the grid, its menus or the fields and
// reads the result from the dataset.
class LineGridTest : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        // Comes first because openBill creates the line dataset and fills the context that the
        // next lines use.
        openBill();
        source = std::make_unique<data::DataSource>(QStringLiteral("DataSource2"));
        source->setDataset(lines.get());
        grid = std::make_unique<frame::DbGrid>(QStringLiteral("bsSkinDBGrid1"));
        grid->setDataSource(source.get());
        lineGrid = bill::setupLineGrid(*grid, context);
        bill::connectLineRules(*grid, *rules);
    }
    // Menu items are found by object name, so their displayed text can change with the current
    // line.
    QAction* item(QMenu* menu, const char* name)
    {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The order matters: members are destroyed from the last to the first, so the grid goes before
    // its source, and both go before the base class's datasets.
    std::unique_ptr<data::DataSource> source;
    std::unique_ptr<frame::DbGrid> grid;
    bill::LineGrid* lineGrid = nullptr;
};

TEST_F(LineGridTest, ColumnsTitlesWidthsAndFlags)
{
    // Number columns are at least as wide as the layout's and show the widest value of their format whole, beside
    // their cell button.
    struct Case { const char* field; const char* title; int width; bool readOnly; bool button; const char* widest; };
    // Where widest is null, width is exact and 0 means it is not checked. With a widest text,
    // width is a minimum: AMT has 0 there, so only the room for its text counts.
    const Case cases[] = {
        {"RECID", "序", 26, true, false, nullptr},
        {"TEMPPRODID", "商品編號", 113, false, true, nullptr},
        {"PROD_NAME", "商品名稱", 191, true, false, nullptr},
        {"V_QTY", "數量", 46, false, false, "9,999,999.999"},
        {"V_UNIT", "單位", 38, true, true, "王王"},
        {"B_PRICE", "折前單價", 58, false, false, "9,999,999.99"},
        {"U_DIS", "折扣%", 42, false, false, "999.99"},
        {"V_PRICE", "單價", 46, true, false, "9,999,999.99"},
        {"AMT", "金額", 0, true, false, "9,999,999.99"},
        {"V_GIVE_QTY", "贈量", 38, false, false, "9,999,999.999"},
        {"SALE_PRICE", "售價", 55, false, true, "9,999,999.99"},
        {"STOCK_ID", "STOCK_ID", 0, false, false, nullptr},
        {"DISCOUNT", "毛利率", 48, true, false, "9999%"},
        {"PROD_SCALE", "商品規格", 127, true, false, nullptr},
        {"REMARK", "備註", 0, false, false, nullptr},
    };
    // Fatal, since the loop uses the same index for the grid and the table.
    ASSERT_EQ(grid->columns().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(grid->fieldNameOfColumn(i), c.field);
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(c.title)) << c.field;
        const int width = grid->horizontalHeader()->sectionSize(i);
        if (c.widest) {
            EXPECT_GE(width, c.width) << c.field;
            EXPECT_GE(width, grid->columnWidthFor(QString::fromLatin1(c.field), QString::fromUtf8(c.widest))) << c.field;
        } else if (c.width) {
            EXPECT_EQ(width, c.width) << c.field;
        }
        EXPECT_EQ(grid->isColumnReadOnly(i), c.readOnly) << c.field;
        EXPECT_EQ(grid->hasColumnButton(i), c.button) << c.field;
    }
}

TEST_F(LineGridTest, UnitMenuNamesTheLinesUnitsAndReprices)
{
    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(assign("V_QTY", 5));
    QMenu* menu = lineGrid->PopupUnit();
    ASSERT_EQ(menu->objectName(), "PopupUnit");
    // The menu is never opened on screen; the signal stands in for that, as the items must name
    // the current line's units by then.
    emit menu->aboutToShow();
    EXPECT_EQ(item(menu, "N11")->text(), "PCS");
    EXPECT_EQ(item(menu, "N21")->text(), "BOX");
    EXPECT_EQ(item(menu, "N31")->text(), "CASE");
    item(menu, "N21")->trigger();
    EXPECT_EQ(text("V_UNIT"), "BOX");
    // PSALE_PRICE 90 times 12 PCS per BOX is 1080, and five boxes make 5400. CASE below is 90
    // times 12 times 10, or 10800.
    EXPECT_EQ(num("V_PRICE"), 1080);
    EXPECT_EQ(num("AMT"), 5400);
    // A stored line is put into edit state first.
    ASSERT_TRUE(post());
    item(menu, "N31")->trigger();
    EXPECT_TRUE(lines->isEditing());
    EXPECT_EQ(num("V_PRICE"), 10800);
}

TEST_F(LineGridTest, LineMenu)
{
    QMenu* menu = lineGrid->bsSkinPopupMenu1();
    ASSERT_EQ(menu->objectName(), "bsSkinPopupMenu1");
    EXPECT_EQ(item(menu, "N1")->text(), texts::MenuNewLine);
    EXPECT_EQ(item(menu, "N2")->text(), texts::MenuDeleteLine);
    EXPECT_EQ(item(menu, "N3")->text(), texts::MenuCancelEdit);

    ASSERT_TRUE(typeCode("A0001"));
    ASSERT_TRUE(post());
    messages.answerYes = false;
    item(menu, "N2")->trigger();
    // Exactly one message: typing and posting the line said nothing, and the declined delete asked
    // once.
    EXPECT_EQ(messages.said, QStringList{texts::ConfirmDeleteLine});
    EXPECT_EQ(lines->recordCount(), 1);
    messages.answerYes = true;
    item(menu, "N2")->trigger();
    EXPECT_EQ(lines->recordCount(), 0);

    item(menu, "N1")->trigger();
    EXPECT_EQ(lines->state(), data::DatasetState::Insert);
    EXPECT_EQ(num("V_QTY"), 1);
    // The new line was not posted yet, so cancelling drops it and the list is empty again.
    item(menu, "N3")->trigger();
    EXPECT_EQ(lines->recordCount(), 0);
}

TEST_F(LineGridTest, UnknownCodeReturnsTheCursorToTheCode)
{
    ASSERT_TRUE(newLine());
    // Starts from another column, so that the check below can only pass if the cursor was moved.
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("V_QTY"))));
    ASSERT_TRUE(assign("TEMPPRODID", "NOPE"));
    // Lets a cursor move that was queued on the event loop happen before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().column(), grid->columnOfField(QStringLiteral("TEMPPRODID")));
}

} // namespace linetest

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because the platform is chosen then; the widgets
    // need no display this way. The application object must exist before a test creates a widget.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
