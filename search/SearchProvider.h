// Rows of a search dialog's list: a select on the reading connection with its values bound as parameters.
#pragma once

#include "data/Provider.h"

#include <QHash>
#include <QVariant>

namespace data {
class Connection;
}

namespace search {

// The cached-dataset layer's own provider takes a bare command text; the dialogs' statements carry the user's
// search text, which must travel as a parameter, so the values are set here before the dataset opens.
class SearchProvider : public data::Provider {
public:
    explicit SearchProvider(data::Connection& connection);
    void setParams(const QHash<QString, QVariant>& params) { m_params = params; }
    const QHash<QString, QVariant>& params() const { return m_params; }
    std::unique_ptr<data::RowCursor> open(const QString& commandText) override;
    // The lists of the dialogs are only read.
    void apply(const QList<data::RowChange>& changes) override;

private:
    data::Connection& m_connection;
    QHash<QString, QVariant> m_params;
};

} // namespace search
