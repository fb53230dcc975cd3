// Starting a program detached with an argument vector (QProcess, no shell).
#include "platform/Programs.h"

#include <QFileInfo>
#include <QProcess>

namespace orvane::platform {

bool startProgram(const QString& program, const QStringList& arguments, QString* error)
{
    // QProcess would search PATH for a bare name; the callers always mean a file of the installation.
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        if (error)
            *error = QStringLiteral("%1: no such program").arg(program);
        return false;
    }
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    // The caller's standard output may be a protocol (the scripted host's step reports): the program gets none.
    // Its diagnostics still go to the caller's standard error.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}

} // namespace orvane::platform
