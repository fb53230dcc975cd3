// A transaction for one scope: committed by commit(), rolled back however else the scope is left.
#pragma once

namespace data {

class Connection;

class Transaction {
public:
    enum class Start {
        New,          // the connection's explicit transaction (a writing connection; DbError if one is active)
        UnlessOpen,   // joins the explicit transaction already open (its owner ends it), else starts one of its own
    };

    explicit Transaction(Connection& connection, Start start = Start::New);
    // Rolls back unless committed or rolled back already; never throws, so the failure that left the scope is
    // the one reported.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commit or roll back the transaction this guard started; nothing for one it joined. DbError when the commit
    // fails (the work is rolled back then).
    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_owned = false;
};

} // namespace data
