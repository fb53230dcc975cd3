// The live item link, the clipboard's text and "Link" formats, and loading a library of the installation.
#include "platform/Clipboard.h"
#include "platform/Library.h"
#include "platform/LiveLink.h"
#include "platform/TopWindows.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <functional>
#include <memory>

using namespace orvane::platform;

namespace {

// Exercises the live item link, the clipboard formats and the library loader with real sockets, a
// real clipboard and real shared objects, all inside one process. Server and clients live on the
// same thread, so an exchange that is still under way moves on when waitUntil turns the event
// loop; the tests wait for a link count or a number of heard texts before they compare. A Listener
// records what its client signals, and the fixture supplies the run folder that server and client
// must share to meet. main has to create the application object before the tests run, because
// clipboard and event loop depend on it.
const QString kService = QStringLiteral("orvane-host");
const QString kTopic = QStringLiteral("DdeServerSale");
const QString kItem = QStringLiteral("DdeServerSaleItem1");

// Lets the event loop run until the condition holds (or a generous limit passes, when the test then fails).
bool waitUntil(const std::function<bool()>& condition)
{
    // The limit is 30 seconds. The condition is tested before the deadline on each pass, so a
    // condition that comes true during the last turn of the loop still counts as met.
    const QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What one client heard, in order: "I:<text>" for the text as the link was made, "U:<text>" for publications.
struct Listener {
    // The signals are connected here, before a test can call link, so the initial text that comes
    // with the link is recorded too. The lambdas keep this; a Listener cannot be copied or moved
    // because its QObject member cannot, so the pointer stays good.
    explicit Listener(const QString& runFolder) : client(runFolder)
    {
        QObject::connect(&client, &LiveLinkClient::textReceived, [this](const QString& text, bool initial) {
            heard.append((initial ? QStringLiteral("I:") : QStringLiteral("U:")) + text);
        });
        QObject::connect(&client, &LiveLinkClient::unlinked, [this] { gone = true; });
    }
    LiveLinkClient client;
    QStringList heard;
    bool gone = false;
};

// GoogleTest builds a new fixture object for each test, so the tests can reuse the same service
// and topic names without meeting a socket from another test's folder.
class LiveLinkTest : public ::testing::Test {
protected:
    QTemporaryDir installation;
    // Must stay below installation: members are initialised in declaration order, and this
    // initialiser reads the temporary folder's path.
    QString run = runFolderFor(installation.path());
};

} // namespace

TEST_F(LiveLinkTest, EveryLinkedClientHearsEveryPublicationInOrder)
{
    LiveLinkServer server(run, kService, kTopic);
    ASSERT_TRUE(server.isListening());
    // Set before anyone links, which makes C001 the initial text "I:C001" rather than a
    // publication.
    server.setItemText(kItem, QStringLiteral("C001"));

    Listener first(run), second(run), other(run);
    ASSERT_TRUE(first.client.link({kService, kTopic, kItem}));
    // DDE names are not case-sensitive.
    ASSERT_TRUE(second.client.link({QStringLiteral("ORVANE-HOST"), QStringLiteral("ddeserversale"),
                                    QStringLiteral("ddeserversaleitem1")}));
    ASSERT_TRUE(other.client.link({kService, kTopic, QStringLiteral("OtherItem")}));
    // The publications below go to clients linked at that moment, so the test first waits until
    // the server counts both spellings as links to one item and the third client under its own.
    ASSERT_TRUE(waitUntil([&] { return server.linkCount(kItem) == 2 && server.linkCount(QStringLiteral("OtherItem")) == 1; }));

    // The repeated C002 and the empty text must arrive as events of their own: one initial text
    // plus four publications gives the five entries awaited below.
    for (const char* text : {"C002", "C002", "", "close"})
        server.setItemText(kItem, QString::fromLatin1(text));
    const QStringList expected{QStringLiteral("I:C001"), QStringLiteral("U:C002"), QStringLiteral("U:C002"),
                               QStringLiteral("U:"), QStringLiteral("U:close")};
    ASSERT_TRUE(waitUntil([&] { return first.heard.size() == 5 && second.heard.size() == 5; }));
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(second.heard, expected);
    EXPECT_EQ(first.client.text(), QStringLiteral("close"));
    // An item that was never given a text starts out as the empty string, and nothing published
    // for the first item may show up here.
    EXPECT_EQ(other.heard, QStringList{QStringLiteral("I:")});
    EXPECT_EQ(server.itemText(QStringLiteral("DDESERVERSALEITEM1")), QStringLiteral("close"));
}

TEST_F(LiveLinkTest, ALinkNeedsALiveServerAndEndsWithIt)
{
    Listener listener(run);
    EXPECT_FALSE(listener.client.link({kService, kTopic, kItem}));
    EXPECT_FALSE(listener.client.isLinked());
    EXPECT_FALSE(listener.client.link({QString(), kTopic, kItem}));

    // Held by pointer so that the test can destroy the server halfway through while the listener
    // lives on.
    auto server = std::make_unique<LiveLinkServer>(run, kService, kTopic);
    // A refused link must leave no trace: the list compared at the end holds just the initial text
    // and the one publication, and the same client links successfully on the next line.
    EXPECT_FALSE(listener.client.link({QStringLiteral("Kavrel"), kTopic, kItem}));   // another service
    ASSERT_TRUE(listener.client.link({kService, kTopic, kItem}));
    ASSERT_TRUE(waitUntil([&] { return server->linkCount(kItem) == 1; }));
    // The last publication reaches the client even when the server goes right after it.
    server->setItemText(kItem, QStringLiteral("close"));
    // No turn of the event loop lies between the publication and this destruction, so the text has
    // to survive the server's teardown to reach the client.
    server.reset();
    ASSERT_TRUE(waitUntil([&] { return listener.gone; }));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(listener.heard, (QStringList{QStringLiteral("I:"), QStringLiteral("U:close")}));
    EXPECT_FALSE(listener.client.isLinked());
}

TEST_F(LiveLinkTest, ALiveServerKeepsItsNamesAndAStaleSocketIsTakenOver)
{
    {
        LiveLinkServer first(run, kService, kTopic);
        ASSERT_TRUE(first.isListening());
        // Differs from the first server in letter case alone, so it claims the same conversation
        // and must be refused; the server with another topic further down must not be.
        LiveLinkServer second(run, QStringLiteral("Orvane-Host"), kTopic);
        EXPECT_FALSE(second.isListening());
        second.setItemText(kItem, QStringLiteral("kept"));   // not heard, but kept
        EXPECT_EQ(second.itemText(kItem), QStringLiteral("kept"));
        LiveLinkServer otherTopic(run, kService, QStringLiteral("OtherTopic"));
        EXPECT_TRUE(otherTopic.isListening());
    }
    // A socket file whose server died without closing it.
    const QString path = linkSocketPath(run, kService, kTopic);
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zero-filling matters because the memcpy below copies the path without its terminator;
        // the NUL after it comes from here.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        // bind fails on a path that already exists, so success also shows that the servers of the
        // block above left no socket file behind.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Closing a bound descriptor does not unlink its file, so the path now exists with nobody
    // listening on it, which is the state a killed server leaves.
    ASSERT_TRUE(QFileInfo::exists(path));
    LiveLinkServer server(run, kService, kTopic);
    EXPECT_TRUE(server.isListening());
    Listener listener(run);
    EXPECT_TRUE(listener.client.link({kService, kTopic, kItem}));
}

TEST_F(LiveLinkTest, TheSocketStaysInsideTheOwnersFolder)
{
    for (const QString& service : {kService, QStringLiteral("../../escape"), QStringLiteral("a/b"), QStringLiteral("名稱")}) {
        const QString path = linkSocketPath(run, service, kTopic);
        // absolutePath is the parent folder. A slash or ".." that got through from the service
        // name would change it, so equality means the name was reduced to a single file name.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(run).absoluteFilePath()) << path.toStdString();
    }
    {
        LiveLinkServer server(run, kService, kTopic);
        ASSERT_TRUE(server.isListening());
        const QFileInfo socket(linkSocketPath(run, kService, kTopic));
        EXPECT_EQ(socket.ownerId(), ::geteuid());
        // Masks the read and write bits of group and others; execute bits are not looked at.
        EXPECT_EQ(socket.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                          | QFileDevice::WriteGroup), QFileDevice::Permissions());
    }

    // A run folder too deep for a socket path: the user's own runtime folder, kept apart per installation.
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Null when the variable is unset but merely empty when it is set to nothing, which is how the
    // end of the test knows whether to unset it or put it back.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // 120 characters in one folder name already exceed the 108 bytes a Linux socket address has
    // for its path. runFolderFor creates the missing parent as well as "run".
    const QString deep = runFolderFor(installation.filePath(QString(120, QLatin1Char('d'))));
    const QString deepPath = linkSocketPath(deep, kService, kTopic);
    EXPECT_EQ(QFileInfo(deepPath).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
    // Both installations fall back to the same runtime folder with equal service and topic, so the
    // file name itself has to tell a 121-character folder from a 120-character one.
    EXPECT_NE(linkSocketPath(runFolderFor(installation.filePath(QString(121, QLatin1Char('d')))), kService, kTopic), deepPath);
    {
        LiveLinkServer server(deep, kService, kTopic);
        EXPECT_TRUE(server.isListening());
        Listener listener(deep);
        EXPECT_TRUE(listener.client.link({kService, kTopic, kItem}));
    }
    // A runtime folder that others can open is not used.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    // Execute permission for others is the one thing changed since the path above was accepted, so
    // that bit alone must rule the folder out.
    EXPECT_NE(QFileInfo(linkSocketPath(deep, kService, kTopic)).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

TEST_F(LiveLinkTest, APeerSpeakingSomethingElseIsDroppedWithoutHarmToOthers)
{
    LiveLinkServer server(run, kService, kTopic);
    Listener listener(run);
    ASSERT_TRUE(listener.client.link({kService, kTopic, kItem}));

    QLocalSocket rogue;
    rogue.connectToServer(linkSocketPath(run, kService, kTopic));
    // The kernel completes a local connection in the listen queue, so this succeeds although the
    // server on this same thread has not yet had a turn.
    ASSERT_TRUE(rogue.waitForConnected(5000));
    QByteArray huge(4, Qt::Uninitialized);
    // Fills all four bytes with 7f ff ff ff. Nothing follows them, so the server has to hang up on
    // these alone.
    qToBigEndian(quint32(0x7fffffff), huge.data());
    rogue.write(huge);
    rogue.flush();
    // The test does not close this socket itself, so the unconnected state can come only from the
    // server's side.
    ASSERT_TRUE(waitUntil([&] { return rogue.state() == QLocalSocket::UnconnectedState; }));

    server.setItemText(kItem, QStringLiteral("C003"));
    ASSERT_TRUE(waitUntil([&] { return listener.heard.size() == 2; }));
    EXPECT_EQ(listener.heard.last(), QStringLiteral("U:C003"));
}

// A raw connection to the server, speaking frames by hand.
struct RawPeer {
    explicit RawPeer(const QString& run)
    {
        socket.connectToServer(linkSocketPath(run, kService, kTopic));
        connected = socket.waitForConnected(5000);
    }
    void send(const QByteArray& payload, qsizetype cut = -1)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(quint32(payload.size()), bytes.data());
        bytes += payload;
        socket.write(cut < 0 ? bytes : bytes.left(cut));
        socket.flush();
    }
    bool dropped() const { return socket.state() == QLocalSocket::UnconnectedState; }
    QLocalSocket socket;
    bool connected = false;
};

TEST_F(LiveLinkTest, ConnectionsPastTheBoundAreRefusedAndHalfFramesHoldNoSlotForLong)
{
    LiveLinkServer server(run, kService, kTopic);
    // Sixteen connections, each with half of a link frame sent and never finished.
    std::vector<std::unique_ptr<RawPeer>> halves;
    for (int i = 0; i < 16; ++i) {
        halves.push_back(std::make_unique<RawPeer>(run));
        ASSERT_TRUE(halves.back()->connected);
        halves.back()->send(kItem.toUtf8(), 9);
    }
    QCoreApplication::processEvents();
    // One more is refused at once ...
    RawPeer extra(run);
    ASSERT_TRUE(waitUntil([&] { return extra.dropped(); }));
    // ... and the half-sent ones are dropped in time, so the viewer gets in again.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(halves.begin(), halves.end(), [](const auto& p) { return p->dropped(); });
    }));
    Listener viewer(run);
    ASSERT_TRUE(viewer.client.link({kService, kTopic, kItem}));
    ASSERT_TRUE(waitUntil([&] { return server.linkCount(kItem) == 1; }));
}

TEST_F(LiveLinkTest, APeerIsDroppedForTooLongANameTooManyItemsOrNotReading)
{
    LiveLinkServer server(run, kService, kTopic);
    Listener viewer(run);
    ASSERT_TRUE(viewer.client.link({kService, kTopic, kItem}));
    ASSERT_TRUE(waitUntil([&] { return server.linkCount(kItem) == 1; }));

    // A name longer than DDE's 255: the client refuses it, and the server drops a peer that sends one anyway.
    Listener longName(run);
    EXPECT_FALSE(longName.client.link({kService, kTopic, QString(256, u'x')}));
    EXPECT_TRUE(longName.client.link({kService, kTopic, QString(255, u'x')}));
    RawPeer tooLong(run);
    tooLong.send(QByteArray(60 * 1024, 'n'));
    ASSERT_TRUE(waitUntil([&] { return tooLong.dropped(); }));

    // Eight items a peer may link; the ninth drops it.
    RawPeer many(run);
    for (int i = 0; i < 8; ++i)
        many.send(QByteArrayLiteral("item") + QByteArray::number(i));
    ASSERT_TRUE(waitUntil([&] { return server.linkCount(QStringLiteral("item7")) == 1; }));
    // Linking one of them again is no new item.
    many.send(QByteArrayLiteral("ITEM0"));
    many.send(QByteArrayLiteral("item8"));
    ASSERT_TRUE(waitUntil([&] { return many.dropped(); }));
    EXPECT_EQ(server.linkCount(QStringLiteral("item0")), 0);

    // A peer that reads nothing of what is published to it is dropped before it costs a megabyte.
    RawPeer deaf(run);
    deaf.socket.setReadBufferSize(1);
    deaf.send(kItem.toUtf8());
    ASSERT_TRUE(waitUntil([&] { return server.linkCount(kItem) == 2; }));
    const QString line(60 * 1024, u'C');
    for (int i = 0; i < 100 && server.linkCount(kItem) == 2; ++i) {
        server.setItemText(kItem, line);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(server.linkCount(kItem), 1);
    // The viewer heard every publication all along.
    server.setItemText(kItem, QStringLiteral("C009"));
    ASSERT_TRUE(waitUntil([&] { return !viewer.heard.isEmpty() && viewer.heard.last() == QStringLiteral("U:C009"); }));
    EXPECT_FALSE(viewer.gone);
}

TEST(Clipboard, LinkFormatIsThreeNamesEachFollowedByANul)
{
    const LinkName link{kService, kTopic, kItem};
    const QByteArray bytes = linkFormatBytes(link);
    // The lengths are 11 + 1, 13 + 1 and 18 + 1, together 45. The explicit size keeps the embedded
    // NULs and leaves out the one the compiler adds after the literal.
    EXPECT_EQ(bytes, QByteArray("orvane-host\0DdeServerSale\0DdeServerSaleItem1\0", 45));
    EXPECT_EQ(parseLinkFormat(bytes), link);

    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {QByteArray("a\0b\0c\0", 6), true},
        {QByteArray("a\0b\0c", 5), false},          // the last name without its NUL
        {QByteArray("a\0b\0", 4), false},           // two names
        {QByteArray("a\0b\0c\0d\0", 8), false},     // four names
        {QByteArray("a\0\0c\0", 5), false},         // an empty name
        {QByteArray(), false},
    };
    // Printed as hex because the embedded NULs would cut a plain string short.
    for (const Case& c : cases)
        EXPECT_EQ(parseLinkFormat(c.bytes).has_value(), c.valid) << c.bytes.toHex().constData();
}

TEST(Clipboard, TextAndLinkReplaceTheClipboardTogether)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something copied before"));
    EXPECT_FALSE(linkOnClipboard().has_value());

    putTextAndLink(QStringLiteral("C002"), {kService, kTopic, kItem});
    // The clipboard owns this object and may discard it when its content changes, so the checks
    // after the second put ask the clipboard again.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("C002"));
    EXPECT_EQ(data->data(kLinkFormat), linkFormatBytes({kService, kTopic, kItem}));
    EXPECT_EQ(linkOnClipboard(), (LinkName{kService, kTopic, kItem}));

    putTextAndLink(QString(), {kService, kTopic, kItem});   // an empty customer code is published too
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_TRUE(linkOnClipboard().has_value());
}

namespace {

const QString kProbeLibrary = QStringLiteral(PLATFORM_PROBE_LIBRARY);
const QString kProbeWithoutExport = QStringLiteral(PLATFORM_PROBE_NO_EXPORT);

bool isLoaded(const QString& path)
{
    // RTLD_NOLOAD yields a handle only for a library that is already loaded, but that handle
    // counts as a reference: without the dlclose the probe would keep the library loaded and spoil
    // the later check for unloading.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

} // namespace

TEST(Library, TheInstallationsCopyIsLoadedCalledAndUnloaded)
{
    QTemporaryDir installation;
    const QString installed = installation.filePath(QStringLiteral("Probe.dll"));
    ASSERT_TRUE(QFile::copy(kProbeLibrary, installed));
    const QString mark = installation.filePath(QStringLiteral("called"));
    // Has to be set before show() is called, since the check after the call looks for a file at
    // this path.
    qputenv("PLATFORM_PROBE_MARK", QFile::encodeName(mark));
    {
        LoadedLibrary library(installation.path(), QStringLiteral("Probe.dll"));
        EXPECT_EQ(library.path(), QFileInfo(installed).absoluteFilePath());
        EXPECT_TRUE(isLoaded(installed));
        LoadedLibrary::Procedure show = library.procedure("ShowDlg");
        ASSERT_NE(show, nullptr);
        show();
        EXPECT_TRUE(QFileInfo::exists(mark));
        EXPECT_EQ(library.procedure("NoSuchExport"), nullptr);
    }
    // Leaving the block destroyed the LoadedLibrary, which must have given up the last reference.
    EXPECT_FALSE(isLoaded(installed));
    qunsetenv("PLATFORM_PROBE_MARK");
}

TEST(Library, AMissingOrUnloadableLibraryRaisesUnableToLoadDll)
{
    QTemporaryDir installation;
    QFile notALibrary(installation.filePath(QStringLiteral("Broken.dll")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();
    // Gives the last name in the list a real target: for a folder /tmp/x it reads ../x/Probe.dll
    // and leads to this copy, so a refusal must come from the name and not from a missing file.
    ASSERT_TRUE(QFile::copy(kProbeLibrary, installation.filePath(QStringLiteral("Probe.dll"))));
    for (const QString& name : {QStringLiteral("Trosk.dll"), QStringLiteral("Broken.dll"), QString(),
                                // a name with a folder in it, even one that leads to a real library
                                QStringLiteral("../") + QFileInfo(installation.path()).fileName() + QStringLiteral("/Probe.dll")}) {
        try {
            LoadedLibrary library(installation.path(), name);
            // Records the failure without leaving the loop, so the remaining names are still
            // tried.
            ADD_FAILURE() << "loaded " << name.toStdString();
        } catch (const LibraryLoadError& e) {
            EXPECT_STREQ(e.what(), "Unable to Load DLL");
        }
    }
}

TEST(Library, ALibraryWithoutTheExportOffersNone)
{
    QTemporaryDir installation;
    ASSERT_TRUE(QFile::copy(kProbeWithoutExport, installation.filePath(QStringLiteral("Probe.dll"))));
    // Construction must succeed here: a missing export shows as a null procedure, not as a load
    // error.
    LoadedLibrary library(installation.path(), QStringLiteral("Probe.dll"));
    EXPECT_EQ(library.procedure("ShowDlg"), nullptr);
}

int main(int argc, char** argv)
{
    // Qt reads this while the application object is constructed, so it must come first; it lets
    // the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
