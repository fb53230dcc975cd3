// A second process for the platform tests. Modes:
//   announce RUNFOLDER CLASS TITLE  announce a window, print "ready" and wait until standard input closes
//   args OUTFILE [ARG...]            write the arguments received, as a JSON array, to OUTFILE
#include "platform/TopWindows.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("announce")) {
        orvane::platform::WindowAnnouncement window(args[2], args[3], args[4]);
        std::puts(window.isAnnounced() ? "ready" : "failed");
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("args")) {
        QFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(QJsonArray::fromStringList(args.mid(3))).toJson());
        return 0;
    }
    return 2;
}
