// scripts/make-host-folder: a complete installation folder whose files the module can read and whose database opens.
#include "GeneratedDatabase.h"

#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/Query.h"
#include "data/DataPacket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int runLayout(const QStringList& args, QString* output, const QProcessEnvironment& extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_BUILD_DIR"), QStringLiteral(ORVANE_BUILD_DIR));
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MAKE_HOST_FOLDER_PATH), args);
    p.waitForFinished(-1);
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int makeHostFolder(const QString& dir, const QString& data, QString* output)
{
    return runLayout({dir, QStringLiteral("--data"), data}, output);
}

int runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env, QString* output)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Finds the column's position by name and reads the same position in the first row. An unknown
// column or a packet without rows gives an invalid QVariant instead of an access out of range.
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

    // QSettings addresses an INI entry as section/key, so "privite" must match the section's
    // spelling in the file exactly.
    QSettings ini(dir + QStringLiteral("/Tolmex.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("privite/userid")).toString(), QStringLiteral("U01"));
    EXPECT_EQ(ini.value(QStringLiteral("privite/storeid")).toString(), QStringLiteral("S01"));
    EXPECT_EQ(ini.value(QStringLiteral("privite/stockid")).toString(), QStringLiteral("01"));

    const data::DataPacket params = data::readDataPacket(dir + QStringLiteral("/Tolmex.dat"));
    EXPECT_EQ(firstRowValue(params, QStringLiteral("TAX_SAL")).toString(), QStringLiteral("0.05"));
    EXPECT_EQ(firstRowValue(params, QStringLiteral("PROD_CODE")).toInt(), 0);
    EXPECT_EQ(firstRowValue(params, QStringLiteral("LOWER_COST")).toString(), QStringLiteral("1"));
    const data::DataPacket rights = data::readDataPacket(dir + QStringLiteral("/Power.dat"));
    // The rights row is found by form name; a right is granted with the value 1, which is also
    // what TFormBaseData::FormShow compares the browse right with.
    EXPECT_EQ(firstRowValue(rights, QStringLiteral("Form_name")).toString(), QStringLiteral("FormOrvane"));
    for (const char* right : {"S_INSERT", "S_DELETE", "S_EDIT", "S_POST", "S_BROWSE", "S_PRINT"})
        EXPECT_EQ(firstRowValue(rights, QString::fromLatin1(right)).toInt(), 1) << right;

    const data::ConnectionParams conn = data::loadConnectionParams(dir + QStringLiteral("/dbxconnections.ini"));
    // The configuration must hold the absolute path, so that it names the same database whatever
    // directory a program is started from.
    EXPECT_EQ(conn.database, QDir(dir).absoluteFilePath(QStringLiteral("orvane.fdb")));
    EXPECT_TRUE(conn.isEmbedded());
    {
        // The block ends this object's life before the folder is laid out again, so it is not
        // still around when its database file is replaced.
        GeneratedDatabase db(conn.database);
        EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 6);
        EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 13);
        EXPECT_EQ(db.count(QStringLiteral("CUSTOMER")), 6);
    }

    // Laying out again replaces the database.
    ASSERT_EQ(makeHostFolder(dir, QStringLiteral("empty"), &output), 0) << output.toStdString();
    // The same path is opened again: 13 products before and 0 now show that the old contents were
    // replaced, not added to.
    GeneratedDatabase db(conn.database);
    EXPECT_EQ(db.count(QStringLiteral("ADMINISTER_MASTER")), 0);
    EXPECT_EQ(db.count(QStringLiteral("PRODUCT")), 0);
}

// A program the tree did not build is a failed layout, not a folder without it.
TEST(HostFolder, FailsWhenAProgramWasNotBuilt)
{
    // A build tree that defines the programs' targets but builds nothing except the generator.
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    QDir(build.path()).mkpath(QStringLiteral("src"));
    QDir(build.path()).mkpath(QStringLiteral("tree/bin"));
    {
        QFile lists(build.filePath(QStringLiteral("src/CMakeLists.txt")));
        ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
        lists.write("cmake_minimum_required(VERSION 3.20)\nproject(stub NONE)\n"
                    "foreach(t orvane-gen orvane-host Orvane Kavrel Mendrin Trosk)\n"
                    "  add_custom_target(${t})\nendforeach()\n");
    }
    QString configured;
    ASSERT_EQ(runTool(QStringLiteral("cmake"), {QStringLiteral("-S"), build.filePath(QStringLiteral("src")),
                                                QStringLiteral("-B"), build.filePath(QStringLiteral("tree"))},
                      QProcessEnvironment::systemEnvironment(), &configured),
              0)
        << configured.toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_BUILD_DIR "/bin/orvane-gen"),
                            build.filePath(QStringLiteral("tree/bin/orvane-gen"))));
    QTemporaryDir tmp;
    QString output;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ORVANE_BUILD_DIR"), build.filePath(QStringLiteral("tree")));
    const int status = runLayout({tmp.filePath(QStringLiteral("host")), QStringLiteral("--data"), QStringLiteral("empty")},
                                 &output, env);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(output.contains(QStringLiteral("/bin/orvane-host was not built"))) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("host/orvane-host"))));
}

// A clerk's PC on a central server: the entry names the server, the password stays in an owner-only file beside
// it (never in the entry), and the programs reach the server's database with it.
TEST(HostFolder, ClerkFolderOnACentralServer)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The server runs as user firebird: it must reach its folder.
    QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFile::ExeOther | QFile::ReadOther);
    const QString serverDir = tmp.filePath(QStringLiteral("central"));
    const QString secret = QStringLiteral("c3ntral;'\"#pw");
    // A port nobody answers on, from this process's number so that parallel runs differ; the next ones if taken.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_SERVER_PASSWORD"), secret);
    QString port;
    QString output;
    int started = -1;
    for (int attempt = 0; attempt < 5 && started != 0; ++attempt) {
        port = QString::number(41000 + (QCoreApplication::applicationPid() + 97 * attempt) % 4000);
        env.insert(QStringLiteral("ORVANE_SERVER_PORT"), port);
        started = runTool(QStringLiteral(FIREBIRD_SERVER_PATH), {QStringLiteral("start"), serverDir}, env, &output);
    }
    ASSERT_EQ(started, 0) << output.toStdString();
    struct Stop {
        QString dir;
        ~Stop()
        {
            QString ignored;
            runTool(QStringLiteral(FIREBIRD_SERVER_PATH), {QStringLiteral("stop"), dir},
                    QProcessEnvironment::systemEnvironment(), &ignored);
        }
    } stop{serverDir};

    // The central database, made beside the server and handed to its user.
    const QString database = serverDir + QStringLiteral("/central.fdb");
    QProcessEnvironment gen = QProcessEnvironment::systemEnvironment();
    gen.remove(QStringLiteral("FIREBIRD"));
    gen.insert(QStringLiteral("FIREBIRD_LOCK"), tmp.filePath(QStringLiteral("genlock")));
    ASSERT_EQ(runTool(QStringLiteral(ORVANE_BUILD_DIR "/bin/orvane-gen"),
                      {database, QStringLiteral("--schema"), QStringLiteral(ORVANE_SCHEMA_PATH), QStringLiteral("--size"),
                       QStringLiteral("demo")},
                      gen, &output),
              0)
        << output.toStdString();
    ASSERT_EQ(runTool(QStringLiteral("chown"), {QStringLiteral("firebird:firebird"), database}, env, &output), 0);

    const QString secretFile = tmp.filePath(QStringLiteral("secret"));
    {
        QFile file(secretFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(secret.toUtf8() + '\n');
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString dir = tmp.filePath(QStringLiteral("clerk"));
    const QString entry = QStringLiteral("127.0.0.1/%1:%2").arg(port, database);
    ASSERT_EQ(runLayout({dir, QStringLiteral("--server"), entry, QStringLiteral("--password-file"), secretFile}, &output),
              0)
        << output.toStdString();

    QFile ini(dir + QStringLiteral("/dbxconnections.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(secret.toUtf8())) << "the password stands in the clear in the entry";
    const QString passwordFile = dir + QStringLiteral("/central.password");
    EXPECT_EQ(QFile::permissions(passwordFile) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/orvane-engine"))) << "a clerk's PC runs no server";
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/orvane.fdb")));

    const data::ConnectionParams params = data::loadConnectionParams(ini.fileName());
    EXPECT_EQ(params.database, entry);
    EXPECT_EQ(params.password, secret);
    EXPECT_TRUE(params.warning.isEmpty()) << params.warning.toStdString();
    {
        data::Connection connection(QStringLiteral("central"), data::Connection::Role::Reading);
        connection.setInstallFolder(dir);
        connection.setParamsSource([params] { return params; });
        connection.open();
        data::Query query(connection, QStringLiteral("central"));
        query.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM PRODUCT"));
        query.open();
        EXPECT_EQ(query.asString(QStringLiteral("N")), QStringLiteral("13"));
    }

    // Other clients' rule for password files: one the group or others may read is not used, and the user is told.
    for (const QFile::Permissions open : {QFile::ReadGroup, QFile::ReadOther, QFile::WriteOther}) {
        QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner | open);
        const data::ConnectionParams refused = data::loadConnectionParams(ini.fileName());
        EXPECT_TRUE(refused.password.isEmpty());
        EXPECT_TRUE(refused.warning.contains(QStringLiteral("chmod 600"))) << refused.warning.toStdString();
    }
}

// Exit code 2 together with a missing folder shows that the choice of data is checked before
// anything is created.
TEST(HostFolder, RefusesUnknownDataChoice)
{
    QTemporaryDir tmp;
    QString output;
    EXPECT_EQ(makeHostFolder(tmp.filePath(QStringLiteral("x")), QStringLiteral("lots"), &output), 2);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("x"))));
}

// --- the installation's private server (orvane-engine) -------------------------------------------------------------

struct EngineRun {
    // -1 marks a run that did not exit normally; a real exit status on Unix lies between 0 and
    // 255.
    int exitCode = -1;
    QString output;
};

// Runs one engine command to its end, waiting at most two minutes. Unlike makeHostFolder it puts
// all of stdout before all of stderr, and the caller supplies the environment so that a test can
// change the server's settings.
EngineRun engine(const QString& dir, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(dir + QStringLiteral("/orvane-engine"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed()};
}

// Told as the script tells it: the supervisor holds its lock for as long as it lives (a number in a file proves
// nothing).
bool lockHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool supervisorRuns(const QString& dir)
{
    return lockHeld(dir + QStringLiteral("/fblock/engine.supervisor"));
}

// Every Firebird engine on the installation's lock folder, its server among them, holds this lock while it lives.
bool serverRuns(const QString& dir)
{
    return lockHeld(dir + QStringLiteral("/fblock/fb12_trace"));
}

// GoogleTest builds a new fixture for each test, so each one has its own folder and its own
// server. TearDown also runs after a failed assertion, and tmp removes the folder only later, when
// the fixture is destroyed.
class InstallationServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.filePath(QStringLiteral("host"));
        QString output;
        ASSERT_EQ(makeHostFolder(dir, QStringLiteral("empty"), &output), 0) << output.toStdString();
    }
    void TearDown() override { engine(dir, {QStringLiteral("stop")}, QProcessEnvironment::systemEnvironment()); }

    QTemporaryDir tmp;
    QString dir;
};

// Programs that start together start one server: the first start runs under the installation's lock, the others
// find it running. Its password is generated for the installation and readable by the owner only.
TEST_F(InstallationServer, ConcurrentFirstStartsShareOneServerWithAPasswordOfItsOwn)
{
    // The root links the system's files: the server's own configuration must replace the links, not the files.
    const QString systemAliases = QStringLiteral("/etc/firebird/3.0/databases.conf");
    // Read before any server starts, to be compared afterwards. Where the file cannot be opened
    // the comparison is skipped as well.
    QFile systemFile(systemAliases);
    const QByteArray aliasesBefore = systemFile.open(QIODevice::ReadOnly) ? systemFile.readAll() : QByteArray();
    systemFile.close();

    constexpr int kPrograms = 8;
    QList<QProcess*> starts;
    // All eight are started before the first is waited for, so that they really compete for the
    // first start.
    for (int i = 0; i < kPrograms; ++i) {
        auto* p = new QProcess;
        p->start(dir + QStringLiteral("/orvane-engine"), {QStringLiteral("ensure")});
        starts << p;
    }
    // Equal ports collapse in the set: eight programs that share one server leave exactly one
    // entry.
    QSet<QString> ports;
    for (QProcess* p : starts) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        ports << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        delete p;
    }
    ASSERT_EQ(ports.size(), 1) << ports.values().join(u' ').toStdString();
    // toInt gives 0 for text that is not a number, so this also rejects an empty or garbled
    // answer.
    EXPECT_GT(ports.values().first().toInt(), 0);
    EXPECT_TRUE(supervisorRuns(dir));
    EXPECT_FALSE(QFileInfo(dir + QStringLiteral("/firebird/databases.conf")).isSymLink());
    if (systemFile.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(systemFile.readAll(), aliasesBefore);
    }

    const QString passwordFile = dir + QStringLiteral("/firebird/SYSDBA.password");
    // Qt reports the current user's rights in the User bits beside the owner's. With those masked
    // out, exactly owner read and write (0600) must remain.
    EXPECT_EQ(QFile::permissions(passwordFile) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    QFile file(passwordFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray password = file.readAll().trimmed();
    EXPECT_GE(password.size(), 24);
    // "masterkey" is Firebird's well-known default password.
    EXPECT_NE(password, QByteArray("masterkey"));

    // The folder's programs reach the database through it.
    data::ConnectionParams params = data::loadConnectionParams(dir + QStringLiteral("/dbxconnections.ini"));
    data::Connection connection(QStringLiteral("check"), data::Connection::Role::Reading);
    connection.setInstallFolder(dir);
    connection.setParamsSource([params] { return params; });
    connection.open();
    data::Query query(connection, QStringLiteral("check"));
    // The connection asks the server about its own attachment. An embedded connection has no
    // remote protocol, so TCPv4 proves that the data came through the server.
    query.setSql(QStringLiteral("SELECT MON$REMOTE_PROTOCOL AS P FROM MON$ATTACHMENTS WHERE "
                                "MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    query.open();
    EXPECT_EQ(query.asString(QStringLiteral("P")), QStringLiteral("TCPv4"));
}

// Once no program of the installation holds it, the server stops; the next program starts it again.
TEST_F(InstallationServer, StopsWhenNoProgramUsesItAndStartsAgainOnDemand)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_ENGINE_IDLE_SECONDS"), QStringLiteral("1"));
    const EngineRun first = engine(dir, {QStringLiteral("isql"), QStringLiteral("-q"), QStringLiteral("-i"),
                                         QStringLiteral("/dev/null")}, env);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    for (int i = 0; i < 600 && supervisorRuns(dir); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(supervisorRuns(dir));
    for (int i = 0; i < 100 && serverRuns(dir); ++i)
        QThread::msleep(50);
    EXPECT_FALSE(serverRuns(dir)) << "the server outlived its supervisor";

    const EngineRun again = engine(dir, {QStringLiteral("ensure")}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(supervisorRuns(dir));
}

} // namespace
