// A transaction for one scope: committed by commit(), rolled back however else the scope is left.
#include "Transaction.h"

#include "FbConnection.h"

namespace data {

Transaction::Transaction(Connection& connection, Start start) : m_connection(connection)
{
    Connection::Impl& c = implOf(connection);
    if (start == Start::New) {
        connection.startTransaction();
        m_owned = true;
        return;
    }
    // Any connection applies changes this way, the reading one included: the role check of startTransaction is
    // for the window's explicit transactions only.
    if (c.explicitTransaction)
        return;
    Connection::Impl::OnLoss onLoss = Connection::Impl::OnLoss::RunAgain;
    c.survivingLoss(onLoss, [&c] { c.explicitTransaction = c.begin(Connection::Impl::TransactionKind::ReadWrite); });
    m_owned = true;
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
        // Nobody is left to tell; the engine drops the work of a transaction that never commits.
    }
}

void Transaction::commit()
{
    if (!m_owned)
        return;
    m_owned = false;
    m_connection.commit();
}

void Transaction::rollback()
{
    if (!m_owned)
        return;
    m_owned = false;
    m_connection.rollback();
}

} // namespace data
