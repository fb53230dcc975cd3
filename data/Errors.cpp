// Classification of database errors by the codes the engine reports.
#include "Errors.h"

#include <ibase.h>

namespace data {

namespace {
constexpr int kSqlCodeDeadlock = -913;      // update conflict and deadlock
constexpr int kSqlCodeDuplicateKey = -803;  // unique index or constraint
} // namespace

bool DbError::isUpdateConflict() const
{
    // Under read committed + wait the engine reports a concurrent update as a "deadlock" whose next code is
    // update_conflict; both come with SQLCODE -913 and both are cured by running the transaction again.
    if (m_lockTimeout)
        return false;
    return m_sqlCode == kSqlCodeDeadlock || m_gdsCode == isc_update_conflict || m_gdsCode == isc_deadlock;
}

bool DbError::isUniqueViolation() const
{
    return m_sqlCode == kSqlCodeDuplicateKey || m_gdsCode == isc_unique_key_violation || m_gdsCode == isc_no_dup;
}

} // namespace data
