// The connection entry Velmar as the host keeps it, and the embedded engine's environment.
#include "data/ConnectionConfig.h"

#include "data/Errors.h"
#include "data/FirebirdEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using data::ConnectionParams;
using data::FileError;

namespace {

// Keeps an environment variable as the test found it.
class SavedVariable {
public:
    // Also unsets the variable, so a value set outside the test cannot reach the code under test
    // while this object lives.
    explicit SavedVariable(const char* name) : m_name(name)
    {
        // qgetenv returns an empty array both for an empty variable and for an absent one. The
        // check keeps the two apart, so the destructor can put back an empty value or remove the
        // variable again.
        if (qEnvironmentVariableIsSet(name))
            m_value = qgetenv(name);
        qunsetenv(name);
    }
    ~SavedVariable()
    {
        if (m_value)
            qputenv(m_name, *m_value);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<QByteArray> m_value;
};

class ConnectionConfigTest : public ::testing::Test {
protected:
    // Readable by its owner only, as an installation keeps a file holding a password.
    QString writeIni(const QByteArray& content,
                     QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        // The name is fixed, so a second call within a test replaces the first entry at the same
        // path.
        const QString path = m_dir.filePath(QStringLiteral("dbxconnections.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // A new file gets its mode from the process umask, and truncating an existing one keeps
        // the mode it had. Setting the permissions explicitly makes the password checks
        // independent of both.
        EXPECT_TRUE(QFile::setPermissions(path, permissions));
        return path;
    }
    QTemporaryDir m_dir;
    // Both credential variables have to be absent by default, because a set one overrides the
    // file. As fixture members they are restored after the test body, which also undoes any
    // qputenv made there.
    SavedVariable m_user{"ISC_USER"};
    SavedVariable m_password{"ISC_PASSWORD"};
};

} // namespace

TEST_F(ConnectionConfigTest, EntryReadsAsTheHostWroteIt)
{
    struct Case {
        const char* label;
        QByteArray ini;
        QString database;   // "@" stands for the ini file's folder
        QString user;
        QString password;
        int dialect;
        bool embedded;
    };
    // The cases fix the defaults too: without User_Name the user is SYSDBA, without Password it is
    // empty, and without SQLDialect it is 3. A host before the path, as in
    // dbhost:/data/velmar.fdb, makes the entry a server one; a bare path is embedded. The last
    // case shows that section and key names match in any letter case, that blanks and surrounding
    // quotes are dropped, and that Database lines in a comment or another section do not count.
    const Case cases[] = {
        {"embedded path with spaces",
         "[Velmar]\r\nDatabase=/srv/sales data/Velmar.fdb\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\n",
         "/srv/sales data/Velmar.fdb", "SYSDBA", "", 3, true},
        {"relative path beside the ini", "[Velmar]\nDatabase=db/Velmar.fdb\n", "@/db/Velmar.fdb", "SYSDBA", "", 3, true},
        {"server", "[Velmar]\nDatabase=dbhost:/data/velmar.fdb\nUser_Name=clerk\nPassword=s3cret\n",
         "dbhost:/data/velmar.fdb", "clerk", "s3cret", 3, false},
        {"server with port", "[Velmar]\nDatabase=localhost/3051:/data/velmar.fdb\nUser_Name=clerk\nSQLDialect=1\n",
         "localhost/3051:/data/velmar.fdb", "clerk", "", 1, false},
        {"characters an ini reader likes to eat",
         "[Velmar]\nDatabase=/data/a,b;c.fdb\nUser_Name=clerk\nPassword=p;w,x\\y\"z%41@Variant\n",
         "/data/a,b;c.fdb", "clerk", "p;w,x\\y\"z%41@Variant", 3, true},
        {"quoted value, other case, comments, other entries",
         "; host's list\n[Other]\nDatabase=/x.fdb\n[velmar]\n;Database=/commented.fdb\n database = \"/q/v.fdb\" \n"
         "USER_NAME=Clerk\n",
         "/q/v.fdb", "Clerk", "", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = writeIni(c.ini);
        const ConnectionParams params = data::loadConnectionParams(path);
        QString database = c.database;
        // The temporary folder differs on each run, so the expected path is completed here:
        // "@/db/Velmar.fdb" becomes that folder followed by /db/Velmar.fdb. Values without "@"
        // pass through unchanged.
        database.replace(QLatin1Char('@'), QFileInfo(path).absolutePath());
        EXPECT_EQ(params.database, database);
        EXPECT_EQ(params.userName, c.user);
        EXPECT_EQ(params.password, c.password);
        EXPECT_EQ(params.dialect, c.dialect);
        EXPECT_EQ(params.isEmbedded(), c.embedded);
    }
}

TEST_F(ConnectionConfigTest, LockTimeoutIsTheEntrysOrAFewSeconds)
{
    EXPECT_EQ(data::loadConnectionParams(writeIni("[Velmar]\nDatabase=/x.fdb\n")).lockTimeoutSeconds, 5);
    EXPECT_EQ(data::loadConnectionParams(writeIni("[Velmar]\nDatabase=/x.fdb\nLockTimeout=2\n")).lockTimeoutSeconds, 2);
    EXPECT_EQ(data::loadConnectionParams(writeIni("[Velmar]\nDatabase=/x.fdb\nlocktimeout=30\n")).lockTimeoutSeconds,
              30);
}

TEST_F(ConnectionConfigTest, EachReadSeesTheFileAsItIsNow)
{
    // The entry is read at each connect; an edit of the same length a moment later must not be missed.
    const QString path = writeIni("[Velmar]\nDatabase=/data/one.fdb\n");
    EXPECT_EQ(data::loadConnectionParams(path).database, QStringLiteral("/data/one.fdb"));
    // Only "one" changes to "two", so the size stays the same and the modification time may too. A
    // reader that cached by those would still answer /data/one.fdb.
    writeIni("[Velmar]\nDatabase=/data/two.fdb\n");
    EXPECT_EQ(data::loadConnectionParams(path).database, QStringLiteral("/data/two.fdb"));
}

TEST_F(ConnectionConfigTest, EnvironmentOverridesTheFilesCredentials)
{
    const QString path = writeIni("[Velmar]\nDatabase=dbhost:/data/velmar.fdb\nUser_Name=clerk\nPassword=fromfile\n");
    qputenv("ISC_USER", "manager");
    qputenv("ISC_PASSWORD", "fromenv");
    const ConnectionParams params = data::loadConnectionParams(path);
    EXPECT_EQ(params.userName, QStringLiteral("manager"));
    EXPECT_EQ(params.password, QStringLiteral("fromenv"));
    // The override is limited to the credentials; the database still comes from the file.
    EXPECT_EQ(params.database, QStringLiteral("dbhost:/data/velmar.fdb"));
}

TEST_F(ConnectionConfigTest, BrokenEntriesNameTheFileAndNeverThePassword)
{
    struct Case {
        const char* label;
        std::optional<QByteArray> ini;   // none: no file at all
        const char* fault;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "not found"},
        {"no entry", "[Other]\nDatabase=/x.fdb\nPassword=Hidden-99\n", "Velmar"},
        {"no database", "[Velmar]\nUser_Name=clerk\nPassword=Hidden-99\n", "Database"},
        {"bad dialect", "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99\nSQLDialect=three\n", "three"},
        // One second could not be told from a conflict with a change committed meanwhile (see ConnectionParams).
        {"lock timeout too short", "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99\nLockTimeout=1\n", "LockTimeout '1'"},
        {"lock timeout not a number", "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99\nLockTimeout=soon\n", "soon"},
        {"lock timeout past an hour", "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99\nLockTimeout=3601\n", "3601"},
        {"user name longer than the engine takes",
         "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99\nUser_Name=" + QByteArray(350 * 1024, 'u') + "\n",
         "User_Name is too long"},
        {"password longer than the engine takes",
         "[Velmar]\nDatabase=/x.fdb\nPassword=Hidden-99" + QByteArray(300, 'p') + "\n", "Password is too long"},
        {"database path longer than the engine takes",
         "[Velmar]\nDatabase=/" + QByteArray(2000, 'd') + "\nPassword=Hidden-99\n", "Database is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = m_dir.filePath(QStringLiteral("dbxconnections.ini"));
        QFile::remove(path);
        if (c.ini)
            writeIni(*c.ini);
        try {
            data::loadConnectionParams(path);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.fault))) << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("Hidden-99"))) << e.what();
        }
    }
}

TEST(FirebirdEnvironment, PrivateEngineRootIsUsedOnlyWhenTheInstallationHasOne)
{
    SavedVariable root("FIREBIRD");
    SavedVariable lock("FIREBIRD_LOCK");
    QTemporaryDir install;

    // No engine root of its own: the system's engine stays in charge.
    data::prepareFirebirdEnvironment(install.path());
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));

    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("firebird")));
    QFile conf(install.filePath(QStringLiteral("firebird/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("ServerMode = SuperClassic\n");
    conf.close();

    for (int call = 0; call < 2; ++call) {   // a second call changes nothing
        // The second pass starts with FIREBIRD already set by the first and the lock folder
        // already there, and has to end in the same state.
        data::prepareFirebirdEnvironment(install.path());
        EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), install.filePath(QStringLiteral("firebird")));
        EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), install.filePath(QStringLiteral("fblock")));
        // The test does not create this folder, so finding it shows that the call did.
        EXPECT_TRUE(QFileInfo(install.filePath(QStringLiteral("fblock"))).isDir());
    }
}

TEST(FirebirdEnvironment, RootChosenByTheCallerIsKept)
{
    SavedVariable root("FIREBIRD");
    SavedVariable lock("FIREBIRD_LOCK");
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("firebird")));
    QFile conf(install.filePath(QStringLiteral("firebird/firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.close();

    // The installation has its own firebird.conf here, just as in the test above, so this variable
    // is the only thing that can keep the function from choosing the private root.
    qputenv("FIREBIRD", "/opt/engine");
    data::prepareFirebirdEnvironment(install.path());
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), QStringLiteral("/opt/engine"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
    // Leaving the variables alone is not enough: the call must not create the lock folder either.
    EXPECT_FALSE(QFileInfo::exists(install.filePath(QStringLiteral("fblock"))));
}

TEST(HostProgramFolder, IsTheFolderOfTheRunningExecutable)
{
    // The test program itself stands in for the host: its folder holds its own executable.
    const QString folder = data::hostProgramFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(folder));
    // The file name is fixed, so this holds only while the test program is called
    // data_datapacket_test or stands beside a file of that name.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("data_datapacket_test"))).isFile());
}

TEST_F(ConnectionConfigTest, PasswordInAFileOthersCanReadIsNotUsed)
{
    const QByteArray ini = "[Velmar]\nDatabase=dbhost:/data/velmar.fdb\nUser_Name=clerk\nPassword=Hidden-99\n";
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // One extra read bit at a time, so that group access and access by others are each shown to be
    // enough on their own.
    for (QFileDevice::Permissions readable : {owner | QFileDevice::ReadGroup, owner | QFileDevice::ReadOther}) {
        const QString path = writeIni(ini, readable);
        const ConnectionParams params = data::loadConnectionParams(path);
        // Loading still succeeds: only the password is dropped, the user name arrives, and the
        // warning carries the path and the remedy.
        EXPECT_EQ(params.password, QString());
        EXPECT_EQ(params.userName, QStringLiteral("clerk"));
        EXPECT_TRUE(params.warning.contains(path)) << params.warning.toStdString();
        EXPECT_TRUE(params.warning.contains(QStringLiteral("chmod 600"))) << params.warning.toStdString();
        EXPECT_FALSE(params.warning.contains(QStringLiteral("Hidden-99")));
    }
    // No password in the file, or one kept private: nothing to say.
    EXPECT_EQ(data::loadConnectionParams(writeIni("[Velmar]\nDatabase=/x.fdb\n", owner | QFileDevice::ReadOther)).warning,
              QString());
    // The same text under owner-only permissions yields its password, so it was the mode and not
    // the content that decided above.
    EXPECT_EQ(data::loadConnectionParams(writeIni(ini, owner)).password, QStringLiteral("Hidden-99"));
    // A password from the environment does not come from the file at all.
    qputenv("ISC_PASSWORD", "fromenv");
    // The file has the very mode that caused the warning before; with the password taken from the
    // environment there is nothing to warn about.
    const ConnectionParams fromEnv = data::loadConnectionParams(writeIni(ini, owner | QFileDevice::ReadOther));
    EXPECT_EQ(fromEnv.password, QStringLiteral("fromenv"));
    EXPECT_EQ(fromEnv.warning, QString());
}
