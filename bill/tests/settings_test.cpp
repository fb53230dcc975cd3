// Reading Tolmex.ini and Tolmex.dat, and the display formats their decimals settings choose.
#include "bill/rules/SettingsReader.h"
#include "data/DataPacket.h"
#include "data/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

const QStringList kNames{QStringLiteral("LOWER_QTY"), QStringLiteral("LOWER_COST"), QStringLiteral("PROD_CODE"),
                         QStringLiteral("TOTAL_KIND"), QStringLiteral("TAX_SAL"), QStringLiteral("QTY_DOT"),
                         QStringLiteral("PRICE_DOT"), QStringLiteral("TOTAL_DOT"), QStringLiteral("TAX_DOT")};

} // namespace

TEST(Settings, HostSettingsFromIniOrEmpty)
{
    QTemporaryDir dir;
    EXPECT_TRUE(bill::readHostSettings(dir.filePath(QStringLiteral("Tolmex.ini"))).userId.isEmpty());
    QFile ini(dir.filePath(QStringLiteral("Tolmex.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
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
    const QString path = writeParams(
        dir, kNames,
        {QStringLiteral("abc"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QVariant(),
         QStringLiteral("3"), QVariant(), QStringLiteral("7"), QStringLiteral("-1")});
    const bill::SalesParameters params = bill::readSalesParameters(path);
    EXPECT_EQ(params.lowerQty, 0);
    EXPECT_EQ(params.lowerCost, 2);
    EXPECT_EQ(params.prodCode, 1);
    EXPECT_EQ(params.totalKind, 0);
    EXPECT_EQ(params.taxSal, 0.0);
    EXPECT_EQ(params.qtyDot, 3);
    EXPECT_EQ(params.priceDot, 0);
    EXPECT_EQ(params.totalDot, 7);
    EXPECT_EQ(params.taxDot, -1);
}

TEST(Settings, SalesParametersFailures)
{
    QTemporaryDir dir;
    EXPECT_THROW(bill::readSalesParameters(dir.filePath(QStringLiteral("missing.dat"))), data::Error);
    QStringList withoutTax = kNames;
    withoutTax.removeAll(QStringLiteral("TAX_SAL"));
    EXPECT_THROW(bill::readSalesParameters(writeParams(dir, withoutTax, QVector<QVariant>(8, QStringLiteral("0")))),
                 data::Error);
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
    for (const Case& c : cases)
        EXPECT_EQ(bill::decimalsFormat(c.decimals, QStringLiteral("#,0.00")), QString::fromLatin1(c.expected));
    EXPECT_EQ(bill::decimalsFormat(7, QString()), QString());
}
