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

// Announces itself under its title "TFormKavrel" while it is shown, so the bill window does not start a second
// report program meanwhile.
class TFormKavrel : public QDialog {
    Q_OBJECT
public:
    TFormKavrel(BillPages pages, QString runFolder, QWidget* parent = nullptr);
    ~TFormKavrel() override;

    QLabel* LabelBill;
    QPrintPreviewWidget* PrintPreview;

public slots:
    void ActionPrintExecute();
    void ActionSavePdfExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    BillPages m_pages;
    QString m_runFolder;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<orvane::platform::WindowAnnouncement> m_announcement;
};

} // namespace kavrel
