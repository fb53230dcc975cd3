// The search dialogs and the bill window's look-ups driven like a user, over a small demo-like database.
#include "SearchFixture.h"

#include "bill/BillLookups.h"
#include "search/Getdata.h"
#include "search/GetdataMuti.h"
#include "search/RememberedChoices.h"
#include "search/SearchGrid.h"

#include "data/Errors.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace searchtest;

namespace {

// Runs the user's steps once the modal dialog of a look-up is up.
void whenShown(bill::BillLookups& lookups, std::function<void(QWidget*)> steps)
{
    // The look-up blocks in its modal loop, so the steps must be registered beforehand. The zero
    // timer queues them until that loop runs, and the dialog as its context drops them if the
    // dialog is destroyed first. The steps are captured by value because this function has
    // returned by then. The widget must be a QDialog for the cast below.
    lookups.beforeShow = [steps](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [steps, dialog] {
            steps(dialog);
            if (dialog->isVisible())   // a step that did not close it must not leave the test waiting
                static_cast<QDialog*>(dialog)->reject();
        });
    };
}

void chooseColumn(search::SearchDialog& dialog, const QString& title)
{
    // findText gives -1 for an unknown title, which leaves the chooser without a selection instead
    // of failing here.
    dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findText(title));
}

// Sets column, mode and text first, because Enter in the text box starts the search with whatever
// is set at that moment. Mode 0 is exact, 1 prefix and 2 contains. The text must not be empty,
// since Enter then does nothing.
void searchFor(search::SearchDialog& dialog, const QString& title, int mode, const QString& text)
{
    chooseColumn(dialog, title);
    dialog.setMatchModeIndex(mode);
    dialog.Edit1->setText(text);
    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
}

} // namespace

class SearchDialogsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() and cleanup() can replace it between tests; the test object
    // itself lives for the whole run.
    std::unique_ptr<SearchFixture> f;

    // Opens the bill search with show(), not modally, so the call returns at once and the test can
    // operate the dialog directly.
    std::unique_ptr<search::TFrmgetdata> billDialog()
    {
        // The source is shared between dialogs, and a successful search leaves it on that dialog's
        // own CDS_Query. Pointing it back here lets a test open a second dialog while the first
        // still exists.
        f->searchSource.setDataset(&f->master);
        auto dialog = std::make_unique<search::TFrmgetdata>(f->reading);
        dialog->setHostFolder(f->hostFolder.path());
        dialog->setMessages(&f->messages);
        dialog->setSearchSource(&f->searchSource);
        // The list that the reset button goes back to after a search.
        dialog->setInitialList(&f->master);
        dialog->setTableName(QStringLiteral("ADMINISTER_MASTER"));
        dialog->show();
        return dialog;
    }

    // Opens the product search on the dialog's own source and list. The code type picks what is
    // collected for a chosen product: 0 gives the product code, 2 the barcode.
    std::unique_ptr<search::TFrmgetdataMuti> productDialog(int codeType = 0)
    {
        auto dialog = std::make_unique<search::TFrmgetdataMuti>(f->reading);
        dialog->setHostFolder(f->hostFolder.path());
        dialog->setMessages(&f->messages);
        dialog->setCodeType(codeType);
        dialog->setSearchSource(dialog->DS_PRODUCT);
        dialog->setTableName(QStringLiteral("PRODUCT"));
        search::SearchCondition goods;
        // The value travels as a named parameter beside the filter, so the name in the text and
        // the key inserted below must match.
        goods.filter = QStringLiteral("FLAG = :GOODS_FLAG");
        goods.params.insert(QStringLiteral("GOODS_FLAG"), QStringLiteral("商品"));
        goods.orderBy = QStringList{QStringLiteral("PROD_ID")};
        // The same condition serves twice: searches stay within the goods, and the reset button
        // lists the goods. Neither touches the first list opened below, which shows the raw
        // materials.
        dialog->setSearchCondition(goods);
        dialog->setResetCondition(goods);
        dialog->CDS_PRODUCT->open();
        dialog->show();
        return dialog;
    }

    // Tells which list the grid is on: comparing it with the initial list or with CDS_Query shows
    // whether a search has switched the dialog over.
    data::Dataset* shown(search::SearchDialog& dialog) { return dialog.searchSource()->dataset(); }

private slots:
    void init() { f = std::make_unique<SearchFixture>(); }
    // Runs after the test function has returned, also when a check failed.
    void cleanup() { f.reset(); }

    void firstUseWithoutSearchIniAndTheChoicesKept()
    {
        const QString ini = search::searchIniPath(f->hostFolder.path());
        QVERIFY(!QFile::exists(ini));
        auto dialog = billDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("資料查詢擷取"));
        QCOMPARE(dialog->ComboBox1->currentIndex(), 0);
        QCOMPARE(dialog->ComboBox1->currentText(), QStringLiteral("單據編號"));
        // ComboBox2 is the hidden partner of ComboBox1: the same position holds the field name for
        // the visible title.
        QCOMPARE(dialog->ComboBox2->itemText(0), QStringLiteral("MASTERBILLID"));
        QCOMPARE(dialog->matchModeIndex(), 0);
        QCOMPARE(dialog->Edit1->text(), QString());
        QVERIFY(dialog->ComboBox2->isHidden());
        QCOMPARE(shown(*dialog), &f->master);

        // Three values that differ from the defaults, so the second dialog can't pass by falling
        // back to them.
        dialog->ComboBox1->setCurrentIndex(2);
        dialog->setMatchModeIndex(1);
        dialog->Edit1->setText(QStringLiteral("2004"));
        // Cancelling stores the choices too; it just doesn't count as a confirmation.
        dialog->BDCMDNOT->click();
        QVERIFY(!dialog->confirmed());
        QVERIFY(QFile::exists(ini));

        // The section is shared: the next use, whatever its list, opens on the same column by position.
        auto next = billDialog();
        QCOMPARE(next->ComboBox1->currentIndex(), 2);
        QCOMPARE(next->matchModeIndex(), 1);
        QCOMPARE(next->Edit1->text(), QStringLiteral("2004"));
    }

    // Expected numbers are listed in sorted order, as the test sorts what it finds. An empty list
    // stands for the "nothing found" path.
    void matchModesOnBillNumbers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("prefix") << 1 << "2004" << QStringList{"2004", "200403010001", "200412310002"};
        QTest::newRow("exact") << 0 << "2004" << QStringList{"2004"};
        QTest::newRow("contains") << 2 << "2004"
                                  << QStringList{"2004", "200403010001", "200412310002", "200520040001"};
        // The underscore acts as in SQL LIKE: 2005_3 fits 200503290001 (2005, 0, 3) but not
        // 200520040001, where a 0 follows the 2005 and the 2.
        QTest::newRow("underscore is any character") << 1 << "2005_3" << QStringList{"200503290001"};
        // This row and the next two type SQL fragments, which have to be compared as plain text
        // and so match no bill number.
        QTest::newRow("quote") << 2 << "'" << QStringList{};
        QTest::newRow("or 1=1") << 0 << "' or 1=1 --" << QStringList{};
        QTest::newRow("statement") << 2 << "; delete from ADMINISTER_MASTER" << QStringList{};
        // Forty digits must end in the ordinary "nothing found" message, not in a database error.
        QTest::newRow("longer than the column") << 0 << QString(40, QLatin1Char('9')) << QStringList{};
    }

    void matchModesOnBillNumbers()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        auto dialog = billDialog();
        searchFor(*dialog, QStringLiteral("單據編號"), mode, text);
        if (found.isEmpty()) {
            // The recorder prefixes a message with its kind, so "plain:" also proves that no error
            // was shown.
            QCOMPARE(f->messages.shown, QStringList{"plain:找不到該條件資料!"});
            // A first search without a hit leaves the dialog on its initial list.
            QCOMPARE(shown(*dialog), &f->master);
            // Reopening reads the rows from the database again; the list in memory would still
            // show five even if rows had been deleted.
            f->master.close();
            f->master.open();
            QCOMPARE(f->master.recordCount(), 5);   // the table is whole
            return;
        }
        QCOMPARE(shown(*dialog), dialog->CDS_Query);
        QStringList ids = f->column(*dialog->CDS_Query, QStringLiteral("MASTERBILLID"));
        // No order is set for this dialog, so the result is sorted before the comparison. As
        // strings, "2004" comes before the longer numbers that start with it.
        ids.sort();
        QCOMPARE(ids, found);
        // The result's columns carry the chooser's titles, by position.
        QCOMPARE(dialog->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("單據編號"));
    }

    // C001 has the bills 2004, 200412310002 and 200520040001. The failed search that follows
    // doesn't bring back the earlier hits or the initial list: the dialog stays on CDS_Query, now
    // empty, until the reset.
    void nothingFoundAfterSuccessThenReset()
    {
        auto dialog = billDialog();
        searchFor(*dialog, QStringLiteral("客戶代號"), 0, QStringLiteral("C001"));
        QCOMPARE(dialog->CDS_Query->recordCount(), 3);
        searchFor(*dialog, QStringLiteral("客戶代號"), 0, QStringLiteral("C999"));
        QCOMPARE(f->messages.shown, QStringList{"plain:找不到該條件資料!"});
        QCOMPARE(shown(*dialog), dialog->CDS_Query);
        QCOMPARE(dialog->DBGrid1->model()->rowCount(), 0);
        dialog->SpeedButton2->click();
        QCOMPARE(shown(*dialog), &f->master);
        QCOMPARE(dialog->Edit1->text(), QString());
        QCOMPARE(dialog->DBGrid1->model()->rowCount(), 5);
    }

    void refusedSearches()
    {
        // A stored column beyond the list's columns selects none.
        search::RememberedChoices{99, 0, QStringLiteral("x")}.write(search::searchIniPath(f->hostFolder.path()),
                                                                   search::kBillSection);
        // Created after the file is written, so it opens with the stored 99. The stored text "x"
        // is not empty, which leaves the missing column as the reason for the refusal.
        auto dialog = billDialog();
        QCOMPARE(dialog->ComboBox1->currentText(), QString());
        dialog->SpeedButton1->click();
        QCOMPARE(f->messages.shown, QStringList{"plain:請選擇查詢條件!"});

        // A typed title that is no entry, and a column that is no column of the table.
        f->messages.shown.clear();
        // Typing into the chooser gives it a text without an entry behind it. That is reported as
        // an error, unlike the plain message for no column, and no query is opened.
        dialog->ComboBox1->setEditText(QStringLiteral("nothing"));
        dialog->SpeedButton1->click();
        QCOMPARE(f->messages.shown.size(), 1);
        QVERIFY(f->messages.shown.first().startsWith("error:"));
        QVERIFY(!dialog->CDS_Query->isActive());
    }

    // The line list offers a column that ADMINISTER_SUB doesn't have, so the database refuses the
    // statement. The error is shown as a message and the grid keeps the list it had.
    void calculatedColumnOfTheLinesIsADatabaseError()
    {
        f->searchSource.setDataset(&f->lines);
        // Set up by hand because billDialog() is tied to the bill list and its table.
        search::TFrmgetdata dialog(f->reading);
        dialog.setHostFolder(f->hostFolder.path());
        dialog.setMessages(&f->messages);
        dialog.setSearchSource(&f->searchSource);
        dialog.setInitialList(&f->lines);
        dialog.setTableName(QStringLiteral("ADMINISTER_SUB"));
        dialog.show();
        searchFor(dialog, QStringLiteral("序"), 0, QStringLiteral("1"));
        QCOMPARE(f->messages.shown.size(), 1);
        QVERIFY(f->messages.shown.first().startsWith("error:"));
        QVERIFY(!dialog.CDS_Query->isActive());
        QCOMPARE(shown(dialog), &f->lines);
    }

    void keys()
    {
        auto dialog = billDialog();
        // Enter in an empty search text does nothing.
        dialog->Edit1->clear();
        QTest::keyClick(dialog->Edit1, Qt::Key_Return);
        QVERIFY(f->messages.shown.isEmpty());
        QVERIFY(!dialog->CDS_Query->isActive());
        // Tab out of the match mode group with a text and a column searches at once.
        dialog->Edit1->setText(QStringLiteral("2005"));
        dialog->setMatchModeIndex(1);
        auto* radio = dialog->RadioGroup1->findChildren<QRadioButton*>().at(1);
        radio->setFocus();
        QTRY_VERIFY(radio->hasFocus());
        dialog->DBGrid1->setFocus();
        QTRY_COMPARE(shown(*dialog), dialog->CDS_Query);
        QCOMPARE(dialog->CDS_Query->recordCount(), 2);
        // Enter in the grid confirms; the chosen row is the result's current row.
        dialog->CDS_Query->next();
        QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        QVERIFY(dialog->confirmed());
        QCOMPARE(dialog->CDS_Query->fieldByName("MASTERBILLID").asString(), QStringLiteral("200520040001"));

        // Esc in the column chooser returns no, also after a confirmed use; Esc in the grid does nothing.
        auto next = billDialog();
        QTest::keyClick(next->DBGrid1, Qt::Key_Escape);
        QVERIFY(next->isVisible());
        QTest::keyClick(next->ComboBox1, Qt::Key_Escape);
        QVERIFY(!next->isVisible());
        QVERIFY(!next->confirmed());
        // The dialog opens on the search text, where Esc gives up too.
        auto third = billDialog();
        QTRY_VERIFY(third->Edit1->hasFocus());
        QTest::keyClick(third->Edit1, Qt::Key_Escape);
        QVERIFY(!third->isVisible());
        QVERIFY(!third->confirmed());
    }

    // Enter in the search text: one row found is taken at once; several put the focus on the rows, where Enter
    // takes the current one. Shift+Tab from any match mode goes back to the text, Tab on to the rows.
    void enterTakesTheOneRowFoundAndTheMatchModeIsOneStop()
    {
        auto dialog = billDialog();
        QTRY_VERIFY(dialog->Edit1->hasFocus());
        const auto radios = dialog->RadioGroup1->findChildren<QRadioButton*>();
        for (QRadioButton* radio : radios) {
            radio->setFocus();
            QTRY_VERIFY(radio->hasFocus());
            QTest::keyClick(radio, Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY(dialog->Edit1->hasFocus());
            radio->setFocus();
            QTRY_VERIFY(radio->hasFocus());
            QTest::keyClick(radio, Qt::Key_Tab);
            QTRY_VERIFY(dialog->DBGrid1->hasFocus());
        }
        f->messages.shown.clear();
        dialog->setMatchModeIndex(1);
        dialog->Edit1->setFocus();
        dialog->Edit1->setText(QStringLiteral("2005"));
        QTest::keyClick(dialog->Edit1, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->CDS_Query->recordCount(), 2);
        QTRY_VERIFY(dialog->DBGrid1->hasFocus());
        dialog.reset();   // one dialog at a time on the caller's search source, as the window uses them

        auto single = billDialog();
        single->setMatchModeIndex(0);
        single->Edit1->setText(QStringLiteral("200520040001"));
        QTest::keyClick(single->Edit1, Qt::Key_Return);
        QVERIFY(!single->isVisible());
        QVERIFY(single->confirmed());
        QCOMPARE(single->CDS_Query->fieldByName("MASTERBILLID").asString(), QStringLiteral("200520040001"));
    }

    void productDialogListsAndChoices()
    {
        auto dialog = productDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("資料查詢擷取(覆選)"));
        QCOMPARE(f->column(*shown(*dialog), "PROD_ID"), (QStringList{"A0011", "A0012"}));   // raw materials
        QCOMPARE(dialog->ComboBox1->count(), 50);
        QCOMPARE(dialog->ComboBox1->itemText(1), QStringLiteral("第二代碼"));
        // The jump box already holds the code of the current row.
        QCOMPARE(dialog->SearchEdit1->text(), QStringLiteral("A0011"));

        dialog->SpeedButton2->click();   // the goods, by code
        QCOMPARE(f->column(*shown(*dialog), "PROD_ID"), (QStringList{"A0001", "A0002", "A0003"}));

        // Enter three times takes three consecutive products; a double click on the same one twice counts twice.
        dialog->DBGrid1->setFocus();
        // Enter collects the current product and steps to the next row, which makes three presses
        // take A0001, A0002 and A0003.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        QCOMPARE(dialog->chosenCodes(), (QStringList{"A0001", "A0002", "A0003"}));
        QCOMPARE(dialog->Label2->text(), QStringLiteral("3"));
        shown(*dialog)->first();
        // The slot is called directly, without a mouse event. It doesn't move the cursor, so both
        // calls add A0001 and the collection grows from three to five.
        dialog->DBGrid1DblClick();
        dialog->DBGrid1DblClick();
        QCOMPARE(dialog->chosenCodes().size(), 5);
        QCOMPARE(dialog->ListBox1->count(), 5);

        // Delete removes the selected entry and selects the one before it.
        dialog->ListBox1->setCurrentRow(1);
        QTest::keyClick(dialog->ListBox1, Qt::Key_Delete);
        QCOMPARE(dialog->chosenCodes(), (QStringList{"A0001", "A0003", "A0001", "A0001"}));
        QCOMPARE(dialog->ListBox1->currentRow(), 0);

        // Empties the collection and sets the counter back to 0.
        dialog->fcImageBtn1->click();
        QVERIFY(dialog->chosenCodes().isEmpty());
        QCOMPARE(dialog->Label2->text(), QStringLiteral("0"));

        // Searches stay within the goods; the jump box moves to a code prefix, ignoring case.
        searchFor(*dialog, QStringLiteral("商品編號"), 1, QStringLiteral("A001"));
        QCOMPARE(f->messages.shown, QStringList{"plain:找不到該條件資料!"});
        // The failed search left an empty list; the jump box needs the goods back to have rows to
        // move to.
        dialog->SpeedButton2->click();
        dialog->SearchEdit1->setFocus();
        QTRY_VERIFY(dialog->SearchEdit1->hasFocus());
        QTest::keyClicks(dialog->SearchEdit1, QStringLiteral("a0003"));
        QCOMPARE(shown(*dialog)->fieldByName("PROD_ID").asString(), QStringLiteral("A0003"));

        // F3: the product at the cursor is returned, not collected.
        QTest::keyClick(dialog.get(), Qt::Key_F3);
        QVERIFY(dialog->confirmed());
        QCOMPARE(dialog->returnedCode(), QStringLiteral("A0003"));
        QVERIFY(dialog->chosenCodes().isEmpty());
    }

    void productCodeTypes()
    {
        // Code type 2 collects barcodes. A0002 has none, yet it keeps its place as an empty
        // string, so the entries still line up with the products picked.
        auto dialog = productDialog(2);
        dialog->SpeedButton2->click();
        dialog->DBGrid1->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        // A product without barcode is an empty entry.
        QCOMPARE(dialog->chosenCodes(), (QStringList{"4710000000011", "", "4710000000035"}));
        // Esc in the search text must not count as a confirmation.
        QTest::keyClick(dialog->Edit1, Qt::Key_Escape);
        QVERIFY(!dialog->confirmed());
    }

    void productListComesInPackets()
    {
        // Adds 1200 raw materials, R00000 to R01199, to the two already there. This comes before
        // the dialog is created because productDialog() opens the list.
        f->db.execute(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1200) DO BEGIN "
            "INSERT INTO PRODUCT (PROD_ID, FLAG) VALUES ('R' || LPAD(:I, 5, '0'), '原料'); I = I + 1; END END"));
        auto dialog = productDialog();
        // recordCount shows the loaded rows, so it equals one packet while more can still be
        // fetched.
        QCOMPARE(dialog->CDS_PRODUCT->recordCount(), search::TFrmgetdataMuti::kPacketRecords);
        QVERIFY(dialog->CDS_PRODUCT->canFetchMore());
        // Reaching the end makes the view ask its model for more rows. This may happen in a later
        // event round, hence the retried check.
        dialog->DBGrid1->scrollToBottom();
        QTRY_VERIFY(dialog->CDS_PRODUCT->recordCount() > search::TFrmgetdataMuti::kPacketRecords);
    }

    // --- The look-ups of the bill window ------------------------------------------------------------------

    void billSearchJumpsToTheBill()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        // Declared after the window, so it is destroyed before it. The other look-up tests keep
        // the same order.
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        whenShown(lookups, [](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdata*>(w);
            // The prefix 20050329 fits a single bill, 200503290001, so OK can be pressed without
            // picking a row.
            searchFor(*dialog, QStringLiteral("單據編號"), 1, QStringLiteral("20050329"));
            dialog->BTCMDOK->click();
        });
        QVERIFY(lookups.searchBills());
        QCOMPARE(f->master.fieldByName("MASTERBILLID").asString(), QStringLiteral("200503290001"));
        // The line list has followed the master to the found bill and holds its two lines.
        QCOMPARE(f->column(f->lines, "PROD_ID"), (QStringList{"A0002", "A0003"}));
    }

    void lineSearchJumpsToTheBillHoldingTheLine()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        // Captured by reference, which works because the steps run inside searchBillsByLine(),
        // while this variable is alive.
        int listed = 0;
        whenShown(lookups, [&listed](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdata*>(w);
            searchFor(*dialog, QStringLiteral("商品編號"), 0, QStringLiteral("A0002"));
            listed = dialog->CDS_Query->recordCount();
            // A0002 stands on three bills. Picking one by number shows that the row at the cursor
            // decides the jump, not just the first hit.
            dialog->CDS_Query->locate("MASTERBILLID", QStringLiteral("200412310002"));
            dialog->BTCMDOK->click();
        });
        QVERIFY(lookups.searchBillsByLine());
        QCOMPARE(listed, 3);
        QCOMPARE(f->master.fieldByName("MASTERBILLID").asString(), QStringLiteral("200412310002"));
        // Quantity 3 belongs to the line of 200412310002; the other two lines with A0002 have 2
        // and 4.
        QCOMPARE(f->column(f->lines, "V_QTY"), QStringList{"3"});
    }

    void customerForANewBillFillsItAsTypingTheCodeWould()
    {
        // What typing the code gives.
        f->master.append();
        f->master.fieldByName("CUST_ID").setAsString(QStringLiteral("C002"));
        const QString typed = f->master.dumpJson();
        f->master.cancel();

        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        f->master.append();
        whenShown(lookups, [](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdata*>(w);
            // No search is run, so the row is picked in the initial customer list and not in
            // CDS_Query.
            dialog->searchSource()->dataset()->locate("CUST_ID", QStringLiteral("C002"));
            dialog->BTCMDOK->click();
        });
        QVERIFY(lookups.searchCustomer());
        QCOMPARE(f->master.fieldByName("CUST_NAME").asString(), QStringLiteral("信義百貨股份有限公司"));
        // Comparing the full record catches a field that the look-up fills differently from the
        // typing path, not just the name checked above.
        QCOMPARE(f->master.dumpJson(), typed);
        QVERIFY(lookups.CDS_SearchCust->isActive());
    }

    void projectChosenWhileBrowsingIsRefused()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        // No bill is being edited or added at this point. OK takes the project at the cursor, and
        // writing it into the bill throws.
        whenShown(lookups, [](QWidget* w) { static_cast<search::TFrmgetdata*>(w)->BTCMDOK->click(); });
        QVERIFY_THROWS_EXCEPTION(data::DatasetError, lookups.searchProject());
        QCOMPARE(f->master.fieldByName("PROJ_ID").asString(), QString());
    }

    // The order A0003, A0001, A0002 is neither the code order nor the order of insertion, so the
    // lines can match it just by following the choices.
    void threeProductsBecomeThreeLinesInTheOrderChosen()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        f->master.append();
        f->master.fieldByName("CUST_ID").setAsString(QStringLiteral("C001"));
        whenShown(lookups, [](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdataMuti*>(w);
            // The dialog starts on the raw materials; the goods must be listed before locate can
            // find these codes.
            dialog->SpeedButton2->click();
            for (const char* code : {"A0003", "A0001", "A0002"}) {
                dialog->searchSource()->dataset()->locate("PROD_ID", QString::fromLatin1(code));
                dialog->DBGrid1DblClick();
            }
            dialog->BTCMDOK->click();
        });
        QVERIFY(lookups.searchProducts(0));
        QCOMPARE(f->column(f->lines, "TEMPPRODID"), (QStringList{"A0003", "A0001", "A0002"}));
        QCOMPARE(f->column(f->lines, "PROD_NAME"), (QStringList{"綠茶", "礦泉水", "紅茶"}));
        // The last product's line is still being inserted when the look-up returns, and the cursor
        // stands on it.
        QCOMPARE(f->lines.state(), data::DatasetState::Insert);
        QCOMPARE(f->lines.fieldByName("PROD_ID").asString(), QStringLiteral("A0002"));
    }

    void productsBySecondCodeAndTheOneAtTheCursor()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        f->master.append();
        f->master.fieldByName("CUST_ID").setAsString(QStringLiteral("C001"));
        whenShown(lookups, [](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdataMuti*>(w);
            dialog->SpeedButton2->click();
            dialog->searchSource()->dataset()->locate("PROD_ID", QStringLiteral("A0003"));
            // Nothing was collected, so OK returns the product at the cursor. With code type 1
            // that is its second code, B0003.
            dialog->BTCMDOK->click();
        });
        lookups.searchProducts(1);
        // TEMPPRODID keeps the code as it was entered, while PROD_ID holds the product it was
        // resolved to.
        QCOMPARE(f->column(f->lines, "TEMPPRODID"), QStringList{"B0003"});
        QCOMPARE(f->lines.fieldByName("PROD_ID").asString(), QStringLiteral("A0003"));
    }

    void salesBarcodeOnABillWithoutLinesMakesItsFirstLine()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        // Set before the look-up so that the code written to the line is read as a sales barcode.
        // Barcode 2000000000015 then leads to product A0001.
        f->context.params.prodCode = bill::ProdCode::BySalesBarcode;
        f->master.append();
        f->master.fieldByName("CUST_ID").setAsString(QStringLiteral("C001"));
        QVERIFY(f->lines.isEmpty());
        // PROD_SALE holds a single row, so OK can be pressed at once.
        whenShown(lookups, [](QWidget* w) { static_cast<search::TFrmgetdata*>(w)->BTCMDOK->click(); });
        QVERIFY(lookups.searchSalesBarcode());
        QCOMPARE(f->lines.recordCount(), 1);
        QCOMPARE(f->lines.fieldByName("TEMPPRODID").asString(), QStringLiteral("2000000000015"));
        QCOMPARE(f->lines.fieldByName("PROD_ID").asString(), QStringLiteral("A0001"));
    }

    void cancelledLookupChangesNothing()
    {
        QWidget window;   // owns the look-ups' lists, as the bill window does
        bill::BillLookups lookups(&window, f->context, f->searchSource, f->projects);
        lookups.setHostFolder(f->hostFolder.path());
        whenShown(lookups, [](QWidget* w) {
            auto* dialog = static_cast<search::TFrmgetdata*>(w);
            // The search succeeds before the cancel, so the dialog does have a current bill to
            // return and must still return none.
            searchFor(*dialog, QStringLiteral("單據編號"), 0, QStringLiteral("200503290001"));
            dialog->BDCMDNOT->click();
        });
        // Read after whenShown(), which merely registers the steps; the dialog opens in the call
        // below.
        const QString before = f->master.fieldByName("MASTERBILLID").asString();
        QVERIFY(!lookups.searchBills());
        QCOMPARE(f->master.fieldByName("MASTERBILLID").asString(), before);
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// generated meta-object code, needed because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(SearchDialogsTest)
#include "dialogs_test.moc"
