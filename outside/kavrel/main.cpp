// Kavrel.exe, the report program of the host installation:
//   Kavrel.exe FormOrvane BILL_NUMBER              a print preview of the delivery bill
//   Kavrel.exe FormOrvane BILL_NUMBER --pdf FILE   the same document written as a PDF file, without a window
// The bill is read through the installation's connection entry. Exit status: 0 done, 1 the bill could not be
// printed (unknown bill, database, file), 2 bad arguments or an unknown form name.
#include "outside/kavrel/report/BillPages.h"
#include "outside/kavrel/report/FrmKavrel.h"
#include "outside/kavrel/report/KavrelTexts.h"
#include "outside/kavrel/report/ReportBill.h"

#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/Errors.h"
#include "data/FirebirdEnv.h"
#include "platform/TerminationSignals.h"
#include "platform/TopWindows.h"
#include "platform/WindowsEnding.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

using namespace kavrel;

struct Arguments {
    QString form, billId, pdf;
    bool wantsPdf = false;
};

// Two positional arguments and the option --pdf FILE, anywhere. Nothing on failure.
std::optional<Arguments> parseArguments(const QStringList& args)
{
    Arguments result;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pdf")) {
            if (result.wantsPdf || i + 1 >= args.size() || args[i + 1].isEmpty())
                return std::nullopt;
            result.wantsPdf = true;
            result.pdf = args[++i];
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            positional << args[i];
        }
    }
    if (positional.isEmpty() || positional.size() > 2)
        return std::nullopt;
    result.form = positional[0];
    result.billId = positional.value(1);
    return result;
}

// The error on standard error, and in a message box when the clerk asked for a window.
int fail(int status, const QString& message, bool window)
{
    std::fprintf(stderr, "Kavrel.exe: %s\n", message.toLocal8Bit().constData());
    if (window)
        QMessageBox::critical(nullptr, texts::text(texts::kErrorCaption), message);
    return status;
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList raw = argumentsOf(argc, argv);
    const std::optional<Arguments> args = parseArguments(raw);
    // A batch call never waits for a clerk, not even to say that its arguments are wrong.
    const bool window = !raw.contains(QStringLiteral("--pdf"));
    // A PDF needs fonts but no display: batch runs work on a machine without one.
    if (!window)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installToolkitTranslation();
    // SIGTERM or SIGINT ends the program as closing its window does (the announcement goes with the window), with
    // its usual status. In place before the first database call.
    const orvane::platform::TerminationSignals termination(
        [](int) { orvane::platform::endAllWindows([] { QCoreApplication::exit(0); }); });

    if (!args)
        return fail(2, texts::text(texts::kUsage), window);
    if (args->form != QLatin1String(texts::kFormOrvane))
        return fail(2, texts::text(texts::kUnknownForm).arg(args->form), window);
    if (args->billId.isEmpty())
        return fail(1, texts::text(texts::kNoBillId), window);

    // A text that cannot be a bill number names no bill: the clerk gets the usual answer, not the database's.
    if (!isBillNumberForm(args->billId))
        return fail(1, texts::text(texts::kUnknownBill).arg(shownBillNumber(args->billId)), window);

    const QString folder = data::hostProgramFolder();
    std::optional<ReportBill> bill;
    try {
        data::Connection connection(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
        connection.setParamsSource([] { return data::loadConnectionParams(data::connectionFilePath()); });
        connection.open();
        bill = readReportBill(connection, args->billId);
        connection.close();
    } catch (const data::Error& e) {
        return fail(1, texts::text(texts::kDatabaseFailed).arg(e.message()), window);
    }
    if (!bill)
        return fail(1, texts::text(texts::kUnknownBill).arg(args->billId), window);

    BillPages pages(std::move(*bill),
                    ReportFormats::fromSalesParameters(QDir(folder).filePath(QStringLiteral("Tolmex.dat"))));
    if (!window) {
        if (!pages.writePdf(args->pdf))
            return fail(1, texts::text(texts::kPdfFailed).arg(args->pdf), false);
        return 0;
    }
    TFormKavrel form(std::move(pages), orvane::platform::runFolderFor(folder));
    form.show();
    return app.exec();
}
