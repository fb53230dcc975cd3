// Tolmex.ini and Search.ini: whatever they hold, reading gives settings (defaults where a value is unusable).
#include "FuzzFiles.h"

#include "bill/rules/SettingsReader.h"
#include "search/RememberedChoices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)bill::readHostSettings(fuzz::writeInput("Tolmex.ini", data, size));
    const QString search = fuzz::writeInput("Search.ini", data, size);
    (void)search::RememberedChoices::read(search, search::kBillSection);
    (void)search::RememberedChoices::read(search, search::kProductSection);
    return 0;
}
