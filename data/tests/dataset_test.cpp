// The cached dataset: validation order, settling of edited records, cached changes, packets, aggregates.
#include "data/Dataset.h"

#include "DatasetFixtures.h"
#include "data/DataSource.h"
#include "data/Errors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace data;
using namespace data::testing;

namespace {

// Every test starts in Browse state on the first of three rows. The expectations below show codes
// A01 to A03, quantities 1 to 3, amounts 10, 20 and 30, and no product names.
class LinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fields must exist before open(): a dataset opened without a fixed list takes only
        // the statement's columns, so the calculated RECID and the aggregate SUB_TOTAL would be
        // missing.
        defineLines(ds);
        // Kept as a member so that a test can make applying fail, or look at what was sent, after
        // the dataset has been given the provider.
        provider = lineProvider(3);
        ds.setProvider(provider);
        ds.open();
    }
    Field& f(const char* name) { return ds.fieldByName(QString::fromLatin1(name)); }
    // Returns the text of the Error thrown by run. The marker for a run without an error differs
    // from an empty string, so an error with an empty text would still be told apart. Exceptions
    // that are not an Error pass through to the test.
    QString message(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    Dataset ds{QStringLiteral("CDS_SaleSub")};
    std::shared_ptr<FakeProvider> provider;
};

// Traced from quantity 1 and price 10: assigning 5 runs V_QTY's rule, which assigns 5 * 10 = 50 to
// AMT and then 12 to V_PRICE. Each nested assignment runs its own rule to the end before the outer
// rule goes on.
TEST_F(LinesTest, ValidationReadsNewValueOfItsColumnAndStoredValuesOfOthers)
{
    QStringList log;
    // V_QTY's rule sets AMT before V_PRICE: AMT's own rule must see the new quantity but the old price.
    f("V_QTY").onValidate = [&](Field& q) {
        // The quantity is not stored yet at this point, but reading the field inside its own rule
        // gives the pending 5, not the old 1.
        log << QStringLiteral("V_QTY sees qty=%1 price=%2").arg(q.asString(), f("V_PRICE").asString());
        f("AMT").setAsFloat(q.asFloat() * f("V_PRICE").asFloat());
        log << QStringLiteral("V_QTY after AMT: amt=%1").arg(f("AMT").asString());
        f("V_PRICE").setAsFloat(12);
        log << QStringLiteral("V_QTY end: price=%1").arg(f("V_PRICE").asString());
    };
    // This rule runs nested in V_QTY's, so two assignments are pending at once and both new values
    // must be readable here.
    f("AMT").onValidate = [&](Field& a) {
        log << QStringLiteral("AMT sees amt=%1 qty=%2").arg(a.asString(), f("V_QTY").asString());
    };
    f("V_PRICE").onValidate = [&](Field& p) { log << QStringLiteral("V_PRICE sees price=%1").arg(p.asString()); };
    // onChange comes after the whole validation, so its entry has to be the last one in the log.
    f("V_QTY").onChange = [&](Field&) { log << QStringLiteral("V_QTY stored"); };

    ds.edit();
    f("V_QTY").setAsFloat(5);
    const QStringList expected = {
        "V_QTY sees qty=5 price=10", "AMT sees amt=50 qty=5", "V_QTY after AMT: amt=50",
        "V_PRICE sees price=12",     "V_QTY end: price=12",   "V_QTY stored",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(f("V_QTY").asFloat(), 5);
}

// A rule refuses a value by throwing. Only the field being validated keeps its old value; what the
// rule assigned to other fields before it threw is not rolled back.
TEST_F(LinesTest, RefusalKeepsOldValueWhileEarlierAssignmentsStay)
{
    int runs = 0;
    f("TEMPPRODID").onValidate = [&](Field& code) {
        ++runs;
        // Assigned before the checks, so that a refused code still leaves a trace in another
        // field.
        f("PROD_NAME").setAsString(QStringLiteral("茶"));
        if (code.asString() == u"BAD")
            throw Abort();
        if (code.asString() == u"MSG")
            throw Error(QStringLiteral("查無此商品"));
    };
    ds.edit();
    f("TEMPPRODID").setAsString(QStringLiteral("A01"));   // the same value still validates
    EXPECT_EQ(runs, 1);
    // Emptied so that the name found after the next, refused assignment can only come from that
    // run of the rule and not from the first one.
    f("PROD_NAME").clear();
    EXPECT_THROW(f("TEMPPRODID").setAsString(QStringLiteral("BAD")), Abort);
    EXPECT_EQ(f("TEMPPRODID").asString(), u"A01");
    EXPECT_EQ(f("PROD_NAME").asString(), u"茶");
    EXPECT_EQ(message([&] { f("TEMPPRODID").setAsString(QStringLiteral("MSG")); }), u"查無此商品");
    EXPECT_EQ(f("TEMPPRODID").asString(), u"A01");
}

// Leaving a record posts it if something was assigned. An untouched edit ends without a change,
// and an untouched new row disappears.
TEST_F(LinesTest, MovingOrAppendingSettlesTheEditedRecord)
{
    struct Case {
        const char* name;
        std::function<void(Dataset&)> begin;   // starts editing, maybe assigns
        std::function<void(Dataset&)> move;
        int rowsAfter;
        const char* firstCodeAfter;
    };
    auto edited = [](Dataset& d) { d.edit(); d.fieldByName("TEMPPRODID").setAsString("Z9"); };
    auto untouched = [](Dataset& d) { d.edit(); };
    // Going to the first row before inserting places the new row at index 0, where firstCodeAfter
    // shows whether it was kept.
    auto newRow = [](Dataset& d) { d.first(); d.insert(); };
    auto newFilled = [](Dataset& d) { d.first(); d.insert(); d.fieldByName("TEMPPRODID").setAsString("N1"); };
    // The cancel() after append() removes the second new row, so rowsAfter tells only what became
    // of the first. An untouched new row has to be dropped and not posted: its required code is
    // empty, so a post would be refused.
    const Case cases[] = {
        {"edited, next", edited, [](Dataset& d) { d.next(); }, 3, "Z9"},
        {"edited, append", edited, [](Dataset& d) { d.append(); d.cancel(); }, 3, "Z9"},
        {"untouched edit, next", untouched, [](Dataset& d) { d.next(); }, 3, "A01"},
        {"untouched new row, next", newRow, [](Dataset& d) { d.next(); }, 3, "A01"},
        {"untouched new row, append", newRow, [](Dataset& d) { d.append(); d.cancel(); }, 3, "A01"},
        {"filled new row, last", newFilled, [](Dataset& d) { d.last(); }, 4, "N1"},
    };
    for (const Case& c : cases) {
        // A fresh dataset for each case, because the cases change and add rows and would otherwise
        // alter each other's counts.
        Dataset d(QStringLiteral("CDS_SaleSub"));
        defineLines(d);
        d.setProvider(lineProvider(3));
        d.open();
        // onNewRecord fills defaults: they do not make a new row worth keeping.
        d.onNewRecord = [](Dataset& x) { x.fieldByName("V_QTY").setAsFloat(1); };
        c.begin(d);
        c.move(d);
        EXPECT_EQ(d.state(), DatasetState::Browse) << c.name;
        EXPECT_EQ(d.recordCount(), c.rowsAfter) << c.name;
        EXPECT_EQ(d.valueAt(0, d.fieldByName("TEMPPRODID").index()).toString(), QString::fromLatin1(c.firstCodeAfter))
            << c.name;
    }
}

TEST_F(LinesTest, MisuseAndRequiredFieldsFailWithTheToolkitTexts)
{
    EXPECT_EQ(message([&] { f("V_QTY").setAsFloat(1); }), u"CDS_SaleSub: Dataset not in edit or insert mode");
    EXPECT_EQ(message([&] { ds.post(); }), u"CDS_SaleSub: Dataset not in edit or insert mode");
    // The dataset is in Browse here, as for the two checks above, yet the message is about the
    // field: whether a field can be modified at all is decided before the edit state is looked at.
    EXPECT_EQ(message([&] { f("SUB_TOTAL").setAsFloat(1); }), u"Field 'SUB_TOTAL' cannot be modified");
    EXPECT_EQ(message([&] { ds.fieldByName("NOPE"); }), u"CDS_SaleSub: Field 'NOPE' not found");

    // The new row gets a quantity but no code, so post() meets the required field. The message
    // names that field by its label, not by TEMPPRODID.
    ds.append();
    f("V_QTY").setAsFloat(2);
    EXPECT_EQ(message([&] { ds.post(); }), u"Field '商品編號' must have a value");
    EXPECT_EQ(ds.state(), DatasetState::Insert);   // the record stays for the user to complete

    // A before-post rule may still fill it.
    ds.beforePost = [](Dataset& d) { d.fieldByName("TEMPPRODID").setAsString("AUTO"); };
    // The required check has to come after beforePost. In the other order this post would fail
    // just as the previous one did.
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(f("TEMPPRODID").asString(), u"AUTO");
}

// When a handler throws, the exception reaches the caller and the operation is undone or not
// begun: a refused post stays in Edit with its buffer, a refused append removes the new row, and a
// refused delete keeps the row.
TEST_F(LinesTest, RefusingEventsLeaveTheDatasetAsItWas)
{
    ds.beforePost = [](Dataset&) { throw Abort(); };
    ds.edit();
    f("V_QTY").setAsFloat(7);
    EXPECT_THROW(ds.post(), Abort);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(f("V_QTY").asFloat(), 7);
    // The buffer still held the 7 after the refused post; cancelling brings back the stored 1.
    ds.cancel();
    EXPECT_EQ(f("V_QTY").asFloat(), 1);

    // Throws after an assignment, so append() has to discard a row that already has a value and
    // return the cursor to record 1.
    ds.onNewRecord = [](Dataset& d) {
        d.fieldByName("V_QTY").setAsFloat(1);
        throw Error(QStringLiteral("refused"));
    };
    EXPECT_THROW(ds.append(), Error);
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 1);

    ds.beforeDelete = [](Dataset&) { throw Abort(); };
    EXPECT_THROW(ds.deleteRecord(), Abort);
    EXPECT_EQ(ds.recordCount(), 3);

    // A before-post rule that discards the record (a line without a product) ends the post quietly.
    ds.onNewRecord = nullptr;
    // This handler ends the edit from inside post(). When it returns there is no record left to
    // store, so post() has to stop without an error, although the row had a quantity and no code.
    ds.beforePost = [](Dataset& d) { d.cancel(); };
    ds.append();
    f("V_QTY").setAsFloat(3);
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(LinesTest, EventsRunInTheirOrder)
{
    QStringList log;
    // The handler takes the name by value because the parameter is gone once rec returns, and the
    // log by reference so that all handlers write to the same list.
    auto rec = [&](const char* name) { return [&log, name](Dataset&) { log << QString::fromLatin1(name); }; };
    ds.beforeInsert = rec("beforeInsert");
    ds.onNewRecord = rec("onNewRecord");
    ds.afterInsert = rec("afterInsert");
    ds.beforeEdit = rec("beforeEdit");
    ds.beforePost = rec("beforePost");
    ds.afterPost = rec("afterPost");
    ds.beforeCancel = rec("beforeCancel");
    ds.afterCancel = rec("afterCancel");
    ds.beforeDelete = rec("beforeDelete");
    ds.afterDelete = rec("afterDelete");
    ds.beforeScroll = rec("beforeScroll");
    ds.afterScroll = rec("afterScroll");

    // The cases share one dataset and run in this order, each starting where the one before
    // stopped. The last one depends on it: "next" leaves the cursor on record 2, so prior() has a
    // row to go to.
    struct Case { const char* name; std::function<void()> run; QStringList events; };
    // Cancelling an insert ends with a second afterScroll because the cursor returns to another
    // record; cancelling an edit stays on its record and announces no scroll. In the last case the
    // post is complete, afterPost included, before beforeScroll is heard.
    const Case cases[] = {
        {"append, post", [&] { ds.append(); f("TEMPPRODID").setAsString("B1"); ds.post(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforePost", "afterPost"}},
        {"edit, cancel", [&] { ds.edit(); ds.cancel(); }, {"beforeEdit", "beforeCancel", "afterCancel"}},
        {"insert, cancel", [&] { ds.insert(); ds.cancel(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforeCancel",
          "afterCancel", "afterScroll"}},
        {"delete", [&] { ds.deleteRecord(); }, {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"next", [&] { ds.first(); log.clear(); ds.next(); }, {"beforeScroll", "afterScroll"}},
        {"edited, prior", [&] { ds.edit(); f("V_QTY").setAsFloat(9); ds.prior(); },
         {"beforeEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}},
    };
    for (const Case& c : cases) {
        // Removes what the previous case logged. The "next" case clears once more after first(),
        // so that only the events of next() count.
        log.clear();
        c.run();
        EXPECT_EQ(log, c.events) << c.name;
    }
}

// Text that is too long is cut without an error, while a character outside the code page refuses
// the whole assignment.
TEST_F(LinesTest, TextFieldsHoldOnlyCodePage950AndCutAtWholeCharacters)
{
    ds.edit();
    struct Case { const char* input; const char* stored; const char* error; };
    // The limit counts bytes. Three Chinese characters need 6, so the third is dropped and 4 are
    // used; with a leading A the first two reach 1 + 2 + 2 = 5 exactly. The refused inputs expect
    // the value stored by the case before them, so the order of the rows matters.
    const Case cases[] = {
        {"中文字", "中文", ""},            // text(5): a Chinese character takes two bytes
        {"A中文字", "A中文", ""},
        {"ABCDEFG", "ABCDE", ""},
        {"～‧", "～‧", ""},
        {"裏碁", "裏碁", ""},
        {"茶😀", "裏碁", "「商品名稱」含有無法儲存的字元「😀」，請改用其他字元"},
        {"\U00020000", "裏碁", "「商品名稱」含有無法儲存的字元「\U00020000」，請改用其他字元"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Read as UTF-8 because the inputs hold Chinese text. The last two refused characters take
        // two QString units each, and the message has to show them whole.
        const QString error = message([&] { f("PROD_NAME").setAsString(QString::fromUtf8(c.input)); });
        EXPECT_EQ(error, *c.error ? QString::fromUtf8(c.error) : QStringLiteral("<no error>")) << c.input;
        EXPECT_EQ(f("PROD_NAME").asString(), QString::fromUtf8(c.stored)) << c.input;
    }
    EXPECT_TRUE(f("PROD_NAME").isNull());   // empty text is no value
}

TEST_F(LinesTest, CachedChangesAreAppliedOrUndone)
{
    ds.first();
    ds.edit();
    f("V_QTY").setAsFloat(9);
    ds.next();   // posts row 1
    ds.deleteRecord();   // row 2 goes
    ds.append();
    f("TEMPPRODID").setAsString("NEW");
    ds.post();
    // One modified, one deleted and one inserted row. The edit of row 1 counts because next()
    // posted it.
    EXPECT_EQ(ds.changeCount(), 3);

    // Undoes all three at once: the appended row goes, the old quantity returns, and the deleted
    // A02 comes back at its former place between A01 and A03.
    ds.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.changeCount(), 0);
    const int code = f("TEMPPRODID").index();
    const int qty = f("V_QTY").index();
    EXPECT_EQ(ds.valueAt(0, qty).toDouble(), 1);
    EXPECT_EQ(ds.valueAt(1, code).toString(), u"A02");
    EXPECT_EQ(ds.valueAt(2, code).toString(), u"A03");

    ds.first();
    // After this the cursor stands on A02, so the edit below changes that row's quantity from 2 to
    // 20.
    ds.deleteRecord();
    ds.edit();
    f("V_QTY").setAsFloat(20);
    ds.post();
    // The first attempt fails in the provider. The dataset may forget its changes only once the
    // provider has accepted them, otherwise a retry would have nothing to send.
    provider->failApply = true;
    EXPECT_THROW(ds.applyUpdates(0), DbError);
    EXPECT_EQ(ds.changeCount(), 2);   // nothing was written, nothing is forgotten

    provider->failApply = false;
    // The retry sends both changes in a single call, the delete before the modification.
    ds.applyUpdates(0);
    ASSERT_EQ(provider->applied.size(), 1);
    const QList<RowChange>& sent = provider->applied.first();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].kind, RowChange::Kind::Delete);
    // The value lists run parallel to fieldNames, so a value is found through the position of its
    // name. A delete identifies its row by the old values; a modification brings the new ones.
    EXPECT_EQ(sent[0].oldValues.at(sent[0].fieldNames.indexOf("TEMPPRODID")).toString(), u"A01");
    EXPECT_EQ(sent[1].kind, RowChange::Kind::Modify);
    EXPECT_EQ(sent[1].newValues.at(sent[1].fieldNames.indexOf("V_QTY")).toDouble(), 20);
    EXPECT_FALSE(sent[0].fieldNames.contains("RECID"));   // calculated fields are not the provider's business
    EXPECT_EQ(ds.changeCount(), 0);
    ds.cancelUpdates();   // the applied state is the new base
    EXPECT_EQ(ds.recordCount(), 2);
}

// The bill's save and delete write with statements of their own, then only settle the list's cache.
TEST_F(LinesTest, ChangesMarkedWrittenBecomeTheBaseWithoutReachingTheProvider)
{
    ds.first();
    // Removes A01 and leaves the cursor on A02, which is therefore the row at index 0 in the last
    // check.
    ds.deleteRecord();
    ds.edit();
    f("V_QTY").setAsFloat(20);   // left in edit: marking posts it first, as applying does
    ds.markChangesWritten();
    EXPECT_TRUE(provider->applied.isEmpty());
    EXPECT_FALSE(ds.isEditing());
    EXPECT_EQ(ds.changeCount(), 0);
    // With the changes already made the base there is nothing to undo: A01 stays deleted and the
    // quantity stays 20.
    ds.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.valueAt(0, f("V_QTY").index()).toDouble(), 20);
}

TEST(DatasetProviders, AProviderThatOnlyReadsRefusesToApplyChanges)
{
    // Overrides open() alone, so apply() below is the one inherited from Provider, which has to
    // refuse with an error and not ignore the changes.
    class ReadOnly : public Provider {
    public:
        std::unique_ptr<RowCursor> open(const QString&) override { return nullptr; }
    } provider;
    EXPECT_THROW(provider.apply({RowChange{RowChange::Kind::Delete, {}, {}, {}}}), DatasetError);
}

// With twelve rows in packets of five, the fetched count can only go 5, 10, 12. recordCount()
// covers the rows fetched so far, not the rows the statement would yield.
TEST(DatasetPackets, RowsAreFetchedOnlyAsTheCursorPassesThem)
{
    Dataset ds(QStringLiteral("CDS_PRODUCT"));
    defineLines(ds);
    auto provider = lineProvider(12);
    ds.setProvider(provider);
    ds.setPacketRecords(5);
    ds.open();
    EXPECT_EQ(provider->fetched, 5);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_TRUE(ds.canFetchMore());

    // Four moves lead from record 1 to record 5, the last row of the first packet.
    for (int i = 0; i < 4; ++i)
        ds.next();
    EXPECT_EQ(provider->fetched, 5);   // standing on the fifth row needs nothing more
    ds.next();
    EXPECT_EQ(provider->fetched, 10);
    EXPECT_EQ(ds.recNo(), 6);
    // Position numbers continue across packets and do not start again at 1.
    EXPECT_EQ(ds.fieldByName("RECID").asInteger(), 6);

    // A11 lies in the third packet, so the search must go on fetching until it finds the row. That
    // packet holds the last two rows, after which nothing is left to fetch.
    EXPECT_TRUE(ds.locate("TEMPPRODID", "A11"));
    EXPECT_EQ(provider->fetched, 12);
    EXPECT_FALSE(ds.canFetchMore());
    ds.last();
    EXPECT_EQ(ds.recNo(), 12);
    EXPECT_TRUE(ds.eof());
}

// A successful search moves the cursor, an unsuccessful one leaves it alone.
TEST_F(LinesTest, LocateByOneColumn)
{
    struct Case { const char* field; QVariant value; bool found; int recNo; };
    // The cases share the cursor, so a miss expects the record of the last hit: 2 after A02, and 1
    // after the quantity "1". That hit is found from record 3, so rows before the cursor are
    // searched too.
    const Case cases[] = {
        {"TEMPPRODID", QStringLiteral("A02"), true, 2},
        {"TEMPPRODID", QStringLiteral("a03"), false, 2},   // exact and case-sensitive
        {"TEMPPRODID", QStringLiteral("A0"), false, 2},    // the whole value
        {"V_QTY", 3, true, 3},                             // numbers by value, whatever their type
        {"V_QTY", QStringLiteral("1"), true, 1},
        {"V_QTY", 2.5, false, 1},
        {"PROD_NAME", QVariant(), true, 1},               // empty matches empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ds.locate(QString::fromLatin1(c.field), c.value), c.found) << c.field;
        EXPECT_EQ(ds.recNo(), c.recNo) << c.field;
    }
}

TEST_F(LinesTest, AggregateFollowsRowsAndTheEditedRecord)
{
    // The amounts of the three rows: 10 + 20 + 30.
    EXPECT_EQ(f("SUB_TOTAL").value().toDouble(), 60);
    ds.edit();
    // With the buffer in place of the stored 10 the sum is 100 + 20 + 30 = 150, before anything is
    // posted.
    f("AMT").setAsFloat(100);
    EXPECT_EQ(f("SUB_TOTAL").asFloat(), 150);   // the edited record counts with its buffer
    f("AMT").clear();
    EXPECT_EQ(f("SUB_TOTAL").asFloat(), 50);    // an empty amount does not count
    ds.post();
    ds.first();
    // The deleted row had an empty amount, so the sum stays at 20 + 30.
    ds.deleteRecord();
    EXPECT_EQ(f("SUB_TOTAL").asFloat(), 50);
    for (int i = 0; i < 2; ++i) {
        // Record numbers start at 1, while valueAt() counts rows from 0.
        ds.setRecNo(i + 1);
        ds.edit();
        f("AMT").clear();
        ds.post();
    }
    EXPECT_TRUE(f("SUB_TOTAL").isNull());       // no value in any row: no sum
    // The two remaining rows go as well. A sum over no rows is empty, not 0, as it is over rows
    // without amounts.
    ds.deleteRecord();
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(f("SUB_TOTAL").isNull());
}

// RECID is calculated from the row's position, so it has to be right for every row after each
// insert or delete and not only for the current one.
TEST_F(LinesTest, PositionNumbersFollowInsertAndDelete)
{
    // Reads through valueAt(), which leaves the cursor and a running edit where they are.
    auto numbers = [&] {
        QList<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, f("RECID").index()).toInt();
        return out;
    };
    auto codes = [&] {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, f("TEMPPRODID").index()).toString();
        return out;
    };
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    ds.setRecNo(2);
    // The new row goes in front of the current one, so it takes number 2 at once, before it is
    // posted, and A02 moves on to 3.
    ds.insert();
    EXPECT_EQ(f("RECID").asInteger(), 2);
    f("TEMPPRODID").setAsString("MID");
    ds.post();
    EXPECT_EQ(codes(), (QStringList{"A01", "MID", "A02", "A03"}));
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 4}));
    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(f("TEMPPRODID").asString(), u"MID");
}

// Each fixed field needs a column of its name in the statement. A column without a field is
// allowed: the other tests open with EXTRA in the statement and no such field.
TEST(DatasetFields, FixedListMustMatchTheStatement)
{
    Dataset ds(QStringLiteral("CDS_CUST"));
    ds.addField(text("CUST_ID", 10, "客戶編號", true));
    ds.addField(text("MISSING", 10));
    auto provider = lineProvider(1);
    ds.setProvider(provider);
    try {
        ds.open();
        FAIL();
    } catch (const DatasetError& e) {
        // Both fields are missing from the statement and the first in the list is reported, by its
        // field name and not its label.
        EXPECT_EQ(e.message(), u"Field 'CUST_ID' not found");
    }
    EXPECT_FALSE(ds.isActive());

    Dataset query(QStringLiteral("CDS_Query1"));   // without a fixed list the statement's columns are the fields
    query.setProvider(provider);
    query.open();
    EXPECT_EQ(query.fieldNames(), (QStringList{"TEMPPRODID", "PROD_NAME", "V_QTY", "V_PRICE", "AMT", "EXTRA"}));
    // Fields taken from the statement last only as long as the dataset is open.
    query.close();
    EXPECT_EQ(query.fieldCount(), 0);
}

// Columns are matched by name, whatever their position. The target needs fields but neither a
// provider nor open().
TEST_F(LinesTest, CopyRowsFromAnotherDataset)
{
    Dataset copy(QStringLiteral("CDS_Copy"));
    copy.addField(text("TEMPPRODID", 10));
    copy.addField(number("AMT"));
    copy.addField(text("NOT_THERE", 4));
    copy.copyRowsFrom(ds);
    ASSERT_EQ(copy.recordCount(), 3);
    EXPECT_EQ(copy.valueAt(2, 0).toString(), u"A03");
    EXPECT_EQ(copy.valueAt(2, 1).toDouble(), 30);
    // The source has no such column, so the value stays empty and the copy goes on.
    EXPECT_FALSE(copy.valueAt(2, 2).isValid());
    // Copied rows form the base of the new dataset and do not count as insertions.
    EXPECT_EQ(copy.changeCount(), 0);
}

TEST_F(LinesTest, DumpJsonShowsRowsAndTheEditBuffer)
{
    ds.setRecNo(2);
    ds.edit();
    f("V_QTY").setAsFloat(2.5);
    // Text that is not valid JSON would give an empty object here, and the checks below would
    // fail.
    const QJsonObject dump = QJsonDocument::fromJson(ds.dumpJson().toUtf8()).object();
    EXPECT_EQ(dump["dataset"].toString(), u"CDS_SaleSub");
    EXPECT_EQ(dump["state"].toString(), u"edit");
    EXPECT_EQ(dump["current"].toInt(), 2);
    const QJsonArray rows = dump["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    // "current" counts from 1 and the array from 0, so record 2 is rows[1].
    const QJsonObject second = rows[1].toObject();
    EXPECT_EQ(second["V_QTY"].toDouble(), 2.5);
    EXPECT_EQ(second["RECID"].toInt(), 2);
    EXPECT_EQ(second["TEMPPRODID"].toString(), u"A02");
    // A missing key would read as undefined, for which isNull() is false, so this also requires
    // empty fields to be written out.
    EXPECT_TRUE(second["PROD_NAME"].isNull());
    EXPECT_EQ(dump["aggregates"].toObject()["SUB_TOTAL"].toDouble(), 60);
}

TEST_F(LinesTest, DataSourceForwardsAndControlsCanBeHeldBack)
{
    DataSource source(QStringLiteral("DataSource2"));
    int states = 0, changes = 0;
    QObject::connect(&source, &DataSource::stateChanged, [&] { ++states; });
    QObject::connect(&source, &DataSource::dataChanged, [&](Field*) { ++changes; });
    // Attaching a dataset announces its state and its data once each, so that controls connected
    // earlier show it at once.
    source.setDataset(&ds);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(changes, 1);

    ds.edit();
    EXPECT_EQ(source.state(), DatasetState::Edit);
    EXPECT_EQ(states, 2);
    // Counted afresh, so that anything announced by edit() does not matter below.
    changes = 0;
    ds.disableControls();
    f("V_QTY").setAsFloat(4);
    f("V_PRICE").setAsFloat(4);
    ds.post();
    ds.next();
    EXPECT_EQ(changes, 0);
    // One announcement stands for the two assignments, the post and the move made while the
    // controls were held back.
    ds.enableControls();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ds.controlsDisabled());
}

} // namespace

TEST_F(LinesTest, EndFlagsAreSetBeforeTheMoveIsAnnounced)
{
    // Record buttons enable themselves from bof()/eof() when they hear of a move.
    QList<std::pair<bool, bool>> heard;
    // The flags are read inside the handler, so the list shows what a listener sees at the moment
    // of the signal and not the state after the call has returned.
    QObject::connect(&ds, &Dataset::scrolled, [&] { heard << std::pair{ds.bof(), ds.eof()}; });
    ds.last();
    ds.next();   // past the end: no row changes, but the flags must be announced
    ds.first();
    ds.prior();
    // Four moves give two announcements. last() and first() have already set their flags, so
    // next() and prior() after them change neither row nor flag and are not heard.
    const QList<std::pair<bool, bool>> expected = {{false, true}, {true, false}};
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(ds.bof());

    heard.clear();
    ds.setRecNo(3);   // the last row, reached without last(): eof not yet known
    ds.next();
    // Here next() finds no further row but turns eof on, and that alone has to be announced.
    const QList<std::pair<bool, bool>> expectedAtEnd = {{false, false}, {false, true}};
    EXPECT_EQ(heard, expectedAtEnd);
}
