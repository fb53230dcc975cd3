// The report program's window: a print preview of one delivery bill, with printing and saving as PDF.
#pragma once

#include "outside/kavrel/report/BillPages.h"

#include "platform/TopWindows.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace kavrel {

// The toolkit's own dialogs (print, save as PDF, message box buttons) in Traditional Chinese, for the rest of the
// program's run. False when the translations are not installed.
bool installToolkitTranslation();

// The folder the save-as-PDF dialog opens in: the user's documents folder (made when missing), else the home folder.
QString pdfFolder();

// Announces itself under its title "TFormKavrel" while it is shown, so the bill window does not start a second
// report program meanwhile.
class TFormKavrel : public QDialog {
    Q_OBJECT
public:
    TFormKavrel(BillPages pages, QString runFolder, QWidget* parent = nullptr);
    ~TFormKavrel() override;

    QLabel* LabelBill;
    QLabel* LabelPage;   // the page shown, the pages and the zoom
    QPrintPreviewWidget* PrintPreview;

public slots:
    void ActionPrintExecute();
    void ActionSavePdfExecute();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPageAndZoom();

    BillPages m_pages;
    QString m_runFolder;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<orvane::platform::WindowAnnouncement> m_announcement;
};

} // namespace kavrel
