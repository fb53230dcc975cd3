// Search statements run on a real database: LIKE's own meaning of % and _, hostile texts, packets, fixed lists.
#include "search/LookupLists.h"
#include "search/ProductChoice.h"
#include "search/SearchProvider.h"
#include "search/SearchStatement.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the statements built for a search against a database holding six known products and
// compares the product codes that come back. The constructor inserts the rows through one
// connection, then opens a second one for reading and puts the provider between it and the list. A
// test builds a statement, hands it to ids(), and gets the codes found in sorted order; byColumn()
// does the building for a plain column search. Provider and list are shared by both helpers, so
// each call replaces the parameters and text of the one before.
class SearchListTest : public ::testing::Test {
protected:
    SearchListTest()
    {
        // The rows are chosen in near pairs: A_004 and AX004 differ only where _ would match any
        // character, '50% off' and '500 off' only where % would, and a0005 starts with a small
        // letter to show case. Five rows carry the flag 商品, and the last one differs. The tests
        // count on exactly these six.
        db.execute(QString::fromUtf8(
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG, SALE_PRICE) VALUES ('A0001', '礦泉水', '商品', 15)\n;\n"
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG, SALE_PRICE) VALUES ('A0002', '50% off', '商品', 150)\n;\n"
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG, SALE_PRICE) VALUES ('A0003', '500 off', '商品', 25.5)\n;\n"
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG) VALUES ('A_004', 'O''Brien', '商品')\n;\n"
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG) VALUES ('AX004', 'a;b', '商品')\n;\n"
            "INSERT INTO PRODUCT (PROD_ID, PROD_NAME, FLAG) VALUES ('a0005', 'select', '原料')\n;\n"));
        // The lambda keeps its own copy of the parameters, and the source must be in place before
        // open() asks for them.
        const auto params = db.params();
        reading.setParamsSource([params] { return params; });
        reading.open();
        provider = std::make_shared<search::SearchProvider>(reading);
        list.setProvider(provider);
    }

    QStringList ids(const search::SearchStatement& statement)
    {
        // The parameters go to the provider and the text to the list, so both must be set before
        // open() brings them together.
        list.close();
        provider->setParams(statement.params);
        list.setCommandText(statement.text);
        list.open();
        QStringList found;
        for (list.first(); !list.eof(); list.next())
            found << list.fieldByName("PROD_ID").asString();
        // Without an order by the database may return rows in any order. Sorting goes by character
        // code, so AX004 comes before A_004, and a0005 comes last.
        found.sort();
        return found;
    }

    QStringList byColumn(const QString& column, bool isText, search::MatchMode mode, const QString& text)
    {
        return ids(search::StatementBuilder::search("PRODUCT", column, {"PROD_ID", "PROD_NAME", "SALE_PRICE"},
                                                    isText, mode, text));
    }

    // Members are destroyed in reverse order, so the list goes first and the database last, after
    // the connection that reads it.
    testsupport::TestDatabase db;
    data::Connection reading{"SQLConnection1", data::Connection::Role::Reading};
    std::shared_ptr<search::SearchProvider> provider;
    data::Dataset list{"CDS_Query"};
};

TEST_F(SearchListTest, MatchModesAndLikeWildcards)
{
    using M = search::MatchMode;
    struct Case {
        const char* column;
        M mode;
        const char* text;
        QStringList expected;
    };
    // The prefix A_0 becomes the pattern A_0%, which takes A0001 (0 for the _) as well as AX004
    // and A_004. The prefix 50% becomes 50%%, so '500 off' is found too. An empty exact text finds
    // nothing because no product has an empty name.
    const Case cases[] = {
        {"PROD_ID", M::Exact, "A0001", {"A0001"}},
        {"PROD_ID", M::Exact, "A000", {}},
        {"PROD_ID", M::Prefix, "A000", {"A0001", "A0002", "A0003"}},   // case-sensitive: not a0005
        {"PROD_ID", M::Contains, "004", {"AX004", "A_004"}},
        {"PROD_ID", M::Prefix, "A_0", {"A0001", "A0002", "A0003", "AX004", "A_004"}},   // _ is any character
        {"PROD_NAME", M::Prefix, "50%", {"A0002", "A0003"}},                     // % is any text
        {"PROD_NAME", M::Exact, "O'Brien", {"A_004"}},
        {"PROD_NAME", M::Contains, "'", {"A_004"}},
        {"PROD_NAME", M::Contains, ";", {"AX004"}},
        {"PROD_NAME", M::Exact, "select", {"a0005"}},
        {"PROD_NAME", M::Contains, "' or 1=1 --", {}},
        {"PROD_NAME", M::Exact, "x' or '1'='1", {}},
        {"PROD_NAME", M::Contains, "礦泉", {"A0001"}},
        {"PROD_NAME", M::Exact, "", {}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(byColumn(c.column, true, c.mode, QString::fromUtf8(c.text)), expected) << c.column << " " << c.text;
    }
}

TEST_F(SearchListTest, NumberColumnsSearchByTheirText)
{
    // Compared as numbers, 15 would find only A0001; as text, 150 also begins with 15. The rows
    // inserted without a price are expected in neither result.
    EXPECT_EQ(byColumn("SALE_PRICE", false, search::MatchMode::Prefix, "15"), QStringList({"A0001", "A0002"}));
    EXPECT_EQ(byColumn("SALE_PRICE", false, search::MatchMode::Contains, ".5"), QStringList({"A0003"}));
}

TEST_F(SearchListTest, TheTableSurvivesHostileTexts)
{
    // The results are ignored here, since only the effect on the table matters. The empty prefix
    // afterwards becomes the pattern %, which must still find all six rows.
    for (const char* text : {"'; delete from PRODUCT; --", "1'); drop table PRODUCT; --"})
        byColumn("PROD_NAME", true, search::MatchMode::Contains, text);
    EXPECT_EQ(byColumn("PROD_ID", true, search::MatchMode::Prefix, "").size(), 6);
}

TEST_F(SearchListTest, CallerConditionLimitsEverySearch)
{
    // Five of the six products carry this flag. The name 'select' belongs to a0005, which does
    // not, so the search comes back empty only if match and condition must both hold.
    search::SearchCondition goods;
    goods.filter = "FLAG = :FLAG";
    goods.params.insert("FLAG", QString::fromUtf8("商品"));
    goods.orderBy = QStringList{"PROD_ID"};
    EXPECT_EQ(ids(search::StatementBuilder::list("PRODUCT", goods)).size(), 5);
    EXPECT_EQ(ids(search::StatementBuilder::search("PRODUCT", "PROD_NAME", {"PROD_NAME"}, true,
                                                   search::MatchMode::Exact, "select", goods)),
              QStringList());
}

TEST_F(SearchListTest, FixedListsOpenOverTheirTables)
{
    struct Case {
        QList<data::FieldDef> defs;
        const char* table;
        int count;
    };
    // The last number is how many fields the dataset must show once it is open over that table.
    const Case cases[] = {
        {search::productListFieldDefs(), "PRODUCT", 50},
        {search::searchCustomerFieldDefs(), "CUSTOMER", 45},
        {search::prodSaleFieldDefs(), "PROD_SALE", 9},
    };
    for (const Case& c : cases) {
        data::Dataset fixed("fixed");
        fixed.setFieldDefs(c.defs);
        fixed.setProvider(provider);
        // The provider serves the other list as well, and these statements have no placeholders,
        // so it gets an empty parameter set.
        provider->setParams({});
        fixed.setCommandText(QStringLiteral("select * from ") + c.table);
        ASSERT_NO_THROW(fixed.open()) << c.table;
        EXPECT_EQ(fixed.fieldCount(), c.count) << c.table;
    }
}

TEST_F(SearchListTest, PrefixJumpIgnoresCaseAndFetchesFurtherPackets)
{
    // Read on packet by packet, or looked up by code in a list read by code: the same rows are found.
    for (const bool byCode : {false, true}) {
        SCOPED_TRACE(byCode ? "read by code" : "read on");
        // Empty strings in the first round leave keyed reading off; the second round names the
        // statement and the key column, which windowKey() must then report.
        provider->setKeyedReads(byCode ? QStringLiteral("select * from PRODUCT") : QString(), {},
                                byCode ? QStringLiteral("PROD_ID") : QString());
        list.setPacketRecords(2);
        search::SearchCondition ordered;
        ordered.orderBy = QStringList{"PROD_ID"};
        // ids() reads to the end, so the list is closed and opened again with the same text to
        // hold just its first packet, A0001 and A0002. AX004, fourth in order, then has to be
        // fetched.
        ids(search::StatementBuilder::list("PRODUCT", ordered));   // walks them all; reopen in packets
        list.close();
        list.open();
        EXPECT_EQ(list.recordCount(), 2);
        EXPECT_EQ(list.windowKey(), byCode ? QStringLiteral("PROD_ID") : QString());
        EXPECT_TRUE(search::locatePrefix(list, "PROD_ID", "ax"));
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "AX004");
        // The cursor stands on AX004, so finding A0001 shows that the jump is not limited to later
        // rows. The column name is accepted in small letters too.
        EXPECT_TRUE(search::locatePrefix(list, "prod_id", "A0"));
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "A0001");
        // A prefix that is not found must leave the cursor on the row it had.
        EXPECT_FALSE(search::locatePrefix(list, "PROD_ID", "Z"));
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "A0001");
        // A0001 wins although a0005 has the very letters typed: case is ignored and the first row
        // in order counts.
        EXPECT_TRUE(search::locatePrefix(list, "PROD_ID", "a000"));
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "A0001");
        EXPECT_EQ(search::currentCode(list, 0), "A0001");
        EXPECT_EQ(search::currentCode(list, 2), "");   // no barcode
        // Moving on from a code found goes through the codes after it in order.
        EXPECT_TRUE(search::locatePrefix(list, "PROD_ID", "AX"));
        list.next();
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "A_004");
        list.next();
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "a0005");
        // Three steps back from a0005 pass A_004 and AX004 and end on A0003, a row before the one
        // the jump found.
        list.prior();
        list.prior();
        list.prior();
        EXPECT_EQ(list.fieldByName("PROD_ID").asString(), "A0003");
    }
}

} // namespace
