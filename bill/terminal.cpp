// The bill window's handheld-terminal import: "盤點機讀取".
#include "bill/FrmOrvane.h"

#include "bill/BillWiring.h"
#include "bill/outside/OutsideTexts.h"
#include "bill/outside/TerminalImport.h"
#include "bill/Texts.h"
#include "data/Dataset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

namespace bill {

namespace {

// How often a running import redraws its progress (and hears the clerk's stop): often enough to look alive,
// seldom enough to cost nothing beside the lines' own rules.
constexpr qint64 kProgressEveryMs = 100;

// The header's controls and data-change handlers wait while the lines come in: every stored line changes the
// totals, and each change would redraw the header and look for the viewer's window (a scan of the run folder)
// only to publish the same customer again. They catch up once, at the end, also when a record is refused.
class HeaderHeld {
public:
    explicit HeaderHeld(data::Dataset& master) : m_master(master) { m_master.disableControls(); }
    ~HeaderHeld() { m_master.enableControls(); }
    HeaderHeld(const HeaderHeld&) = delete;
    HeaderHeld& operator=(const HeaderHeld&) = delete;

private:
    data::Dataset& m_master;
};

} // namespace

void TFormOrvane::bsSkinButton1Click()
{
    const QDir folder(hostFolder());
    outside::runTerminalLibrary(folder.path());

    // A long import shows how far it is and can be stopped between two records; the lines stored so far stay,
    // as after a refused record. Shown from the start, so a clerk never faces a window that does not answer.
    std::unique_ptr<QProgressDialog> shown;
    QElapsedTimer sinceShown;
    const auto progress = [&](qsizetype done, qsizetype total) {
        if (total < outside::kTerminalProgressFrom)
            return true;
        if (!shown) {
            shown = std::make_unique<QProgressDialog>(this);
            shown->setObjectName(QStringLiteral("ProgressTerminal"));
            shown->setWindowTitle(outside::kTerminalProgressCaption);
            auto* stop = new QPushButton(outside::kTerminalCancel, shown.get());
            stop->setObjectName(QStringLiteral("BtnStopImport"));
            shown->setCancelButton(stop);
            // Else the dialog puts the toolkit's "取消" back on it whenever the language is applied.
            shown->setCancelButtonText(outside::kTerminalCancel);
            shown->setWindowModality(Qt::WindowModal);
            shown->setAutoClose(false);
            shown->setAutoReset(false);
            shown->setMinimumDuration(0);
            shown->setRange(0, int(total));
            shown->setMinimumWidth(360);
        } else if (sinceShown.isValid() && sinceShown.elapsed() < kProgressEveryMs && done < total) {
            return true;
        }
        sinceShown.start();
        shown->setLabelText(outside::kTerminalProgress.arg(done).arg(total));
        // A window-modal dialog's setValue lets the events through: the clerk's stop arrives here.
        shown->setValue(int(done));
        return !shown->wasCanceled();
    };
    data::Dataset& lines = *wiring().CDS_SaleSub;
    const int before = lines.recordCount();
    {
        const HeaderHeld held(*wiring().CDS_SaleMaster);
        outside::importTerminalFile(folder.filePath(outside::kTerminalFile), *ClientDataSet1, lines, progress);
    }
    if (const int added = lines.recordCount() - before; added > 0)
        showStatusMessage(texts::kStatusTransferred.arg(added));
}

} // namespace bill
