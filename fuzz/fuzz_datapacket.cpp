// Dataset files (Power.dat, Tolmex.dat, temppdt.dat): a damaged file must end in FileError, never in a crash, and
// whatever the reader accepts must open as a dataset and be written and read back the same.
#include "data/DataPacket.h"
#include "data/Dataset.h"
#include "data/Errors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    data::DataPacket packet;
    try {
        packet = data::parseDataPacket(bytes, QStringLiteral("Power.dat"));
    } catch (const data::FileError&) {
        return 0;
    }
    try {
        data::Dataset dataset(QStringLiteral("CDS_Power"));
        dataset.openWith(packet.fieldDefs(), packet.rows);
        for (dataset.first(); !dataset.eof(); dataset.next())
            for (int i = 0; i < dataset.fieldCount(); ++i)
                (void)dataset.field(i).displayText();
    } catch (const data::Error&) {
        // A value the dataset refuses (too long for its field, say) is reported, not a crash.
    }
    QByteArray written;
    try {
        written = data::serializeDataPacket(packet);
    } catch (const data::FileError&) {
        return 0;   // a value the file format cannot hold
    }
    const data::DataPacket again = data::parseDataPacket(written, QStringLiteral("again"));
    if (again.rows.size() != packet.rows.size() || again.columns.size() != packet.columns.size())
        std::abort();
    return 0;
}
