// Mendrin.exe, the sales-history viewer of the host installation. Started without arguments by the bill window's
// "歷史售價" (or by hand), it links to the bill window's live item and lists the sales history of the customer
// published there, until the bill window publishes "close". The history is read through the installation's
// connection entry.
#include "outside/mendrin/FrmMendrin.h"

#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/FirebirdEnv.h"
#include "platform/TerminationSignals.h"
#include "platform/TopWindows.h"
#include "platform/WindowsEnding.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mendrin::installToolkitTranslation();
    // SIGTERM or SIGINT ends the viewer as closing its window does, the connection closed and the announcement gone.
    // In place before the first database call.
    const orvane::platform::TerminationSignals termination(
        [](int) { orvane::platform::endAllWindows([] { QCoreApplication::exit(0); }); });
    const QString folder = data::hostProgramFolder();
    // Opened at the first read; a database that cannot be reached shows in the window and is tried again at
    // the next customer.
    data::Connection connection(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    connection.setParamsSource([] { return data::loadConnectionParams(data::connectionFilePath()); });

    mendrin::TFormMendrin window(connection, orvane::platform::runFolderFor(folder),
                                 mendrin::HistoryFormats::fromSalesParameters(QDir(folder).filePath(QStringLiteral("Tolmex.dat"))));
    window.placeOnScreen();
    window.show();
    window.linkToBillWindow();
    const int status = app.exec();
    connection.close();
    return status;
}
