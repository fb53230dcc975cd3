// The handheld-terminal import: library call, then one line per record of temppdt.dat.
#include "bill/outside/TerminalImport.h"

#include "bill/outside/OutsideTexts.h"
#include "data/DataPacket.h"
#include "data/Dataset.h"
#include "platform/Library.h"

#include <QFileInfo>
#include <QVariant>

#include <optional>

namespace bill::outside {

EDLLLoadError::EDLLLoadError() : data::Error(QString::fromUtf8(orvane::platform::LibraryLoadError().what())) {}

void runTerminalLibrary(const QString& installationFolder)
{
    std::optional<orvane::platform::LoadedLibrary> library;
    try {
        library.emplace(installationFolder, kTerminalLibrary);
    } catch (const orvane::platform::LibraryLoadError&) {
        throw EDLLLoadError();
    }
    // The library goes when this scope ends, whatever the call did.
    if (const auto showDialog = library->procedure(kTerminalExport))
        showDialog();
}

bool importTerminalFile(const QString& path, data::Dataset& records, data::Dataset& lines,
                        const TerminalProgress& progress)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    if (file.size() > kMaxTerminalFileBytes) {
        const auto megabytes = [](qint64 size) { return QString::number(double(size) / (1024 * 1024), 'f', 1); };
        throw data::Error(kTerminalFileTooLarge.arg(megabytes(file.size()), QString::number(kMaxTerminalFileBytes / (1024 * 1024))));
    }
    data::loadFromFile(records, path);
    const data::Field& code = records.fieldByName(kColumnCode);
    const data::Field& quantity = records.fieldByName(kColumnQuantity);
    const data::Field& unit = records.fieldByName(kColumnUnit);
    const qsizetype total = records.recordCount();
    qsizetype done = 0;
    for (records.first(); !records.eof(); records.next(), ++done) {
        if (progress && !progress(done, total))
            return true;
        // Carried as the file stores them: a text stays text, a number a number, an empty value is assigned empty.
        const QVariant recordCode = code.value();
        const QVariant recordQuantity = quantity.value();
        const QVariant recordUnit = unit.value();
        lines.append();
        lines.fieldByName(kColumnCode).setValue(recordCode);
        // The quantity first: the amount follows it, then the unit recomputes the price for itself.
        lines.fieldByName(kColumnQuantity).setValue(recordQuantity);
        // A record without a unit counts in the unit its code gave the line, as a typed code does. Assigned empty,
        // the unit would match none of the product's names: the line would keep the pack price of the unit it
        // had, and its base quantity would not follow the quantity.
        if (!recordUnit.toString().isEmpty())
            lines.fieldByName(kColumnUnit).setValue(recordUnit);
        lines.post();
    }
    if (progress)
        progress(done, total);
    return true;
}

} // namespace bill::outside
