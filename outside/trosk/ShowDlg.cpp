// Trosk.dll's one export: the handheld-terminal dialog, writing temppdt.dat into the host program folder.
#include "outside/trosk/TroskDialog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

// Called by the bill window with no arguments; returns when the dialog closes. Nothing may escape a C entry, and
// without a running widget application there is no dialog to show.
extern "C" __attribute__((visibility("default"))) void ShowDlg()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    try {
        // The toolkit's own texts (the file dialog of "瀏覽") in Traditional Chinese, whatever the caller installed;
        // the translator goes with this call, before the library is unloaded.
        QTranslator toolkit;
        if (toolkit.load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&toolkit);
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        trosk::TroskDialog dialog(QCoreApplication::applicationDirPath(), owner);
        dialog.exec();
    } catch (const std::exception&) {
    }
}
