// Search statements: patterns per match mode, names only from the fixed lists, the text only as a parameter.
#include "search/SearchStatement.h"

#include "data/Errors.h"

#include <gtest/gtest.h>

using search::MatchMode;
using search::StatementBuilder;

namespace {

// Checks the statement text and parameters built for a search as whole strings, without a
// database. Match mode, typed text and column kind first decide between =, starting with and like;
// only like gets a pattern with added % signs. Table and column names enter the text after a check
// against fixed lists, while the typed text travels as the parameter PATTERN. A caller's filter,
// order and trailing line are then appended in that order. The columns here are the ones offered
// in the tests on ADMINISTER_MASTER.
const QStringList kBillColumns{"MASTERBILLID", "BILL_DATE", "CUST_ID", "TOTAL_AMT"};

TEST(LikePattern, FollowsTheMatchModeAndKeepsTheTextAsTyped)
{
    struct Case {
        MatchMode mode;
        const char* text;
        const char* pattern;
    };
    // The mode only adds % around the text. Nothing is trimmed or escaped: ' a_b% ' keeps both
    // blanks, and its own _ and % go on working as wildcards. An empty prefix gives %, which
    // matches any text, while an empty exact text stays empty.
    const Case cases[] = {
        {MatchMode::Exact, "2004", "2004"},       {MatchMode::Prefix, "2004", "2004%"},
        {MatchMode::Contains, "2004", "%2004%"},  {MatchMode::Exact, "", ""},
        {MatchMode::Prefix, "", "%"},             {MatchMode::Contains, " a_b% ", "% a_b% %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search::likePattern(c.mode, QString::fromUtf8(c.text)), QString::fromUtf8(c.pattern)) << c.text;
}

TEST(LikePattern, RadioIndexOutOfRangeCountsAsExact)
{
    // Only 0, 1 and 2 stand for a mode. Values on either side, -1 and 3, fall back to the
    // narrowest one instead of failing.
    EXPECT_EQ(search::matchModeOf(0), MatchMode::Exact);
    EXPECT_EQ(search::matchModeOf(1), MatchMode::Prefix);
    EXPECT_EQ(search::matchModeOf(2), MatchMode::Contains);
    EXPECT_EQ(search::matchModeOf(-1), MatchMode::Exact);
    EXPECT_EQ(search::matchModeOf(3), MatchMode::Exact);
}

TEST(SearchStatement, SelectsTheTableByTheChosenColumnWithThePatternAsParameter)
{
    const auto s = StatementBuilder::search("ADMINISTER_MASTER", "MASTERBILLID", kBillColumns, true,
                                            MatchMode::Contains, "2004");
    EXPECT_EQ(s.text, "select * from ADMINISTER_MASTER\nwhere MASTERBILLID like cast(:PATTERN as varchar(202))");
    // Exactly one parameter is expected when the caller adds no condition, and it carries the %
    // signs while the text shows just the placeholder.
    ASSERT_EQ(s.params.size(), 1);
    EXPECT_EQ(s.params.value("PATTERN").toString(), "%2004%");
}

// A plain text searched by its whole value or its beginning is compared so that the column's index answers;
// LIKE stays for wildcards, trailing blanks, "contains" and columns that are not text.
TEST(SearchStatement, PlainTextsUseComparisonsAnIndexAnswers)
{
    struct Case {
        MatchMode mode;
        const char* text;
        bool columnIsText;
        search::Comparison comparison;
        const char* condition;
        const char* parameter;
    };
    // Equal and StartingWith bind the text as typed, so the prefix 20050329 gets no %. A % or _ in
    // the text needs LIKE to keep its wildcard meaning. A trailing blank needs it too, because
    // SQL's = ignores trailing blanks and '2005 ' would equal '2005'. Empty texts and columns that
    // are not text also go to LIKE, whatever the mode.
    const Case cases[] = {
        {MatchMode::Exact, "200503290001", true, search::Comparison::Equal, "MASTERBILLID =", "200503290001"},
        {MatchMode::Prefix, "20050329", true, search::Comparison::StartingWith, "MASTERBILLID starting with",
         "20050329"},
        {MatchMode::Contains, "0329", true, search::Comparison::Like, "MASTERBILLID like", "%0329%"},
        {MatchMode::Exact, "2005%", true, search::Comparison::Like, "MASTERBILLID like", "2005%"},
        {MatchMode::Prefix, "2005_3", true, search::Comparison::Like, "MASTERBILLID like", "2005_3%"},
        {MatchMode::Exact, "2005 ", true, search::Comparison::Like, "MASTERBILLID like", "2005 "},
        {MatchMode::Prefix, "", true, search::Comparison::Like, "MASTERBILLID like", "%"},
        {MatchMode::Exact, "", true, search::Comparison::Like, "MASTERBILLID like", ""},
        {MatchMode::Exact, "5", false, search::Comparison::Like, "cast(TOTAL_AMT as varchar(40)) like", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The choice is checked by itself before the statement built from it, so a failure shows
        // whether the decision or the wording is off.
        EXPECT_EQ(search::comparisonFor(c.mode, text, c.columnIsText), c.comparison);
        // One flag picks both the column and its kind, which keeps TOTAL_AMT from being searched
        // as text by mistake.
        const auto s = StatementBuilder::search("ADMINISTER_MASTER", c.columnIsText ? "MASTERBILLID" : "TOTAL_AMT",
                                                kBillColumns, c.columnIsText, c.mode, text);
        EXPECT_EQ(s.text, QStringLiteral("select * from ADMINISTER_MASTER\nwhere %1 cast(:PATTERN as varchar(202))")
                              .arg(QString::fromUtf8(c.condition)));
        EXPECT_EQ(s.params.value("PATTERN").toString(), QString::fromUtf8(c.parameter));
    }
}

TEST(SearchStatement, NumberColumnsAreComparedByTheirText)
{
    // The false flag alone brings in the cast around the column; the name is still looked up among
    // the offered columns.
    const auto s = StatementBuilder::search("ADMINISTER_MASTER", "TOTAL_AMT", kBillColumns, false,
                                            MatchMode::Contains, "5");
    EXPECT_EQ(s.text, "select * from ADMINISTER_MASTER\nwhere cast(TOTAL_AMT as varchar(40)) like cast(:PATTERN as varchar(202))");
}

TEST(SearchStatement, CallerConditionOrderAndTrailingLineFollowTheMatch)
{
    // The filter is put in parentheses so that an OR inside it could not loosen the match before
    // it. Its own parameter is bound next to PATTERN under the name the filter uses.
    search::SearchCondition goods;
    goods.filter = "FLAG = :FLAG";
    goods.params.insert("FLAG", QString::fromUtf8("商品"));
    goods.orderBy = QStringList{"PROD_ID"};
    const auto s = StatementBuilder::search("PRODUCT", "PROD_NAME", {"PROD_ID", "PROD_NAME"}, true,
                                            MatchMode::Exact, "x", goods);
    EXPECT_EQ(s.text, "select * from PRODUCT\nwhere PROD_NAME = cast(:PATTERN as varchar(202))\nand (FLAG = :FLAG)\norder by PROD_ID");
    EXPECT_EQ(s.params.value("FLAG").toString(), QString::fromUtf8("商品"));
    EXPECT_EQ(s.params.value("PATTERN").toString(), "x");

    // With no search text there is no match, so the same filter opens the where clause instead of
    // following an and.
    const auto reset = StatementBuilder::list("PRODUCT", goods);
    EXPECT_EQ(reset.text, "select * from PRODUCT\nwhere (FLAG = :FLAG)\norder by PROD_ID");

    // Without a filter the where line is left out altogether, and the trailing clause becomes the
    // last line as given.
    search::SearchCondition trailing;
    trailing.trailingClause = "rows 10";
    EXPECT_EQ(StatementBuilder::list("CUSTOMER", trailing).text, "select * from CUSTOMER\nrows 10");
}

// Whatever the user types, the statement text is one of the fixed forms: only the parameter changes.
TEST(SearchStatement, HostileTextNeverReachesTheStatement)
{
    // The expected text is made from the comparison alone. It never sees the typed text, so any
    // trace of that text in the statement makes the check fail.
    const auto expectedFor = [](search::Comparison comparison) {
        const char* operation = comparison == search::Comparison::Equal          ? "="
                                : comparison == search::Comparison::StartingWith ? "starting with"
                                                                                 : "like";
        return QStringLiteral("select * from ADMINISTER_MASTER\nwhere MASTERBILLID %1 cast(:PATTERN as varchar(202))")
            .arg(QLatin1String(operation));
    };
    // Each text runs through all three modes. ':PATTERN' looks like the placeholder but must stay
    // a plain value, and '商品'%_;' mixes quote, wildcards and semicolon with characters outside
    // ASCII.
    const char* texts[] = {
        "'",   "%",   "_",    ";",   "' or 1=1 --", "x' or '1'='1", "1; drop table ADMINISTER_MASTER",
        "select * from POSTOSALE", "delete from ADMINISTER_SUB", "\"MASTERBILLID\"", ":PATTERN", "商品'%_;",
    };
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        for (MatchMode mode : {MatchMode::Exact, MatchMode::Prefix, MatchMode::Contains}) {
            const auto s = StatementBuilder::search("ADMINISTER_MASTER", "MASTERBILLID", kBillColumns, true, mode,
                                                    text);
            // The comparison is taken from the code under test, so this loop does not judge the
            // choice, only that text and parameter agree with it. For example, ';' as a prefix is
            // bound as ';' under starting with, but as '%;%' under contains.
            const search::Comparison comparison = search::comparisonFor(mode, text, true);
            EXPECT_EQ(s.text, expectedFor(comparison)) << raw;
            EXPECT_EQ(s.params.value("PATTERN").toString(),
                      comparison == search::Comparison::Like ? search::likePattern(mode, text) : text)
                << raw;
        }
    }
}

TEST(SearchStatement, RefusesNamesOutsideTheFixedLists)
{
    struct Case {
        const char* table;
        const char* column;
    };
    // A name must match an entry as a whole: a valid name with something added, in quotes, or
    // empty is refused like an unknown one.
    const Case cases[] = {
        {"ADMINISTER_MASTER; drop table PRODUCT", "MASTERBILLID"},
        {"POSTOSALE", "MASTERBILLID"},                   // a real table, but not one the dialogs search
        {"ADMINISTER_MASTER", "SALES_ID"},               // not among the offered columns
        {"ADMINISTER_MASTER", "MASTERBILLID or 1=1"},
        {"ADMINISTER_MASTER", "\"MASTERBILLID\""},
        {"", "MASTERBILLID"},
        {"ADMINISTER_MASTER", ""},
    };
    for (const Case& c : cases) {
        // The searched text is a plain x, so the error can come only from the table or column
        // name.
        EXPECT_THROW(StatementBuilder::search(c.table, c.column, kBillColumns, true, MatchMode::Exact, "x"),
                     data::Error)
            << c.table << " " << c.column;
    }
    // Listing without a search checks the table name as well, and the order columns below pass
    // through the same kind of check.
    EXPECT_THROW(StatementBuilder::list("PRODUCT x"), data::Error);
    search::SearchCondition badOrder;
    badOrder.orderBy = QStringList{"PROD_ID desc; drop"};
    EXPECT_THROW(StatementBuilder::list("PRODUCT", badOrder), data::Error);
    // PATTERN is reserved for the typed text. A caller's parameter of that name would compete with
    // it for one placeholder, so the search is refused.
    search::SearchCondition reserved;
    reserved.filter = "FLAG = :PATTERN";
    reserved.params.insert("PATTERN", "x");
    EXPECT_THROW(StatementBuilder::search("PRODUCT", "PROD_ID", {"PROD_ID"}, true, MatchMode::Exact, "x", reserved),
                 data::Error);
}

TEST(SearchStatement, ColumnNamesMatchWithoutRegardToCase)
{
    // The offered list has the name in capitals. The statement keeps the caller's spelling, which
    // works because SQL treats unquoted names without regard to case.
    const auto s = StatementBuilder::search("PROD_SALE", "sal_barcode", {"SAL_BARCODE"}, true, MatchMode::Exact, "1");
    EXPECT_EQ(s.text, "select * from PROD_SALE\nwhere sal_barcode = cast(:PATTERN as varchar(202))");
}

} // namespace
