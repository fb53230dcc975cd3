// Rows of a search dialog's list: a select on the reading connection with its values bound as parameters.
#pragma once

#include "data/SqlProvider.h"

namespace search {

// The dialogs' statements carry the user's search text, which travels as a parameter (setParams before the
// dataset opens). The lists are only read.
class SearchProvider : public data::SqlProvider {
public:
    explicit SearchProvider(data::Connection& connection);
    void apply(const QList<data::RowChange>& changes) override;
};

} // namespace search
