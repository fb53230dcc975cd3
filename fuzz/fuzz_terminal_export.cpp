// A handheld terminal's export: any bytes end in records and bad lines, never in a crash; every record is one the
// bill can hold and becomes a temppdt.dat that reads back with the same rows.
#include "outside/trosk/TerminalRecords.h"

#include "data/DataPacket.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const trosk::TerminalRead read = trosk::readTerminalText(trosk::decodeTerminalText(bytes));
    for (const trosk::TerminalRecord& record : read.records)
        if (record.code.isEmpty() || record.line <= 0)
            std::abort();
    const data::DataPacket packet = trosk::terminalPacket(read.records);
    const data::DataPacket again =
        data::parseDataPacket(data::serializeDataPacket(packet), QStringLiteral("temppdt.dat"));
    if (again.rows.size() != read.records.size())
        std::abort();
    return 0;
}
