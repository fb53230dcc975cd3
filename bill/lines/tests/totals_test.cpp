// Bill totals after line posts and deletions, the tax-kind change, and lines typed on a browsed bill.
#include "LineFixture.h"

#include "data/Errors.h"

#include <vector>

namespace linetest {

// Posts and deletes lines and checks the three totals this leaves on the bill. addLine gives a
// line whatever amount a case needs, and presetTotals fills the totals with a marker value
// beforehand, so that totals left alone can be told from recomputed ones.
class TotalsTest : public LineFixture {
protected:
    void addLine(double amount)
    {
        ASSERT_TRUE(typeCode("A0001"));
        // The code loads quantity 1, so the price set here is also the line's amount.
        ASSERT_TRUE(assign("V_PRICE", amount));
        ASSERT_TRUE(post());
    }
    void presetTotals(double value)
    {
        for (const char* name : {"TOTAL_AMT", "TOTAL_TAX", "TOTAL_MONEY"})
            head(name).setAsFloat(value);
    }
    void expectTotals(double amount, double tax, double money, const char* what = "")
    {
        EXPECT_EQ(head("TOTAL_AMT").asFloat(), amount) << what;
        EXPECT_EQ(head("TOTAL_TAX").asFloat(), tax) << what;
        EXPECT_EQ(head("TOTAL_MONEY").asFloat(), money) << what;
    }
};

TEST_F(TotalsTest, EachTaxKind)
{
    struct Case { const char* taxKind; std::vector<double> amounts; double amount, tax, money; };
    // Kind 0 adds 5% tax: 1234.5 × 0.05 = 61.725 becomes 62. Kind 1 takes the tax out of the
    // amount: 1050 / 1.05 = 1000, leaving 50. Kind 2 has no tax, and its money rounds halves to
    // the even number, 100.5 to 100 and 101.5 to 102.
    const Case cases[] = {
        {"0", {1010}, 1010, 51, 1061},          // 1010 × 0.05 lies just above the half
        {"0", {1000, 10}, 1010, 51, 1061},
        {"0", {1234.5}, 1234.5, 62, 1296},      // the total is rounded on its own
        {"1", {1050}, 1000, 50, 1050},
        {"2", {100.5}, 100.5, 0, 100},
        {"2", {101.5}, 101.5, 0, 102},
        {"", {100}, 7, 7, 7},                   // no tax kind: totals kept
        {"9", {100}, 7, 7, 7},
    };
    for (const Case& c : cases) {
        Header header;
        header.taxKind = QString::fromLatin1(c.taxKind);
        openBill(header);
        presetTotals(7);
        for (double a : c.amounts)
            addLine(a);
        expectTotals(c.amount, c.tax, c.money, c.taxKind);
    }
}

TEST_F(TotalsTest, DeletingLinesRecomputes)
{
    openBill();
    addLine(1000);
    addLine(10);
    lines->first();
    lines->deleteRecord();
    // The line of 1000 is gone; the tax on 10 is 0.5, stored as 1.
    expectTotals(10, 1, 11);
    lines->deleteRecord();
    EXPECT_EQ(lines->recordCount(), 0);
    // Deleting the last line sets the totals to zero, whereas a tax-kind change on a bill without
    // lines keeps them.
    expectTotals(0, 0, 0);
}

TEST_F(TotalsTest, TaxKindChangeRecomputesOnlyAnEditedBillWithLines)
{
    openBill();
    addLine(1050);
    expectTotals(1050, 53, 1103);
    head("TAX_KIND").setAsString(QStringLiteral("1"));
    // The same 1050 now counts as including the tax.
    expectTotals(1000, 50, 1050);

    openBill();
    presetTotals(7);
    head("TAX_KIND").setAsString(QStringLiteral("1"));
    expectTotals(7, 7, 7, "no lines");
}

TEST_F(TotalsTest, LineOnABrowsedBillOpensTheBillFirst)
{
    openBill(Header{}, false);
    ASSERT_EQ(master->state(), data::DatasetState::Browse);
    addLine(100);
    EXPECT_EQ(master->state(), data::DatasetState::Edit);
    expectTotals(100, 5, 105);

    // After the bill is posted, editing or deleting a line opens it again.
    master->post();
    lines->edit();
    EXPECT_EQ(master->state(), data::DatasetState::Edit);
    lines->cancel();
    // Cancelling the line edit does not close the bill, so it is posted again to let the deletion
    // start from Browse.
    master->post();
    lines->deleteRecord();
    EXPECT_EQ(master->state(), data::DatasetState::Edit);
    expectTotals(0, 0, 0);
}

TEST_F(TotalsTest, SettledBillRefusesItsLines)
{
    openBill(Header{}, false);
    // The bill must be in Browse here, since beforeEdit runs only when an edit starts. Abort adds
    // no message of its own, so the warning is the only one.
    master->beforeEdit = [this](data::Dataset&) {
        messages.warning(QStringLiteral("settled"));
        throw data::Abort();
    };
    EXPECT_FALSE(newLine());
    EXPECT_EQ(lines->recordCount(), 0);
    EXPECT_FALSE(lines->isEditing());
    EXPECT_EQ(master->state(), data::DatasetState::Browse);
    EXPECT_EQ(messages.said, QStringList{QStringLiteral("settled")});
}

} // namespace linetest
