// Stands in for Kavrel.exe in the print tests.
//   Kavrel.exe ARG...   (as the bill window starts it) appends its arguments, as one JSON array, to
//                       report-calls.jsonl beside itself
//   Kavrel.exe --hold   announces the report window, prints "ready" and keeps it until standard input closes
#include "platform/TopWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--hold")}) {
        orvane::platform::WindowAnnouncement window(orvane::platform::runFolderFor(folder), QStringLiteral("TFormKavrel"),
                                                    QStringLiteral("TFormKavrel"));
        std::puts(window.isAnnounced() ? "ready" : "failed");
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    QFile calls(QDir(folder).filePath(QStringLiteral("report-calls.jsonl")));
    if (!calls.open(QIODevice::WriteOnly | QIODevice::Append))
        return 1;
    calls.write(QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}
