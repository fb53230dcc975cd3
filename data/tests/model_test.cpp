// The grid model over a dataset: consistent for views (QAbstractItemModelTester) through packets and edits.
#include "data/DatasetModel.h"

#include "DatasetFixtures.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace data;
using namespace data::testing;

namespace {

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both stand
// at namespace scope. The name is an array because argv needs writable characters.
int argc = 1;
char arg0[] = "model_test";
char* argv[] = {arg0, nullptr};

// A process may hold only one application object. The static is created by the first test that
// calls this and shared by the later ones.
QCoreApplication& app()
{
    static QCoreApplication instance(argc, argv);
    return instance;
}

TEST(DatasetModel, ShowsFieldTextsAndFetchesPackets)
{
    app();
    Dataset ds(QStringLiteral("CDS_SaleSub"));
    defineLines(ds);
    ds.fieldByName("V_PRICE").setDisplayFormat(QStringLiteral("#,#0.00"));
    auto provider = lineProvider(12);
    ds.setProvider(provider);
    ds.setPacketRecords(5);
    // Attached while the dataset is still closed, so the model has to pick up the fields and rows
    // when open() is called.
    DatasetModel model(&ds);
    ds.open();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 6);   // the aggregate is no column
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"商品編號");
    // Column 4 is V_PRICE: the display role uses its pattern, the edit role gives the plain
    // number.
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), u"10.00");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString(), u"10");
    EXPECT_EQ(model.data(model.index(4, 0)).toString(), u"5");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);   // calculated
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    ASSERT_TRUE(model.canFetchMore({}));
    // Each call brings one packet: 5 rows become 10, then 12, where the supply ends.
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(provider->fetched, 10);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_FALSE(model.canFetchMore({}));

    model.setColumns({QStringLiteral("TEMPPRODID"), QStringLiteral("AMT")});
    EXPECT_EQ(model.columnCount(), 2);
    // Once columns are chosen, a column number no longer equals a field index and has to be
    // translated.
    EXPECT_EQ(model.fieldIndexOfColumn(1), ds.fieldByName("AMT").index());
}

TEST(DatasetModel, StaysConsistentThroughEditsAndMoves)
{
    app();
    Dataset ds(QStringLiteral("CDS_SaleSub"));
    defineLines(ds);
    ds.setProvider(lineProvider(12));
    ds.setPacketRecords(5);
    DatasetModel model(&ds);
    // The tester checks the model on every signal it sends and aborts at the first inconsistency,
    // so a change announced too late or with wrong rows is caught even if the final count is
    // right.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    struct Step { const char* name; std::function<void()> run; };
    // The steps build on each other and must keep their order. In "held back" a row disappears
    // while signals are withheld, so the model has to catch up when controls are enabled again.
    const Step steps[] = {
        {"open", [&] { ds.open(); }},
        {"edit", [&] { ds.edit(); ds.fieldByName("V_QTY").setAsFloat(8); }},
        {"post", [&] { ds.post(); }},
        {"append", [&] { ds.append(); }},
        {"cancel", [&] { ds.cancel(); }},
        {"insert, post", [&] { ds.insert(); ds.fieldByName("TEMPPRODID").setAsString("N"); ds.post(); }},
        {"delete", [&] { ds.deleteRecord(); }},
        {"last", [&] { ds.last(); }},
        {"cancel updates", [&] { ds.cancelUpdates(); }},
        {"held back", [&] { ds.disableControls(); ds.first(); ds.deleteRecord(); ds.enableControls(); }},
        {"close", [&] { ds.close(); }},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(model.rowCount(), ds.recordCount()) << s.name;
    }
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
