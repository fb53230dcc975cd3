// orvane-host: plays the host program. Loads libOrvane.so from its own folder and calls ShowForm, optionally
// under a driver script that works the window like a user.
#include "Script.h"
#include "ScriptDriver.h"

#include "platform/TerminationSignals.h"
#include "platform/WindowsEnding.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

#include <cstdio>
#include <cstdint>
#include <optional>

namespace {

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;     // a script step failed
constexpr int kExitUsage = 2;      // bad arguments, unreadable or malformed script, module or entry missing

using ShowFormEntry = int32_t (*)();

struct Options {
    QString scriptPath;
    int calls = 1;
};

void complain(const QString& text)
{
    std::fprintf(stderr, "orvane-host: %s\n", text.toLocal8Bit().constData());
}

std::optional<Options> parseOptions(const QStringList& args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--script") && i + 1 < args.size()) {
            options.scriptPath = args.at(++i);
        } else if (arg == QLatin1String("--calls") && i + 1 < args.size()) {
            bool ok = false;
            options.calls = args.at(++i).toInt(&ok);
            if (!ok || options.calls < 1)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The module lies in the host program folder: the folder of this executable, whatever the current directory.
QString modulePath()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath() + QStringLiteral("/libOrvane.so");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // SIGTERM or SIGINT ends the run as closing the window would: the windows are closed (a bill being entered is
    // dropped without a question, nothing is saved), ShowForm returns and no further call is made. In place before
    // the module makes its first database call.
    std::optional<host::ScriptDriver> driver;
    bool ending = false;
    const orvane::platform::TerminationSignals termination([&](int) {
        if (ending)
            return;
        ending = true;
        if (driver)
            driver->stop();
        else
            orvane::platform::endAllWindows({});
    });

    const std::optional<Options> options = parseOptions(QCoreApplication::arguments());
    if (!options) {
        std::fputs("usage: orvane-host [--script FILE] [--calls N]\n", stderr);
        return kExitUsage;
    }

    std::optional<host::Script> script;
    if (!options->scriptPath.isEmpty()) {
        QFile file(options->scriptPath);
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("cannot read %1: %2").arg(options->scriptPath, file.errorString()));
            return kExitUsage;
        }
        QString error;
        script = host::parseScript(file.readAll(), &error);
        if (!script) {
            complain(QStringLiteral("%1: %2").arg(options->scriptPath, error));
            return kExitUsage;
        }
    }

    const QString path = modulePath();
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        complain(QStringLiteral("cannot load %1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
        return kExitUsage;
    }
    auto showForm = reinterpret_cast<ShowFormEntry>(dlsym(module, "ShowForm"));
    if (!showForm) {
        complain(QStringLiteral("%1 has no entry ShowForm").arg(path));
        return kExitUsage;
    }

    if (script) {
        // A message box ignores keys for a moment after it opens, against keys typed ahead of it; a script's keys
        // come when the script says, so the driver turns that off unless the caller chose a length.
        if (!qEnvironmentVariableIsSet("ORVANE_BOX_KEY_GUARD_MS"))
            qputenv("ORVANE_BOX_KEY_GUARD_MS", "0");
        driver.emplace(std::move(*script));
        driver->start();
    }
    for (int i = 0; i < options->calls; ++i) {
        if (ending || (driver && driver->isStopping()))
            break;
        if (driver)
            driver->callStarted();
        const int32_t result = showForm();
        if (driver)
            driver->callReturned(result);
    }
    if (driver && !driver->isDone()) {
        driver->setNoMoreCalls();
        app.exec();
    }
    const bool passed = !driver || driver->hasPassed();
    driver.reset();
    // The module stays loaded until the process ends: Qt may still hold type and meta-object data of its own.
    return passed ? kExitPassed : kExitFailed;
}
