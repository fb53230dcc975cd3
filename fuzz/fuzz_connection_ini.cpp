// The connection entry (dbxconnections.ini): any file ends in an entry or in FileError naming the file.
#include "FuzzFiles.h"

#include "data/ConnectionConfig.h"
#include "data/Errors.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeInput("dbxconnections.ini", data, size);
    try {
        const data::ConnectionParams params = data::loadConnectionParams(path);
        if (params.database.isEmpty())
            std::abort();   // an entry without a database is refused, never handed on
    } catch (const data::FileError& e) {
        if (!e.message().startsWith(path))
            std::abort();
    }
    return 0;
}
