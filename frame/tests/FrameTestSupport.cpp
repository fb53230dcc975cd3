// Helpers of the frame tests: a messages seam that records instead of asking, and small in-memory datasets.
#include "FrameTestSupport.h"

namespace frametest {
namespace {

class MemoryCursor : public data::RowCursor {
public:
    MemoryCursor(QList<data::FieldDef> columns, QList<QVector<QVariant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    QList<data::FieldDef> columns() const override { return m_columns; }
    std::optional<QVector<QVariant>> fetch() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return m_rows.at(m_next++);
    }

private:
    QList<data::FieldDef> m_columns;
    QList<QVector<QVariant>> m_rows;
    int m_next = 0;
};

} // namespace

std::unique_ptr<data::RowCursor> MemoryProvider::open(const QString&)
{
    return std::make_unique<MemoryCursor>(m_columns, m_rows);
}

} // namespace frametest
