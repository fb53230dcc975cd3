// The bill window's handheld-terminal import: "盤點機讀取".
#include "bill/FrmOrvane.h"

#include "bill/BillWiring.h"
#include "bill/outside/OutsideTexts.h"
#include "bill/outside/TerminalImport.h"

#include <QDir>

namespace bill {

void TFormOrvane::bsSkinButton1Click()
{
    const QDir folder(hostFolder());
    // The library runs to its return before the file is read from the same folder; an exception
    // from it skips the import.
    outside::runTerminalLibrary(folder.path());
    outside::importTerminalFile(folder.filePath(outside::kTerminalFile), *ClientDataSet1, *wiring().CDS_SaleSub);
}

} // namespace bill
