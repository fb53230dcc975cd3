// The header rules over a real embedded database: numbering, defaults, validations, guard, copy, save, delete.
#include "BillFixture.h"

#include "bill/MasterFields.h"
#include "bill/Texts.h"
#include "bill/lines/LineRules.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/BillSaving.h"
#include "bill/rules/FormRegistration.h"
#include "bill/rules/HeaderRules.h"
#include "data/Errors.h"

#include <gtest/gtest.h>

using namespace billtest;
namespace texts = bill::texts;

namespace {

// The column is looked up by name at each call, so the text is that of the dataset's current
// record at that moment.
QString str(data::Dataset& d, const char* column)
{
    return d.fieldByName(QString::fromLatin1(column)).asString();
}

// Builds the entry that RecordingMessages::warning() stores, so an expected list also tells a
// warning apart from a plain text, a question or an error.
QString warning(const QString& text)
{
    return QStringLiteral("warning:") + text;
}

} // namespace

// The slashes drop out of the date and the sequence is padded with zeros to four digits. Four is a
// minimum: 42 becomes 0042, while 10000 keeps its five digits and makes the number one character
// longer instead of being cut.
TEST(Numbering, FormatsDatePrefixAndAtLeastFourDigits)
{
    EXPECT_EQ(bill::formatBillNumber(QStringLiteral("2005/03/29"), 1), QStringLiteral("200503290001"));
    EXPECT_EQ(bill::formatBillNumber(QStringLiteral("2005/03/29"), 42), QStringLiteral("200503290042"));
    EXPECT_EQ(bill::formatBillNumber(QStringLiteral("2005/03/29"), 10000), QStringLiteral("2005032910000"));
}

// LAST_ID holds the next sequence to hand out, not the last one used. The second
// ensureCounterRow() must leave the row at 1; the two draws then take 1 and 2 and leave 3.
TEST(Numbering, CounterRowCreatedOnceThenDrawnFrom)
{
    BillFixture f;
    const QString date = QStringLiteral("2005/03/29");
    f.numbering->ensureCounterRow(date);
    f.numbering->ensureCounterRow(date);
    EXPECT_EQ(f.counter(date), 1);
    EXPECT_EQ(f.numbering->drawNumber(date), QStringLiteral("200503290001"));
    EXPECT_EQ(f.numbering->drawNumber(date), QStringLiteral("200503290002"));
    EXPECT_EQ(f.counter(date), 3);
}

// Here drawNumber() runs without ensureCounterRow() before it. The helper's -1 shows that the date
// has no row; the draw makes one, hands out sequence 1 and leaves 2 for the next bill.
TEST(Numbering, VanishedCounterRowIsCreatedAgainNeverSequenceZero)
{
    BillFixture f;
    const QString date = QStringLiteral("2005/03/30");
    EXPECT_EQ(f.counter(date), -1);
    EXPECT_EQ(f.numbering->drawNumber(date), QStringLiteral("200503300001"));
    EXPECT_EQ(f.counter(date), 2);
}

TEST(Numbering, NumbersHeldByStoredBillsArePassedOver)
{
    BillFixture f;
    // A counter reset beneath stored bills: 0001 and 0002 are taken, 0004 too.
    f.db.execute(QStringLiteral(
        "INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('2005/03/29', 1)\n;\n"
        "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290001', '2005/03/29')\n;\n"
        "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290002', '2005/03/29')\n;\n"
        "INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE) VALUES ('200503290004', '2005/03/29')\n;\n"));
    // The draw starts at 1, finds 0001 and 0002 stored and settles on 0003. The next one finds
    // 0004 stored, takes 0005 and leaves the counter at 6. A draw that trusted the counter alone
    // would hand out the number of a stored bill.
    EXPECT_EQ(f.numbering->drawNumber(QStringLiteral("2005/03/29")), QStringLiteral("200503290003"));
    EXPECT_EQ(f.numbering->drawNumber(QStringLiteral("2005/03/29")), QStringLiteral("200503290005"));
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 6);
}

// The row exists here but stands at 0, a different case from a missing row. The draw still starts
// at 1, and the counter ends at 2 as if it had begun properly.
TEST(Numbering, CounterAtZeroNeverYieldsSequenceZero)
{
    BillFixture f;
    f.db.execute(QStringLiteral("INSERT INTO TEMP_ADMINIID (BILL_DATE, LAST_ID) VALUES ('2005/03/29', 0)\n;\n"));
    EXPECT_EQ(f.numbering->drawNumber(QStringLiteral("2005/03/29")), QStringLiteral("200503290001"));
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 2);
}

TEST(NewBill, DefaultsPlaceholderAndCounterRow)
{
    BillFixture f;
    // Set to true first, so that the false expected below can come only from the new bill's rules
    // and not from the view's initial value. The project name works the same way: it starts as
    // "<untouched>", so empty text proves that it was cleared.
    f.view.terminalEnabled = true;
    f.master.append();
    EXPECT_EQ(str(f.master, "BILL_DATE"), QStringLiteral("2005/03/29"));
    EXPECT_EQ(str(f.master, "MASTERBILLID"), texts::kNumberPlaceholder);
    EXPECT_EQ(str(f.master, "ACC_DATE"), QStringLiteral("2005/03/29"));
    EXPECT_EQ(str(f.master, "FLAG"), texts::kFlagSales);
    EXPECT_EQ(str(f.master, "STOCK_ID"), QStringLiteral("01"));
    EXPECT_EQ(str(f.master, "STORE_ID"), QStringLiteral("S01"));
    EXPECT_EQ(str(f.master, "CHG_USER"), QStringLiteral("U01"));
    EXPECT_EQ(str(f.master, "FR_FLAG"), texts::kDeliverySelf);
    for (const char* column : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY", "TOTAL_DISCOUNT", "NOW_REC", "RECED_AMT",
                               "SURPLUS"})
        EXPECT_EQ(f.master.fieldByName(QString::fromLatin1(column)).value().toDouble(), 0.0) << column;
    // These stay NULL until a customer is chosen: accepting a customer code is what fills the tax
    // kind, price flag and discount.
    for (const char* column : {"CUST_ID", "TAX_KIND", "PRICE_FLAG", "U_DIS"})
        EXPECT_TRUE(f.master.fieldByName(QString::fromLatin1(column)).isNull()) << column;
    EXPECT_FALSE(f.view.terminalEnabled);
    EXPECT_EQ(f.view.projectName, QString());
    EXPECT_TRUE(f.lines.isEmpty());
    // Appending already creates the date's counter row, but a value of 1 shows that no number has
    // been drawn yet. The bill carries the placeholder until it is saved.
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 1);
}

// While the bill is new, its accounting date follows each new bill date and the counter row of
// that date is made ready. Once the bill is stored, both links are cut, since its number was built
// from the date it was saved with.
TEST(NewBill, AccountDateFollowsNewBillDatesOnly)
{
    BillFixture f;
    f.newBillWithLine();
    f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(QStringLiteral("2005/03/30"));
    EXPECT_EQ(str(f.master, "ACC_DATE"), QStringLiteral("2005/03/30"));
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/30")), 1);
    // A cleared date brings the placeholder back but makes no counter row of its own.
    f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(QString());
    EXPECT_EQ(str(f.master, "MASTERBILLID"), texts::kNumberPlaceholder);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM TEMP_ADMINIID WHERE BILL_DATE = ''")), 0);
    f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(QStringLiteral("2005/03/30"));
    f.master.post();
    EXPECT_EQ(str(f.master, "MASTERBILLID"), QStringLiteral("200503300001"));
    // The bill was begun on 03/29 but saved on 03/30. The counter of the first date still stands
    // at 1, so changing the date of a new bill uses up no number of the date it leaves.
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 1);

    // A stored bill: a new date changes neither its number nor its accounting date, and creates no counter row.
    f.master.edit();
    f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(QStringLiteral("2005/04/01"));
    EXPECT_EQ(str(f.master, "ACC_DATE"), QStringLiteral("2005/03/30"));
    EXPECT_EQ(str(f.master, "MASTERBILLID"), QStringLiteral("200503300001"));
    EXPECT_EQ(f.counter(QStringLiteral("2005/04/01")), -1);
}

TEST(NewBill, DatesThatAreNotCalendarDatesAreRefused)
{
    // A bill number and a counter row are built from the bill date: only a real date may get there.
    const char* bad[] = {"' OR ''='", "2005/02/30", "20261301", "2026/13/01", "2026-01-01", "2026/1/01 ",
                         "２０２６/01/01"};
    // The texts fail for different reasons: quotes, a day that February lacks, missing slashes, a
    // thirteenth month, dashes, a one-digit month padded to ten characters by a trailing blank,
    // and full-width digits. A check of length or of digits in general would let some of them
    // through.
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        BillFixture f;
        f.newBillWithLine();
        f.messages.shown.clear();
        // The last text holds full-width digits outside ASCII, so it must be read as UTF-8 to
        // reach the rule unchanged.
        const QString value = QString::fromUtf8(text);
        // The refusal is raised from within setValue(), and the field keeps its old date, as the
        // checks below confirm. Each of the two date fields warns with its own text, in the order
        // of these two calls.
        EXPECT_THROW(f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(value), data::Abort);
        EXPECT_THROW(f.master.fieldByName(QStringLiteral("ACC_DATE")).setValue(value), data::Abort);
        EXPECT_EQ(f.messages.shown,
                  (QStringList{warning(texts::kBadBillDate), warning(texts::kBadAccountDate)}));
        EXPECT_EQ(str(f.master, "BILL_DATE"), QStringLiteral("2005/03/29"));
        EXPECT_EQ(str(f.master, "ACC_DATE"), QStringLiteral("2005/03/29"));
        // A refused date must be stopped before the counter is touched; otherwise a row keyed by
        // the bad text would remain here.
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM TEMP_ADMINIID WHERE BILL_DATE <> '2005/03/29'")), 0);
    }
    // 2024 is a leap year and 2023 is not, so the same day and month passes once and fails once:
    // the check knows the calendar and not just the shape of the text.
    EXPECT_TRUE(bill::isBillDateText(QStringLiteral("2024/02/29")));
    EXPECT_FALSE(bill::isBillDateText(QStringLiteral("2023/02/29")));
}

TEST(Lines, FollowTheCurrentBill)
{
    BillFixture f;
    f.db.execute(QStringLiteral(
        "INSERT INTO ADMINISTER_MASTER (MASTERBILLID) VALUES ('200503290001')\n;\n"
        "INSERT INTO ADMINISTER_MASTER (MASTERBILLID) VALUES ('200503290002')\n;\n"
        "INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID) VALUES ('200503290001', '09:00:00 00', 'P1')\n;\n"
        "INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID) VALUES ('200503290002', '09:00:02 00', 'P3')\n;\n"
        "INSERT INTO ADMINISTER_SUB (MASTERBILLID, KEYINTIME, PROD_ID) VALUES ('200503290002', '09:00:01 00', 'P2')\n;\n"));
    // The rows were inserted behind the open lists, so the lists are opened again to see them.
    f.openLists();
    EXPECT_EQ(f.lines.recordCount(), 1);
    f.master.next();
    ASSERT_EQ(f.lines.recordCount(), 2);
    // The line keyed at 09:00:02 was inserted before the one keyed at 09:00:01, so finding P2
    // first shows that KEYINTIME sets the order and not the order of insertion.
    EXPECT_EQ(str(f.lines, "PROD_ID"), QStringLiteral("P2"));   // in the order they were keyed
    // A new bill starts without lines. Cancelling it returns to the second bill and must bring
    // back that bill's two lines.
    f.master.append();
    EXPECT_TRUE(f.lines.isEmpty());
    f.master.cancel();
    EXPECT_EQ(f.lines.recordCount(), 2);
}

// The spelling of STATE matters: of these rows "True" alone is refused, while "true" and "TRUE"
// are accepted like "False". Comparing without regard to case would break the third and fourth
// rows. A NULL discount is taken as 100 and a given one is copied as it stands. The expected
// discount of the refused row is not looked at.
TEST(Customer, ValidationTable)
{
    struct Case {
        const char* state;
        QVariant discount;
        bool accepted;
        double expectedDiscount;
    } cases[] = {
        {"False", QVariant(), true, 100},   {"false", 95.0, true, 95},   {"true", 85.0, true, 85},
        {"TRUE", QVariant(), true, 100},    {"True", 90.0, false, 0},
    };
    for (const Case& c : cases) {
        BillFixture f;
        // The customer is changed after the fixture has opened its lists, and the checks expect
        // the changed state and discount, so the rule must not work from values read earlier.
        f.db.execute(QStringLiteral("UPDATE CUSTOMER SET STATE = '%1', U_DIS = %2 WHERE CUST_ID = 'C001'\n;\n")
                         .arg(QString::fromLatin1(c.state),
                              c.discount.isNull() ? QStringLiteral("NULL") : c.discount.toString()));
        f.master.append();
        // A refused code raises Abort from setValue(). It is swallowed here because the messages
        // and the field's value below decide whether the case went as expected.
        try {
            f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
        } catch (const data::Abort&) {
        }
        SCOPED_TRACE(c.state);
        if (!c.accepted) {
            EXPECT_EQ(f.messages.shown, QStringList{warning(texts::kCustomerStopped)});
            EXPECT_TRUE(f.master.fieldByName(QStringLiteral("CUST_ID")).isNull());
            continue;
        }
        EXPECT_TRUE(f.messages.shown.isEmpty());
        EXPECT_EQ(str(f.master, "CUST_ID"), QStringLiteral("C001"));
        EXPECT_EQ(f.master.fieldByName(QStringLiteral("U_DIS")).asFloat(), c.expectedDiscount);
        // Accepting the code copies the customer's defaults into the header: name, tax kind, price
        // flag, salesperson with name, and the receiver's name, address and phone. It also enables
        // the terminal read, which appending the bill had switched off.
        EXPECT_EQ(str(f.master, "CUST_NAME"), QStringLiteral("大同商行"));
        EXPECT_EQ(str(f.master, "TAX_KIND"), QStringLiteral("0"));
        EXPECT_EQ(str(f.master, "PRICE_FLAG"), QStringLiteral("1"));
        EXPECT_EQ(str(f.master, "SALES_ID"), QStringLiteral("E01"));
        EXPECT_EQ(str(f.master, "SALES_NAME"), QStringLiteral("王小明"));
        EXPECT_EQ(str(f.master, "REC_MEM"), QStringLiteral("大同商行"));
        EXPECT_EQ(str(f.master, "REC_ADD"), QStringLiteral("台北市中山路1號"));
        EXPECT_EQ(str(f.master, "REC_PHONE"), QStringLiteral("02-1234"));
        EXPECT_TRUE(f.view.terminalEnabled);
    }
}

TEST(Customer, UnknownCodeRefusedKeepsOldValueAndDisablesTerminalRead)
{
    BillFixture f;
    f.master.append();
    f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
    ASSERT_TRUE(f.view.terminalEnabled);
    // After the refusal the header still holds the valid C001, yet the terminal read stays off.
    // The flag follows the outcome of the last code entered, not the customer left in the field.
    EXPECT_THROW(f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("NOPE")), data::Abort);
    EXPECT_EQ(f.messages.shown, QStringList{warning(texts::kCustomerUnknown)});
    EXPECT_EQ(str(f.master, "CUST_ID"), QStringLiteral("C001"));
    EXPECT_FALSE(f.view.terminalEnabled);
}

// No employee has the code E99. The code is still taken over from the customer, the name already
// in the header stays, and the user is told nothing: a bad default must not block the choice of
// the customer.
TEST(Customer, UnknownDefaultSalespersonKeepsName)
{
    BillFixture f;
    f.db.execute(QStringLiteral("UPDATE CUSTOMER SET SALES_ID = 'E99' WHERE CUST_ID = 'C001'\n;\n"));
    f.master.append();
    f.master.fieldByName(QStringLiteral("SALES_NAME")).setValue(QStringLiteral("舊名"));
    f.master.fieldByName(QStringLiteral("CUST_ID")).setValue(QStringLiteral("C001"));
    EXPECT_EQ(str(f.master, "SALES_ID"), QStringLiteral("E99"));
    EXPECT_EQ(str(f.master, "SALES_NAME"), QStringLiteral("舊名"));
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

TEST(Project, NameBoxFollowsCodeOutsideBrowse)
{
    BillFixture f;
    f.master.append();
    f.master.fieldByName(QStringLiteral("PROJ_ID")).setValue(QStringLiteral("PJ1"));
    EXPECT_EQ(f.view.projectName, QStringLiteral("春季專案"));
    // Unlike a customer code, an unknown project code is accepted without a refusal. The name box
    // is emptied, so that it cannot go on showing the name of the former project.
    f.master.fieldByName(QStringLiteral("PROJ_ID")).setValue(QStringLiteral("NONE"));
    EXPECT_EQ(f.view.projectName, QString());
    EXPECT_EQ(str(f.master, "PROJ_ID"), QStringLiteral("NONE"));
}

// A bill may be edited while SURPLUS equals the rounded money less discount and received amount,
// each rounded by itself with halves going to the even neighbour. So 1000.5 gives 1000 and
// matches, while 1001.5 gives 1002 and does not match 1001. With 105.5 and 50 received, 106 − 50 =
// 56 matches. NULL counts as 0: all NULL is editable, but a surplus of 10 against nothing is not.
TEST(SettledBill, GuardRoundsHalfToEven)
{
    struct Case {
        QVariant surplus, money, discount, received;
        bool editable;
    } cases[] = {
        {1000.0, 1000.5, 0.0, 0.0, true},
        {1001.0, 1001.5, 0.0, 0.0, false},
        {1002.0, 1001.5, 0.0, 0.0, true},
        {56.0, 105.5, 0.0, 50.0, true},
        {102.0, 101.5, 0.0, 0.5, true},    // 102 − 0 − 0, not Round(101.5 − 0.5)
        {101.0, 101.5, 0.0, 0.5, false},
        {QVariant(), QVariant(), QVariant(), QVariant(), true},
        {10.0, QVariant(), QVariant(), QVariant(), false},
    };
    for (const Case& c : cases) {
        BillFixture f;
        // A null QVariant has to become the SQL word NULL; its toString() would be empty text and
        // leave a gap in the VALUES list.
        const auto sql = [](const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); };
        f.db.execute(QStringLiteral("INSERT INTO ADMINISTER_MASTER (MASTERBILLID, BILL_DATE, SURPLUS, TOTAL_MONEY,"
                                    " TOTAL_DISCOUNT, NOW_REC) VALUES ('200503290001', '2005/03/29', %1, %2, %3, %4)"
                                    "\n;\n")
                         .arg(sql(c.surplus), sql(c.money), sql(c.discount), sql(c.received)));
        f.openLists();
        SCOPED_TRACE((sql(c.surplus) + QLatin1Char('/') + sql(c.money)).toStdString());
        if (c.editable) {
            f.master.edit();
            EXPECT_EQ(f.master.state(), data::DatasetState::Edit);
            EXPECT_TRUE(f.messages.shown.isEmpty());
        } else {
            // The guard acts before the dataset changes state, so a refused edit() leaves the bill
            // in browse state with nothing to cancel.
            EXPECT_THROW(f.master.edit(), data::Abort);
            EXPECT_EQ(f.master.state(), data::DatasetState::Browse);
            EXPECT_EQ(f.messages.shown, QStringList{warning(texts::kBillSettled)});
        }
    }
}

// attach() must find its columns at once and raise DatasetError if one is missing. Each of the
// three rule objects has to fail for each column in the list, even for one that it does not use
// itself. Otherwise the gap would show up only when a user is saving a bill.
TEST(Handles, AListWithoutAColumnFailsWhenTheRulesAreHungNotMidSave)
{
    BillFixture f;
    // The list is taken by value, so removing a column leaves the caller's definitions as they
    // were. The lambda serves for header and line columns alike.
    const auto without = [](QList<data::FieldDef> defs, const char* column) {
        defs.removeIf([&](const data::FieldDef& d) { return d.name == QLatin1String(column); });
        return defs;
    };
    // Columns that only the save, only the line rules or every rule object reads.
    for (const char* column : {"RECED_AMT", "TOTAL_TAX", "MASTERBILLID", "PROJ_ID"}) {
        SCOPED_TRACE(column);
        data::Dataset master(QStringLiteral("CDS_SaleMaster"));
        master.setFieldDefs(without(bill::masterFieldDefs(), column));
        // Working on a copy of the context lets the trimmed dataset take the header's place for
        // these objects alone; the fixture's own wiring goes on using its complete one.
        bill::BillContext context = f.context;
        context.master = &master;
        bill::BillLinesProvider linesProvider(f.reading);
        bill::HeaderRules header(context, f.view, *f.numbering, linesProvider);
        EXPECT_THROW(header.attach(), data::DatasetError);
        bill::BillSaving saving(context, f.view, *f.numbering, header, *f.wiring.SQL_Master, *f.wiring.SQL_Sub);
        EXPECT_THROW(saving.attach(), data::DatasetError);
        bill::LineRules lineRules(context);
        EXPECT_THROW(lineRules.attach(), data::DatasetError);
    }
    // A line column that only the save writes.
    data::Dataset lines(QStringLiteral("CDS_SaleSub"));
    lines.setFieldDefs(without(bill::lineFieldDefs(), "ORDER_UNIT"));
    // A new copy whose header is the fixture's complete dataset, so the missing line column is the
    // one thing that can make attach() fail.
    bill::BillContext context = f.context;
    context.lines = &lines;
    bill::BillSaving saving(context, f.view, *f.numbering, *f.header, *f.wiring.SQL_Master, *f.wiring.SQL_Sub);
    EXPECT_THROW(saving.attach(), data::DatasetError);
}

TEST(Save, NewBillStoredWithNumberAndEveryHeaderRule)
{
    BillFixture f;
    f.newBillWithLine(82.5, 100);
    // The line rules are off, so this total stays as set and need not agree with the line. With 50
    // received, the save rounds 105.5 to 106 and stores a surplus of 106 − 50 = 56; RECED_AMT
    // becomes 105.5 − 56 = 49.5.
    f.master.fieldByName(QStringLiteral("TOTAL_MONEY")).setValue(105.5);
    f.master.fieldByName(QStringLiteral("NOW_REC")).setValue(50.0);
    // The discount and the salesperson's code came from the customer and are removed to reach the
    // save's own fallbacks: a discount of 100, and the user U01 as salesperson. The user's name
    // then replaces that of the customer's salesperson.
    f.master.fieldByName(QStringLiteral("U_DIS")).clear();
    f.master.fieldByName(QStringLiteral("SALES_ID")).clear();
    f.master.post();

    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(f.master.state(), data::DatasetState::Browse);
    const QString number = QStringLiteral("200503290001");
    EXPECT_EQ(str(f.master, "MASTERBILLID"), number);
    // The counter row stood at 1 from the moment the bill was begun; the save drew that 1 and left
    // 2.
    EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 2);
    const QString where = QStringLiteral(" FROM ADMINISTER_MASTER WHERE MASTERBILLID = '%1'").arg(number);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT SURPLUS") + where).toDouble(), 56);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT RECED_AMT") + where).toDouble(), 49.5);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT U_DIS") + where).toDouble(), 100);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT SALES_ID") + where).toString(), QStringLiteral("U01"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT SALES_NAME") + where).toString(), QStringLiteral("李大華"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT CHG_DATE") + where).toString(), QStringLiteral("2005/03/29"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT CHG_USER") + where).toString(), QStringLiteral("U01"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ACC_DATE") + where).toString(), QStringLiteral("2005/03/29"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT FLAG") + where).toString(), texts::kFlagSales);
    // Written as text: empty text, not NULL. Written as value: NULL.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND SOURCEID = ''")), 1);
    // In SQL a comparison of NULL with '' is not true, so a count of 1 proves that empty text was
    // stored.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND STOCK_NAME = ''")), 1);

    const QString lineWhere = QStringLiteral(" FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'").arg(number);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*)") + lineWhere), 1);
    // A price of 82.5 against a sale price of 100 is 82.5 percent, which is stored as the text 82%
    // and not 83%.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT DISCOUNT") + lineWhere).toString(), QStringLiteral("82%"));
    // Customer, warehouse, bill date and accounting date on the stored line agree with the header,
    // so a line row can be read by these without its bill.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT CUST_ID") + lineWhere).toString(), QStringLiteral("C001"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT STOCK_ID") + lineWhere).toString(), QStringLiteral("01"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT BILL_DATE") + lineWhere).toString(), QStringLiteral("2005/03/29"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ORDER_QTY") + lineWhere).toDouble(), 0);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT U_DIS") + lineWhere).toDouble(), 100);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT B_PRICE") + lineWhere).toDouble(), 0);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ACC_DATE") + lineWhere).toString(), QStringLiteral("2005/03/29"));
}

// Each case spoils one thing in an otherwise valid new bill. The save must refuse with one
// warning, keep the bill in insert state with its placeholder and leave the counter at 1. The
// checks therefore have to run before a number is drawn, or every refusal would leave a gap in the
// numbering.
TEST(Save, RefusalsKeepStateAndDrawNoNumber)
{
    struct Case {
        const char* name;
        std::function<void(BillFixture&)> spoil;
        QString message;
    } cases[] = {
        {"no salesperson name", [](BillFixture& f) { f.master.fieldByName(QStringLiteral("SALES_NAME")).clear(); },
         texts::kNoSalesperson},
        {"no warehouse", [](BillFixture& f) { f.master.fieldByName(QStringLiteral("STOCK_ID")).clear(); },
         texts::kNoWarehouse},
        {"no bill date shown", [](BillFixture& f) { f.view.blankBillDate = true; }, texts::kNoBillDate},
        {"no line", [](BillFixture& f) { f.lines.last(); f.lines.deleteRecord(); }, texts::kNoLines},
        {"only a line without product",
         [](BillFixture& f) {
             // The line itself remains in the grid; only its product is removed. A line without a
             // product does not count as a line, so this case ends in the same warning as a bill
             // with no lines at all.
             f.lines.first();
             f.lines.edit();
             f.lines.fieldByName(QStringLiteral("PROD_ID")).clear();
             f.lines.post();
         },
         texts::kNoLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillFixture f;
        f.newBillWithLine();
        // Among the cases, the blank bill date changes just what the date edit shows; the field
        // still holds 2005/03/29. The save must therefore ask the view and not rely on the field
        // alone.
        c.spoil(f);
        EXPECT_THROW(f.master.post(), data::Abort);
        EXPECT_EQ(f.messages.shown, QStringList{warning(c.message)});
        EXPECT_EQ(f.master.state(), data::DatasetState::Insert);
        EXPECT_EQ(str(f.master, "MASTERBILLID"), texts::kNumberPlaceholder);
        EXPECT_EQ(f.counter(QStringLiteral("2005/03/29")), 1);
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), 0);
    }
}

TEST(Save, EditReplacesStoredBillWholeAndAccountDateShown)
{
    BillFixture f;
    f.newBillWithLine();
    f.appendLine(QStringLiteral("P2"), 10, 10, 10);
    f.master.post();
    const QString number = str(f.master, "MASTERBILLID");

    f.master.edit();
    // The line of P1 goes and that of P2 stays. After the save exactly one line is stored, so
    // lines deleted in the window do not survive in the database, and the header is replaced under
    // its old number instead of being added a second time.
    f.lines.first();
    f.lines.deleteRecord();
    f.master.fieldByName(QStringLiteral("ACC_DATE")).setValue(QStringLiteral("2005/04/30"));
    f.master.post();
    const QString lineWhere = QStringLiteral(" FROM ADMINISTER_SUB WHERE MASTERBILLID = '%1'").arg(number);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*)") + lineWhere), 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT PROD_ID") + lineWhere).toString(), QStringLiteral("P2"));
    // The accounting date was changed in the header alone, so finding it on the line shows that
    // the save carries it down to the lines again on each edit.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ACC_DATE") + lineWhere).toString(), QStringLiteral("2005/04/30"));
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), 1);
    EXPECT_EQ(str(f.master, "MASTERBILLID"), number);
}

TEST(Save, DatabaseFailureLeavesBillUnsavedAndEditable)
{
    BillFixture f;
    f.newBillWithLine();
    f.master.post();
    const QString number = str(f.master, "MASTERBILLID");
    // The trigger is created after the first save so that a stored bill exists. From here on every
    // insert of a line fails, which stops a save partway and shows whether the steps before it are
    // undone.
    f.db.execute(QStringLiteral("CREATE EXCEPTION E_NO_SAVE 'lines are locked'\n;\n"
                                "CREATE TRIGGER T_NO_SAVE FOR ADMINISTER_SUB BEFORE INSERT AS BEGIN "
                                "EXCEPTION E_NO_SAVE; END\n;\n"));

    // An existing bill: the database keeps it exactly as before, the window keeps the edit.
    f.master.edit();
    f.master.fieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("改過"));
    EXPECT_THROW(f.master.post(), data::DbError);
    EXPECT_EQ(f.master.state(), data::DatasetState::Edit);
    // The stored line and the unchanged note below show that header and lines are saved as one
    // unit: nothing of the failed save remains.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB")), 1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE NOTE = ''")), 1);
    // The failed save left the bill in edit state, so the edit is given up before a new bill is
    // begun.
    f.master.cancel();

    // A new bill: nothing stored, still in insert state, so scrolling cannot silently drop its lines.
    f.newBillWithLine();
    EXPECT_THROW(f.master.post(), data::DbError);
    EXPECT_EQ(f.master.state(), data::DatasetState::Insert);
    EXPECT_EQ(f.lines.recordCount(), 1);
    // The one header counted is that of the first bill; the number checked next confirms it.
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), 1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER WHERE MASTERBILLID = '%1'")
                          .arg(number)),
              1);
}

// The added line belongs to an edit of the header, so cancelling the header must also drop it. The
// window then shows the stored line of P1 alone.
TEST(CancelAndDelete, CancelUndoesLineChanges)
{
    BillFixture f;
    f.newBillWithLine();
    f.master.post();
    f.master.edit();
    f.appendLine(QStringLiteral("P9"), 1, 1, 1);
    ASSERT_EQ(f.lines.recordCount(), 2);
    f.master.cancel();
    EXPECT_EQ(f.lines.recordCount(), 1);
    EXPECT_EQ(str(f.lines, "PROD_ID"), QStringLiteral("P1"));
}

// The question comes first and the check for a posted bill second, so a posted bill shows both
// messages and a No shows just the question. In both of these cases the bill stays.
TEST(CancelAndDelete, DeleteConfirmsAndRespectsPostedBills)
{
    struct Case {
        const char* name;
        bool answer;
        bool posted;
        QStringList shown;
        int headersLeft;
    } cases[] = {
        {"answered no", false, false, {QStringLiteral("confirm:") + texts::kConfirmDelete}, 1},
        {"posted to sale", true, true,
         {QStringLiteral("confirm:") + texts::kConfirmDelete, warning(texts::kBillPosted)}, 1},
        {"answered yes", true, false, {QStringLiteral("confirm:") + texts::kConfirmDelete}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillFixture f;
        f.newBillWithLine();
        f.master.post();
        // A row in POSTOSALE with the bill's number is what marks it as posted. The number is
        // known because this is the first bill of its date in a new database.
        if (c.posted)
            f.db.execute(QStringLiteral("INSERT INTO POSTOSALE (MASTERBILLID) VALUES ('200503290001')\n;\n"));
        f.messages.answers.push_back(c.answer);
        // An Abort raised by a refused deletion is swallowed, so that all three cases go through
        // the same checks of messages and counts.
        try {
            f.master.deleteRecord();
        } catch (const data::Abort&) {
        }
        EXPECT_EQ(f.messages.shown, c.shown);
        EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_MASTER")), c.headersLeft);
        // The open list must agree with the database: the record leaves the list when the bill is
        // really deleted and stays when the deletion is refused.
        EXPECT_EQ(f.master.recordCount(), c.headersLeft);
    }
}

TEST(Copy, CopiesHeaderAndLinesIntoNewBill)
{
    BillFixture f;
    f.newBillWithLine();
    // A date other than the fixture's today, 2005/03/29, shows that the copy keeps the date of the
    // original and does not take the default of a new bill.
    f.master.fieldByName(QStringLiteral("BILL_DATE")).setValue(QStringLiteral("2005/03/20"));
    f.master.fieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("原單"));
    f.master.post();
    f.messages.shown.clear();

    ASSERT_TRUE(f.header->copyCurrentBill());
    EXPECT_EQ(f.master.state(), data::DatasetState::Insert);
    EXPECT_EQ(str(f.master, "MASTERBILLID"), texts::kNumberPlaceholder);
    EXPECT_EQ(str(f.master, "BILL_DATE"), QStringLiteral("2005/03/20"));
    EXPECT_EQ(str(f.master, "NOTE"), QStringLiteral("原單"));
    EXPECT_EQ(str(f.master, "CUST_ID"), QStringLiteral("C001"));
    EXPECT_EQ(f.lines.recordCount(), 1);
    EXPECT_EQ(str(f.lines, "PROD_ID"), QStringLiteral("P1"));
    // The copy is an ordinary new bill until this save. It draws from the counter of 03/20, where
    // the original took 0001, and so becomes 0002; the lines of the original stay under their own
    // number.
    f.master.post();
    EXPECT_EQ(str(f.master, "MASTERBILLID"), QStringLiteral("200503200002"));
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = '200503200002'")), 1);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM ADMINISTER_SUB WHERE MASTERBILLID = '200503200001'")), 1);
}

// The customer is stopped after the original was saved, so copying the code is refused in the
// middle of the copy. The half-filled bill remains in insert state and false is returned. What it
// holds shows the order of copying: the salesperson comes before the customer, the note and the
// lines after. Another order would leave other fields filled.
TEST(Copy, EndsAtRefusedCustomer)
{
    BillFixture f;
    f.newBillWithLine();
    f.master.post();
    f.db.execute(QStringLiteral("UPDATE CUSTOMER SET STATE = 'True' WHERE CUST_ID = 'C001'\n;\n"));
    f.messages.shown.clear();

    EXPECT_FALSE(f.header->copyCurrentBill());
    EXPECT_EQ(f.messages.shown, QStringList{warning(texts::kCustomerStopped)});
    EXPECT_EQ(f.master.state(), data::DatasetState::Insert);
    EXPECT_EQ(str(f.master, "MASTERBILLID"), texts::kNumberPlaceholder);
    EXPECT_EQ(str(f.master, "SALES_ID"), QStringLiteral("E01"));
    EXPECT_EQ(str(f.master, "SALES_NAME"), QStringLiteral("王小明"));
    EXPECT_TRUE(f.master.fieldByName(QStringLiteral("CUST_ID")).isNull());
    EXPECT_TRUE(f.master.fieldByName(QStringLiteral("NOTE")).isNull());
    EXPECT_TRUE(f.lines.isEmpty());
}

TEST(Registration, InsertsOnceAndCountsExistingRow)
{
    BillFixture f;
    bill::registerForm(*f.query1, texts::kFormName, texts::kFormCaption, texts::kMasterTable);
    // The second call finds the row of the first and adds none, so registering a form can be
    // repeated without harm.
    bill::registerForm(*f.query1, texts::kFormName, texts::kFormCaption, texts::kMasterTable);
    EXPECT_EQ(f.count(QStringLiteral("SELECT COUNT(*) FROM SYS_FORMDATA")), 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT FORM_CAPTION FROM SYS_FORMDATA")).toString(), texts::kFormCaption);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT MASTER_TABLE FROM SYS_FORMDATA")).toString(), texts::kMasterTable);
}
