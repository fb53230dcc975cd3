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
    if (!prefix.isEmpty() && list.windowKey().compare(column, Qt::CaseInsensitive) == 0) {
        // A list read by this column: the first code >= the text by an index look-up, instead of reading every
        // row before it. The codes sort by their bytes, so the text is looked up in capitals and in small letters
        // as well, and the first code in the list's order that begins with it is taken.
        QString found;
        QStringList froms{prefix.toUpper(), prefix, prefix.toLower()};
        froms.removeDuplicates();
        for (const QString& from : froms) {
            const QString code = list.keyAtLeast(from).toString();
            if (code.startsWith(prefix, Qt::CaseInsensitive) && (found.isEmpty() || code < found))
                found = code;
        }
        return !found.isEmpty() && list.locate(field->name(), found);
    }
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
