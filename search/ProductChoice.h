// Which code of a product the multi-record dialog collects, and the jump box's prefix search.
#pragma once

#include <QString>

namespace data {
class Dataset;
}

namespace search {

// The column collected for a code type: 0 and 3 PROD_ID, 1 PROD_ID2, 2 PROD_BARCODE (others: PROD_ID).
QString codeColumnFor(int codeType);

// The code of the given type in the dataset's current row; empty when the list is empty or lacks the column.
QString currentCode(const data::Dataset& list, int codeType);

// Moves the cursor to the first row whose column begins with the prefix, ignoring case, fetching further packets
// while none of the rows fetched so far matches. Returns false, leaving the cursor, when no row matches.
bool locatePrefix(data::Dataset& list, const QString& column, const QString& prefix);

} // namespace search
