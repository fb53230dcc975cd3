// Runs orvane-host with a script in a host folder and collects its step reports; shared by every scripted-driver test.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace hosttest {

struct HostRun {
    int exitCode = -1;
    QList<QJsonObject> steps;     // one per stdout line
    QByteArray rawOutput;
    QByteArray errors;            // stderr
};

// Runs <folder>/orvane-host --script <lines> from another working directory, so that nothing is found by accident
// in the current directory.
// The platform may carry options (a screen layout: "offscreen:configfile=FILE").
inline HostRun runHost(const QString& folder, const QStringList& scriptLines, const QStringList& extraArgs = {},
                       const QString& platform = QStringLiteral("offscreen"))
{
    HostRun run;
    QTemporaryDir elsewhere;
    const QString scriptPath = elsewhere.filePath(QStringLiteral("script.jsonl"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly))
        return run;
    script.write(scriptLines.join(QLatin1Char('\n')).toUtf8());
    script.close();

    QProcess process;
    process.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(folder + QStringLiteral("/orvane-host"), QStringList{QStringLiteral("--script"), scriptPath} + extraArgs);
    // A host that hangs is ended, so that the run reads as failed rather than as the exit code of a live process.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.rawOutput = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    for (const QByteArray& line : run.rawOutput.split('\n')) {
        if (!line.trimmed().isEmpty())
            run.steps.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

// Everything the host said, for a failed assertion's message.
inline std::string outputOf(const HostRun& run)
{
    return run.rawOutput.toStdString() + run.errors.toStdString();
}

// True when every key of expected has the same value in actual.
inline bool contains(const QJsonObject& actual, const QJsonObject& expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (actual.value(it.key()) != it.value())
            return false;
    }
    return true;
}

inline bool copyExecutable(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::permissions(from) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}

// The steps that did not pass, one report line each, as the driver wrote them; when the host failed without such
// a step, everything it said. Empty when the run passed.
inline QString failedSteps(const HostRun& run)
{
    QString report;
    for (const QJsonObject& step : run.steps) {
        if (step.value(QLatin1String("ok")) != QJsonValue(true))
            report += QString::fromUtf8(QJsonDocument(step).toJson(QJsonDocument::Compact)) + u'\n';
    }
    if (run.exitCode != 0 && report.isEmpty())
        report = QString::fromStdString(outputOf(run));
    return report;
}

// The rows of every dump step, in the order of the steps.
inline QList<QJsonArray> dumpedRows(const HostRun& run)
{
    QList<QJsonArray> dumps;
    for (const QJsonObject& step : run.steps) {
        if (step.contains(QLatin1String("dump")))
            dumps << step.value(QLatin1String("dump")).toObject().value(QLatin1String("rows")).toArray();
    }
    return dumps;
}

} // namespace hosttest
