// Reading Tolmex.ini and Tolmex.dat, and the display formats their decimals settings choose.
#include "bill/rules/SettingsReader.h"
#include "data/DataPacket.h"
#include "data/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a one-row Tolmex.dat into the directory and returns its path. Names and row values pair
// up by position, so both lists must have the same length and order. Each column is declared as
// text, even the numeric ones, which leaves the conversion to the reader under test.
QString writeParams(const QTemporaryDir& dir, const QStringList& names, const QVector<QVariant>& row)
{
    data::DataPacket packet;
    for (const QString& name : names)
        packet.columns.append({name, QStringLiteral("string"), 20});
    packet.rows << row;
    const QString path = dir.filePath(QStringLiteral("Tolmex.dat"));
    data::writeDataPacket(path, packet);
    return path;
}

// The tests set values by index into this order: 0 is LOWER_QTY, 1 LOWER_COST, 2 PROD_CODE, 3
// TOTAL_KIND and 4 TAX_SAL. Moving a name would silently point those rows at another setting.
const QStringList kNames{QStringLiteral("LOWER_QTY"), QStringLiteral("LOWER_COST"), QStringLiteral("PROD_CODE"),
                         QStringLiteral("TOTAL_KIND"), QStringLiteral("TAX_SAL"), QStringLiteral("QTY_DOT"),
                         QStringLiteral("PRICE_DOT"), QStringLiteral("TOTAL_DOT"), QStringLiteral("TAX_DOT")};

} // namespace

TEST(Settings, HostSettingsFromIniOrEmpty)
{
    QTemporaryDir dir;
    // This read comes before the file is created, so it shows that an absent ini gives empty
    // settings instead of an error.
    EXPECT_TRUE(bill::readHostSettings(dir.filePath(QStringLiteral("Tolmex.ini"))).userId.isEmpty());
    QFile ini(dir.filePath(QStringLiteral("Tolmex.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The values must be found under a section spelled exactly like this. No stock id is written,
    // so that field has to come back empty.
    ini.write("[privite]\nuserid=U01\nstoreid=S01\n");
    ini.close();
    const bill::HostSettings settings = bill::readHostSettings(ini.fileName());
    EXPECT_EQ(settings.userId, QStringLiteral("U01"));
    EXPECT_EQ(settings.storeId, QStringLiteral("S01"));
    EXPECT_EQ(settings.stockId, QString());
}

TEST(Settings, SalesParametersLenientWhereTheyMayBe)
{
    QTemporaryDir dir;
    // LOWER_QTY holds text that is no number and must fall back to None, while the null TAX_SAL
    // and PRICE_DOT must read as 0. The decimals 7 and -1 are expected unchanged, because the
    // reader does not limit their range; decimalsFormat deals with such values later.
    const QString path = writeParams(
        dir, kNames,
        {QStringLiteral("abc"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QVariant(),
         QStringLiteral("3"), QVariant(), QStringLiteral("7"), QStringLiteral("-1")});
    const bill::SalesParameters params = bill::readSalesParameters(path);
    EXPECT_EQ(params.lowerQty, bill::StockCheck::None);
    EXPECT_EQ(params.lowerCost, bill::CostCheck::Refuse);
    EXPECT_EQ(params.prodCode, bill::ProdCode::BySalesBarcode);
    EXPECT_EQ(params.totalKind, bill::TotalKind::Unrounded);
    EXPECT_EQ(params.taxSal, 0.0);
    EXPECT_EQ(params.qtyDot, 3);
    EXPECT_EQ(params.priceDot, 0);
    EXPECT_EQ(params.totalDot, 7);
    EXPECT_EQ(params.taxDot, -1);
}

// Maps each stored switch value to its enum. The mapping is not uniform: 1 means None for the
// stock check but Warn for the cost check, and a value outside the known ones gives None for the
// first three switches but Kept for the total.
TEST(Settings, SwitchesTakeTheirMeaningWhenRead)
{
    using bill::CostCheck;
    using bill::ProdCode;
    using bill::StockCheck;
    using bill::TotalKind;
    struct Case {
        const char *lowerQty, *lowerCost, *prodCode, *totalKind;
        StockCheck stock;
        CostCheck cost;
        ProdCode code;
        TotalKind total;
    } cases[] = {
        {"0", "0", "0", "0", StockCheck::None, CostCheck::None, ProdCode::ByCodeAndPack, TotalKind::Unrounded},
        {"1", "1", "1", "1", StockCheck::None, CostCheck::Warn, ProdCode::BySalesBarcode, TotalKind::Rounded},
        {"2", "2", "2", "2", StockCheck::Refuse, CostCheck::Refuse, ProdCode::None, TotalKind::Kept},
        {"3", "3", "-1", "-1", StockCheck::None, CostCheck::None, ProdCode::None, TotalKind::Kept},
        {"", "x", "0", "7", StockCheck::None, CostCheck::None, ProdCode::ByCodeAndPack, TotalKind::Kept},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // Filling the row with zeros keeps the tax and the decimals readable, so that just the
        // four switches differ between cases.
        QVector<QVariant> row(9, QStringLiteral("0"));
        row[0] = QString::fromLatin1(c.lowerQty);
        row[1] = QString::fromLatin1(c.lowerCost);
        row[2] = QString::fromLatin1(c.prodCode);
        row[3] = QString::fromLatin1(c.totalKind);
        const bill::SalesParameters params = bill::readSalesParameters(writeParams(dir, kNames, row));
        SCOPED_TRACE(testing::Message() << c.lowerQty << " " << c.lowerCost << " " << c.prodCode << " " << c.totalKind);
        EXPECT_EQ(params.lowerQty, c.stock);
        EXPECT_EQ(params.lowerCost, c.cost);
        EXPECT_EQ(params.prodCode, c.code);
        EXPECT_EQ(params.totalKind, c.total);
    }
}

TEST(Settings, SalesParametersFailures)
{
    QTemporaryDir dir;
    EXPECT_THROW(bill::readSalesParameters(dir.filePath(QStringLiteral("missing.dat"))), data::Error);
    QStringList withoutTax = kNames;
    withoutTax.removeAll(QStringLiteral("TAX_SAL"));
    // The row has eight values because one of the nine columns was removed.
    EXPECT_THROW(bill::readSalesParameters(writeParams(dir, withoutTax, QVector<QVariant>(8, QStringLiteral("0")))),
                 data::Error);
    // PROD_CODE and TAX_SAL are strict where LOWER_QTY is lenient: unreadable text in them must
    // raise the conversion error.
    QVector<QVariant> badCode(9, QStringLiteral("0"));
    badCode[2] = QStringLiteral("x");
    EXPECT_THROW(bill::readSalesParameters(writeParams(dir, kNames, badCode)), data::ConversionError);
    QVector<QVariant> badTax(9, QStringLiteral("0"));
    badTax[4] = QStringLiteral("five");
    EXPECT_THROW(bill::readSalesParameters(writeParams(dir, kNames, badTax)), data::ConversionError);
}

TEST(Settings, DecimalsChooseFormats)
{
    struct Case {
        int decimals;
        const char* expected;
    } cases[] = {{0, "#,#0"}, {1, "#,#0.0"}, {2, "#,#0.00"}, {3, "#,#0.000"}, {4, "#,0.00"}, {-1, "#,0.00"}};
    // Decimals 0 to 3 build their own pattern, so 3 gives three zeros after the point. Both 4 and
    // -1 lie outside that range and return the fallback passed in.
    for (const Case& c : cases)
        EXPECT_EQ(bill::decimalsFormat(c.decimals, QStringLiteral("#,0.00")), QString::fromLatin1(c.expected));
    EXPECT_EQ(bill::decimalsFormat(7, QString()), QString());
}
