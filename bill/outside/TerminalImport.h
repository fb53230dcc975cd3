// The handheld-terminal import: the terminal library fetches the records into temppdt.dat, and each record becomes
// a bill line, assigned column by column as a typed line is, so that every line passes the same rules.
#pragma once

#include "data/Errors.h"

#include <QString>

#include <functional>

namespace data {
class Dataset;
}

namespace bill::outside {

// The terminal library cannot be loaded: "Unable to Load DLL", shown as the platform's error.
class EDLLLoadError : public data::Error {
public:
    EDLLLoadError();
};

// Loads Trosk.dll (installation folder first), calls its ShowDlg when it has one and unloads it again, also when
// the call fails. Throws EDLLLoadError when the library cannot be loaded.
void runTerminalLibrary(const QString& installationFolder);

// Told the records done and the records of the file before each record and once at the end; false stops the
// import before the next record (the lines stored so far stay, as after a refusal).
using TerminalProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Loads the file into records (ClientDataSet1) and turns every record, in file order, into a stored line of lines
// (CDS_SaleSub): append, TEMPPRODID, V_QTY, V_UNIT (unless the record has none), post. Returns false, doing
// nothing, when the file does not exist. A file larger than kMaxTerminalFileBytes throws data::Error
// (kTerminalFileTooLarge) before anything is read. A refusal (shown by the rule that refused) ends the import at
// its record with data::Abort, leaving that line open; a missing column throws data::DatasetError at the first
// record, before any line is added.
bool importTerminalFile(const QString& path, data::Dataset& records, data::Dataset& lines,
                        const TerminalProgress& progress = {});

} // namespace bill::outside
