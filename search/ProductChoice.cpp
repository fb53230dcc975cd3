// Which code of a product the multi-record dialog collects, and the jump box's prefix search.
#include "search/ProductChoice.h"

#include "data/Dataset.h"

namespace search {

QString codeColumnFor(int codeType)
{
    switch (codeType) {
    case 1: return QStringLiteral("PROD_ID2");
    case 2: return QStringLiteral("PROD_BARCODE");
    default: return QStringLiteral("PROD_ID");
    }
}

QString currentCode(const data::Dataset& list, int codeType)
{
    if (!list.isActive() || list.isEmpty())
        return {};
    const data::Field* field = list.findField(codeColumnFor(codeType));
    return field ? field->asString() : QString();
}

bool locatePrefix(data::Dataset& list, const QString& column, const QString& prefix)
{
    if (!list.isActive())
        return false;
    const data::Field* field = list.findField(column);
    if (!field)
        return false;
    for (int row = 0;; ++row) {
        if (row >= list.recordCount()) {
            if (!list.canFetchMore())
                return false;
            list.fetchMore();
            if (row >= list.recordCount())
                return false;
        }
        if (list.valueAt(row, field->index()).toString().startsWith(prefix, Qt::CaseInsensitive)) {
            list.setRecNo(row + 1);
            return true;
        }
    }
}

} // namespace search
