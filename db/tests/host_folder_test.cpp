// scripts/make-host-folder: a complete installation folder whose files the module can read and whose database opens.
#include "GeneratedDatabase.h"

#include "data/ConnectionConfig.h"
#include "data/DataPacket.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int makeHostFolder(const QString& dir, const QString& data, QString* output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_BUILD_DIR"), QStringLiteral(ORVANE_BUILD_DIR));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MAKE_HOST_FOLDER_PATH), {dir, QStringLiteral("--data"), data});
    p.waitForFinished(-1);
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QVariant firstRowValue(const data::DataPacket& packet, const QString& column)
{
    for (qsizetype i = 0; i < packet.columns.size(); ++i)
        if (packet.columns.at(i).name == column)
            return packet.rows.value(0).value(i);
    return {};
}

TEST(HostFolder, DemoLayoutThenReplacedByEmpty)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.filePath(QStringLiteral("host"));
    QString output;
    ASSERT_EQ(makeHostFolder(dir, QStringLiteral("demo"), &output), 0) << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << "prints nothing but errors: " << output.toStdString();

    for (const char* file : {"Tolmex.ini", "Tolmex.dat", "Power.dat", "dbxconnections.ini", "orvane.fdb",
                             "firebird/firebird.conf", "firebird/intl", "fblock"})
        EXPECT_TRUE(QFileInfo::exists(dir + u'/' + QString::fromLatin1(file))) << file;
    // Whatever of the programs this tree builds is laid out beside them.
    for (const char* program : {"orvane-host", "libOrvane.so", "Kavrel.exe", "Mendrin.exe", "Trosk.dll"})
        EXPECT_EQ(QFileInfo::exists(dir + u'/' + QString::fromLatin1(program)),
                  QFileInfo::exists(QStringLiteral(ORVANE_BUILD_DIR "/bin/") + QString::fromLatin1(program)))
            << program;

    QSettings ini(dir + QStringLiteral("/Tolmex.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("privite/userid")).toString(), QStringLiteral("U01"));
    EXPECT_EQ(ini.value(QStringLiteral("privite/storeid")).toString(), QStringLiteral("S01"));
    EXPECT_EQ(ini.value(QStringLiteral("privite/stockid")).toString(), QStringLiteral("01"));

    const data::DataPacket params = data::readDataPacket(dir + QStringLiteral("/Tolmex.dat"));
    EXPECT_EQ(firstRowValue(params, QStringLiteral("TAX_SAL")).toString(), QStringLiteral("0.05"));
    EXPECT_EQ(firstRowValue(params, QStringLiteral("PROD_CODE")).toInt(), 0);
    EXPECT_EQ(firstRowValue(params, QStringLiteral("LOWER_COST")).toString(), QStringLiteral("1"));
    const data::DataPacket rights = data::readDataPacket(dir + QStringLiteral("/Power.dat"));
    EXPECT_EQ(firstRowValue(rights, QStringLiteral("Form_name")).toString(), QStringLiteral("FormOrvane"));
    for (const char* right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
        EXPECT_EQ(firstRowValue(rights, QString::fromLatin1(right)).toInt(), 1) << right;

    const data::ConnectionParams conn = data::loadConnectionParams(dir + QStringLiteral("/dbxconnections.ini"));
    EXPECT_EQ(conn.database, QDir(dir).absoluteFilePath(QStringLiteral("orvane.fdb")));
    EXPECT_TRUE(conn.isEmbedded());
    {
        GeneratedDatabase db(conn.database);
        EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 6);
        EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 13);
        EXPECT_EQ(db.count(QStringLiteral("CUSTOMER")), 6);
    }

    // Laying out again replaces the database.
    ASSERT_EQ(makeHostFolder(dir, QStringLiteral("empty"), &output), 0) << output.toStdString();
    GeneratedDatabase db(conn.database);
    EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 0);
    EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 0);
}

TEST(HostFolder, RefusesUnknownDataChoice)
{
    QTemporaryDir tmp;
    QString output;
    EXPECT_EQ(makeHostFolder(tmp.filePath(QStringLiteral("x")), QStringLiteral("lots"), &output), 2);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("x"))));
}

} // namespace
