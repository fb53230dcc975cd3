// Window announcements across processes and detached program starts with argument vectors.
#include "platform/Programs.h"
#include "platform/TopWindows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

using namespace orvane::platform;

namespace {

// Checks window announcements within this process and from a separate peer process, and starts
// that same peer through startProgram to see which arguments arrive. The peer prints "ready" once
// its announcement is in place, and the tests wait with blocking QProcess calls or by polling for
// a file. A look-up also deletes stale announcements, so the order of look-ups and folder listings
// within a test is part of what it proves.
const QString kPeer = QStringLiteral(PLATFORM_PEER_PATH);

// Lists files of any name, so an empty result also rules out a leftover ".window-new" file.
QStringList announcementFiles(const QString& runFolder)
{
    return QDir(runFolder).entryList(QDir::Files | QDir::Hidden);
}

// A peer process that announces a window until it is ended.
class AnnouncingPeer {
public:
    // Blocks until the peer has printed its verdict. A peer that fails to start, stays silent or
    // prints "failed" leaves m_ready false; fatal GoogleTest assertions cannot be used in a
    // constructor, so the test asserts isReady itself.
    AnnouncingPeer(const QString& runFolder, const QString& className, const QString& title)
    {
        m_process.start(kPeer, {QStringLiteral("announce"), runFolder, className, title});
        m_process.waitForReadyRead(30000);
        m_ready = m_process.readLine().trimmed() == "ready";
    }
    ~AnnouncingPeer()
    {
        // Has no effect on a peer that closeWindow or crash has already ended.
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isReady() const { return m_ready; }
    void closeWindow()
    {
        // The peer sits in fgetc on its standard input; end of file lets it return from main
        // normally, so its announcement's destructor removes the file.
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    void crash()
    {
        // The kernel drops the lock with the process's last descriptor; waiting for the end makes
        // sure that has happened before the test looks.
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

TEST(RunFolder, IsCreatedOwnerOnlyInsideTheInstallation)
{
    QTemporaryDir installation(QDir::tempPath() + QStringLiteral("/with blank XXXXXX"));
    const QString run = runFolderFor(installation.path());
    EXPECT_EQ(QFileInfo(run).absolutePath(), QFileInfo(installation.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(run).isDir());
    // For a folder owned by the current user Qt reports the owner bits a second time as user bits,
    // so mode 0700 appears as six flags. A bit for group or others would break the equality.
    EXPECT_EQ(QFile::permissions(run),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(runFolderFor(installation.path()), run);   // an existing folder is reused
}

TEST(TopWindows, AnnouncementIsFoundByClassOrTitleWhileItLives)
{
    QTemporaryDir installation;
    const QString run = runFolderFor(installation.path());
    // Two empty names match any announcement, so false means there is none at all.
    EXPECT_FALSE(topLevelWindowExists(run, {}, {}));
    {
        // The look-ups below run in the process that holds the lock. That works because flock
        // belongs to the open file, not to the process: inspect opens the file anew and is refused
        // like a stranger.
        WindowAnnouncement window(run, QStringLiteral("TFormKavrel"), QStringLiteral("銷售配送單 200503290001"));
        ASSERT_TRUE(window.isAnnounced());
        struct Case {
            const char* className;
            const char* title;
            bool found;
        };
        const Case cases[] = {
            {"TFormKavrel", "", true},
            {"", "銷售配送單 200503290001", true},
            {"TFormKavrel", "銷售配送單 200503290001", true},
            {"", "", true},
            {"TFormMendrin", "", false},
            {"", "TFormKavrel", false},                            // a class is not a title
            {"TFormKavrel", "銷售配送單", false},                   // whole title only
            {"tformkavrel", "", false},                            // case-sensitive
        };
        for (const Case& c : cases) {
            EXPECT_EQ(topLevelWindowExists(run, QString::fromUtf8(c.className), QString::fromUtf8(c.title)), c.found)
                << c.className << " / " << c.title;
        }
    }
    EXPECT_FALSE(topLevelWindowExists(run, QStringLiteral("TFormKavrel"), {}));
    EXPECT_TRUE(announcementFiles(run).isEmpty());
}

TEST(TopWindows, AnotherProcessesWindowIsFoundUntilItClosesOrTheProcessDies)
{
    QTemporaryDir installation;
    const QString run = runFolderFor(installation.path());
    {
        AnnouncingPeer peer(run, QString(), QStringLiteral("TFormKavrel"));
        ASSERT_TRUE(peer.isReady());
        EXPECT_TRUE(topLevelWindowExists(run, {}, QStringLiteral("TFormKavrel")));
        peer.closeWindow();
        EXPECT_FALSE(topLevelWindowExists(run, {}, QStringLiteral("TFormKavrel")));
    }
    {
        AnnouncingPeer peer(run, QString(), QStringLiteral("TFormKavrel"));
        ASSERT_TRUE(peer.isReady());
        peer.crash();   // no destructor runs: the file stays behind, unlocked
        // Must be counted before the look-up: the next line finds the lock free, deletes the file
        // and reports no window, which leaves the folder empty for the last check.
        EXPECT_EQ(announcementFiles(run).size(), 1);
        EXPECT_FALSE(topLevelWindowExists(run, {}, QStringLiteral("TFormKavrel")));
        EXPECT_TRUE(announcementFiles(run).isEmpty());
    }
}

TEST(TopWindows, TwoOwnersOfTheSameTitleAreIndependent)
{
    QTemporaryDir installation;
    const QString run = runFolderFor(installation.path());
    // An announcement cannot be copied, so it is built inside the optional, whose reset then ends
    // it before the second one.
    std::optional<WindowAnnouncement> first(std::in_place, run, QStringLiteral("TFormKavrel"), QString());
    WindowAnnouncement second(run, QStringLiteral("TFormKavrel"), QString());
    first.reset();
    // Both files carry the same process id but their own UUID, so ending the first removes its
    // file alone.
    EXPECT_TRUE(topLevelWindowExists(run, QStringLiteral("TFormKavrel"), {}));
}

TEST(TopWindows, AnUnwritableRunFolderLeavesTheWindowUnannounced)
{
    QTemporaryDir installation;
    // The folder is deliberately not made with runFolderFor: opening the pending file fails there
    // and the descriptor stays at -1. The look-up then lists no entries and answers false.
    WindowAnnouncement window(installation.filePath(QStringLiteral("missing")), QStringLiteral("TFormKavrel"), {});
    EXPECT_FALSE(window.isAnnounced());
    EXPECT_FALSE(topLevelWindowExists(installation.filePath(QStringLiteral("missing")), {}, {}));
}

namespace {

// The arguments the peer received, once it has written them.
std::optional<QStringList> receivedArguments(const QString& outFile)
{
    QElapsedTimer waited;
    waited.start();
    // A detached program leaves no process object to wait on, so the appearance of its output file
    // is the signal. If it does not appear within 30 seconds, the open below fails and the result
    // is empty.
    while (!QFile::exists(outFile) && waited.elapsed() < 30000)
        QThread::msleep(20);
    QThread::msleep(50);   // the peer writes the whole array in one call; let it close the file
    QFile in(outFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList args;
    for (const auto& value : QJsonDocument::fromJson(in.readAll()).array())
        args.append(value.toString());
    return args;
}

} // namespace

TEST(Programs, ArgumentsArriveAsGivenFromAFolderWithBlanks)
{
    QTemporaryDir installation(QDir::tempPath() + QStringLiteral("/host folder XXXXXX"));
    const QString program = installation.filePath(QStringLiteral("Kavrel.exe"));
    // QFile::copy carries the permissions over, and startProgram insists on the execute bit.
    ASSERT_TRUE(QFile::copy(kPeer, program));
    const QString out = installation.filePath(QStringLiteral("received args.json"));
    const QStringList args{QStringLiteral("args"), out, QStringLiteral("FormOrvane"), QStringLiteral("200503290001"),
                           QStringLiteral("a b"), QStringLiteral("\"quoted\""), QStringLiteral("; touch pwned"),
                           QStringLiteral("$(id)"), QString()};
    QString error;
    ASSERT_TRUE(startProgram(program, args, &error)) << error.toStdString();
    const auto received = receivedArguments(out);
    ASSERT_TRUE(received.has_value());
    // The first two arguments are the mode and the output file, which the peer leaves out of its
    // report, so seven values remain. The last is an empty string, which must not be dropped.
    EXPECT_EQ(*received, args.mid(2));
    // The relative path means the working directory, which the started program inherits, so a
    // shell acting on "; touch pwned" would have left the file here.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST(Programs, AMissingOrNonExecutableProgramIsReported)
{
    QTemporaryDir installation;
    QFile plain(installation.filePath(QStringLiteral("Kavrel.exe")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();
    // The three cases are a missing file, a file without the execute bit, and a bare name that a
    // PATH search would find but startProgram takes as relative to the working directory.
    for (const QString& program : {installation.filePath(QStringLiteral("missing.exe")), plain.fileName(),
                                   QStringLiteral("sh")}) {
        QString error;
        EXPECT_FALSE(startProgram(program, {}, &error)) << program.toStdString();
        EXPECT_TRUE(error.contains(program)) << error.toStdString();
        // The error pointer is optional, so the failing path must also work without one.
        EXPECT_FALSE(startProgram(program, {}, nullptr));
    }
}
