// Statement text with ":NAME" parameters turned into the positional '?' markers the engine prepares.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace data {

struct FbSqlText {
    QByteArray sql;           // UTF-8 text with '?' in place of every ":NAME"
    QStringList paramNames;   // upper-case name of each '?' in order; a name may repeat
};

// String literals, quoted identifiers and comments are copied untouched. In an EXECUTE BLOCK only the header
// (before its AS) is scanned, because ":NAME" in the body names the block's own variables.
FbSqlText parseNamedParameters(const QString& text);

} // namespace data
