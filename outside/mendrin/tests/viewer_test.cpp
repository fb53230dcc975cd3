// The viewer's window linked to a live item of this process: it lists the customer of each publication and closes
// on "close"; it links by the clipboard's "Link" and waits for a bill window that is not there yet.
#include "outside/mendrin/FrmMendrin.h"
#include "outside/mendrin/tests/HistoryFixture.h"

#include "data/Connection.h"
#include "platform/Clipboard.h"
#include "platform/TopWindows.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace mendrin;
using orvane::platform::LinkName;
using orvane::platform::LiveLinkServer;

namespace {

// Runs the bill window's side and the viewer in one process and one thread: a LiveLinkServer
// publishes texts on this item, and a real TFormMendrin links to it and reads the test database.
// Nothing arrives until events are processed, so the tests publish, call waitUntil for the
// expected state and then look at the labels and the grid. The fixture supplies the database, the
// connection and a run folder of its own, which server and viewer must share.
const QString kItem = QStringLiteral("DdeServerSaleItem1");

// Tests the condition before processing events, so a state already reached returns at once. Gives
// up after 30 seconds, which leaves room for many of the viewer's one-second attempts to link.
bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // The link's texts and the viewer's timers are handled in here; without it the condition
        // would never change.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Returns the text as displayed, already formatted, not the number behind it.
QString shownCell(const TFormMendrin& window, int row, int column)
{
    const QAbstractItemModel* model = window.GridHistory->model();
    return model->index(row, column).data().toString();
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.execute(QString::fromUtf8(mendrintest::kFixture));
        connection.setParamsSource([this] { return database.params(); });
        // The viewer prefers a link on the clipboard to the default names, so one left from before
        // would change what it links to.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { connection.close(); }

    // Shows first and links second, as the program does. The formats are the built-in ones, which
    // the expected cell texts depend on.
    std::unique_ptr<TFormMendrin> openViewer()
    {
        auto window = std::make_unique<TFormMendrin>(connection, run, HistoryFormats{});
        window->show();
        window->linkToBillWindow();
        return window;
    }

    testsupport::TestDatabase database;
    data::Connection connection{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    QTemporaryDir installation;
    // Must stay below installation, since its initial value is made from that path.
    QString run = orvane::platform::runFolderFor(installation.path());
};

} // namespace

TEST_F(ViewerTest, FollowsEveryPublicationAndClosesOnClose)
{
    const LinkName names = defaultLink();
    LiveLinkServer server(run, names.service, names.topic);
    // Set before the viewer exists, so it reaches the viewer as the text found on linking.
    server.setItemText(kItem, QStringLiteral("C002"));
    auto window = openViewer();
    // No waiting here: the first attempt is made inside openViewer() and must succeed when the
    // server is already there.
    ASSERT_TRUE(window->isLinked());
    EXPECT_TRUE(orvane::platform::topLevelWindowExists(run, QStringLiteral("TFormMendrin"), {}));

    // The customer published before the viewer linked is shown at once.
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C002"); }));
    EXPECT_EQ(window->LabelCustomer->text(), QStringLiteral("客戶：C002 信義百貨"));
    ASSERT_EQ(window->GridHistory->model()->rowCount(), 1);

    server.setItemText(kItem, QStringLiteral("C001"));
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C001"); }));
    EXPECT_EQ(window->LabelCustomer->text(), QStringLiteral("客戶：C001 大安商行"));
    ASSERT_EQ(window->GridHistory->model()->rowCount(), 3);
    // Quantity 3 shows without decimals under #,#0.##, while price and amount keep two under
    // #,#0.00: 3 at 20.00 is 60.00.
    const QStringList first{QStringLiteral("2025/06/03"), QStringLiteral("202506030001"), QStringLiteral("A0002"),
                            QStringLiteral("綠茶"), QStringLiteral("3"), QStringLiteral("瓶"), QStringLiteral("20.00"),
                            QStringLiteral("60.00")};
    for (int column = 0; column < first.size(); ++column)
        EXPECT_EQ(shownCell(*window, 0, column), first[column]) << column;
    EXPECT_EQ(shownCell(*window, 2, 4), QStringLiteral("1.5"));
    EXPECT_EQ(shownCell(*window, 2, 7), QStringLiteral("53.25"));
    EXPECT_EQ(window->GridHistory->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("金額"));

    // A burst of publications ends on the last one.
    for (const char* code : {"C002", "C404", "", "C009"})
        server.setItemText(kItem, QString::fromLatin1(code));
    // Only the last code is waited for; whether those between were read is left open.
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C009"); }));
    // C009 has no bills, so the three rows of C001 must be gone.
    EXPECT_EQ(window->GridHistory->model()->rowCount(), 0);
    server.setItemText(kItem, QStringLiteral("C404"));
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C404"); }));
    EXPECT_EQ(window->LabelCustomer->text(), QStringLiteral("客戶：C404（無此客戶）"));
    server.setItemText(kItem, QString());
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId.isEmpty(); }));
    EXPECT_EQ(window->LabelCustomer->text(), QStringLiteral("客戶：（未指定）"));

    server.setItemText(kItem, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    // The window object still exists, so closing alone must have withdrawn the announcement.
    EXPECT_FALSE(orvane::platform::topLevelWindowExists(run, QStringLiteral("TFormMendrin"), {}));
}

TEST_F(ViewerTest, LinksByTheClipboardsLinkAndWaitsForABillWindow)
{
    // Only the service differs from the default names, so finding it in the status later shows
    // that the clipboard's link was used.
    const LinkName other{QStringLiteral("Tolmex"), QStringLiteral("DdeServerSale"), kItem};
    orvane::platform::putTextAndLink(QStringLiteral("C001"), other);
    auto window = openViewer();
    EXPECT_FALSE(window->isLinked());
    EXPECT_TRUE(window->LabelStatus->text().contains(QStringLiteral("等待")));

    // The bill window the clipboard names comes later: the viewer links once it is there.
    auto server = std::make_unique<LiveLinkServer>(run, other.service, other.topic);
    // The viewer's timer cannot run before the next waitUntil, so the text is in place when it
    // links.
    server->setItemText(kItem, QStringLiteral("C001"));
    ASSERT_TRUE(waitUntil([&] { return window->isLinked(); }));
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C001"); }));
    EXPECT_TRUE(window->LabelStatus->text().contains(QStringLiteral("Tolmex")));

    // A bill window that closes without "close" leaves the viewer showing what it had, waiting for the next.
    server.reset();
    ASSERT_TRUE(waitUntil([&] { return !window->isLinked(); }));
    EXPECT_TRUE(window->isVisible());
    // Losing the link must not clear the history already read.
    EXPECT_EQ(window->shown().custId, QStringLiteral("C001"));
    server = std::make_unique<LiveLinkServer>(run, other.service, other.topic);
    server->setItemText(kItem, QStringLiteral("C002"));
    ASSERT_TRUE(waitUntil([&] { return window->shown().custId == QLatin1String("C002"); }));

    // "close" found on linking is an old publication, not one for this viewer.
    server.reset();
    // The reset above comes first: assignment alone would build the new server while the old one
    // still held the same names.
    server = std::make_unique<LiveLinkServer>(run, other.service, other.topic);
    server->setItemText(kItem, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return window->isLinked(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
}

TEST(ViewerGeometry, WhollyOnScreenAtTheRightEdgeAndOnASmallScreenHalfOfIt)
{
    const QSize frame(8, 32);
    struct Case {
        QRect available;
        QRect expected;   // frame included
    };
    const Case cases[] = {
        // Room enough: the window's own size, at the top right.
        {{0, 0, 1920, 1080}, {1092, 0, 828, 512}},
        // 1024 × 768: the right half, half the height.
        {{0, 0, 1024, 768}, {512, 0, 512, 384}},
        // A panel at the top and one at the left: inside what is left.
        {{40, 24, 984, 744}, {532, 24, 492, 372}},
        // Smaller still: no less than a readable minimum.
        {{0, 0, 800, 600}, {380, 0, 420, 300}},
        // Smaller than that minimum: the whole screen, never past it.
        {{0, 0, 400, 280}, {0, 0, 400, 280}},
        // A second screen to the right of the first.
        {{1920, 0, 1280, 1024}, {2372, 0, 828, 512}},
    };
    for (const Case& c : cases) {
        const QRect placed = viewerGeometry(c.available, frame);
        EXPECT_EQ(placed, c.expected) << c.available.x() << "," << c.available.y() << " " << c.available.width()
                                      << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(placed));
    }
}

TEST(ViewerTranslation, TheToolkitsOwnTextsAreChinese)
{
    ASSERT_TRUE(installToolkitTranslation());
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

int main(int argc, char** argv)
{
    // Widgets and the clipboard need a running QApplication, so the tests have their own main and
    // create it before any test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
