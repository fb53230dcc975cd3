// A stand-in for the sales-history viewer in the bill window's script tests, laid out as Mendrin.exe: it announces
// a window of class TFormMendrin, links to the bill window's live item under the default names, and writes what it
// hears to viewer-probe.log beside itself: "started", then "I:<text>" for the text found on linking and
// "U:<text>" for every publication. It ends on a published "close", when the bill window goes, or when none
// comes within a while.
#include "platform/LiveLink.h"
#include "platform/TopWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

constexpr int kRetryMs = 50;
constexpr int kGiveUpMs = 60000;

void logLine(const QString& path, const QString& line)
{
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString log = QDir(folder).filePath(QStringLiteral("viewer-probe.log"));
    const QString run = orvane::platform::runFolderFor(folder);
    orvane::platform::WindowAnnouncement window(run, QStringLiteral("TFormMendrin"), QStringLiteral("probe"));
    logLine(log, QStringLiteral("started"));

    orvane::platform::LiveLinkClient client(run);
    QObject::connect(&client, &orvane::platform::LiveLinkClient::textReceived, &app,
                     [&](const QString& text, bool initial) {
                         logLine(log, (initial ? QStringLiteral("I:") : QStringLiteral("U:")) + text);
                         if (!initial && text == QLatin1String("close"))
                             app.quit();
                     });
    QObject::connect(&client, &orvane::platform::LiveLinkClient::unlinked, &app, [&] { app.quit(); });

    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, &app, [&] {
        if (client.link({QStringLiteral("orvane-host"), QStringLiteral("DdeServerSale"), QStringLiteral("DdeServerSaleItem1")}))
            retry.stop();
    });
    retry.start(kRetryMs);
    QTimer::singleShot(kGiveUpMs, &app, [&] {
        if (!client.isLinked())
            app.quit();
    });
    return app.exec();
}
