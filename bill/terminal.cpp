// The bill window's handheld-terminal import: "盤點機讀取".
#include "bill/FrmOrvane.h"

#include "bill/BillWiring.h"
#include "bill/outside/OutsideTexts.h"
#include "bill/outside/TerminalImport.h"
#include "bill/Texts.h"
#include "data/Dataset.h"

#include <QDir>

namespace bill {

void TFormOrvane::bsSkinButton1Click()
{
    const QDir folder(hostFolder());
    outside::runTerminalLibrary(folder.path());
    data::Dataset& lines = *wiring().CDS_SaleSub;
    const int before = lines.recordCount();
    outside::importTerminalFile(folder.filePath(outside::kTerminalFile), *ClientDataSet1, lines);
    if (const int added = lines.recordCount() - before; added > 0)
        showStatusMessage(texts::kStatusTransferred.arg(added));
}

} // namespace bill
