// What a failing comparison of Qt values shows.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

TEST(QtPrinters, ShowTextAndValuesAsTheyRead)
{
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(QStringLiteral("大安商行")), "\"大安商行\"");
    EXPECT_EQ(PrintToString(QStringList{QStringLiteral("A0001"), QString()}), "[\"A0001\", \"\"]");
    EXPECT_EQ(PrintToString(QByteArray("ab\0c", 4)), "\"ab\\x00\"\"c\"");
    EXPECT_EQ(PrintToString(QVariant(240.0)), "QVariant(double, 240)");
    EXPECT_EQ(PrintToString(QVariant(QStringLiteral("130"))), "QVariant(QString, \"130\")");
    EXPECT_EQ(PrintToString(QVariant()), "QVariant(Invalid)");
    EXPECT_EQ(PrintToString(QJsonArray{1, QStringLiteral("打")}), "[1,\"打\"]");
    EXPECT_EQ(PrintToString(QJsonObject{{QStringLiteral("V_QTY"), 2}}), "{\"V_QTY\":2}");
    EXPECT_EQ(PrintToString(QJsonValue(QStringLiteral("x"))), "\"x\"");
}
