// Trosk.dll's one export: the handheld-terminal dialog, writing temppdt.dat into the host program folder.
#include "outside/trosk/TroskDialog.h"

#include <QApplication>

#include <exception>

// Called by the bill window with no arguments; returns when the dialog closes. Nothing may escape a C entry, and
// without a running widget application there is no dialog to show.
extern "C" __attribute__((visibility("default"))) void ShowDlg()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    try {
        QWidget* owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        trosk::TroskDialog dialog(QCoreApplication::applicationDirPath(), owner);
        dialog.exec();
    } catch (const std::exception&) {
    }
}
