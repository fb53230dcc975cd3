// The baseline: the engine's C++ interface used directly, with positional parameters and no decoding of rows.
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <variant>
#include <vector>

namespace bench {

// A parameter value as a hand-written client would hold it: nothing (NULL), text or a number.
using RawValue = std::variant<std::monostate, std::string, double>;

Firebird::IMaster* rawMaster();

// One embedded attachment as SYSDBA with UTF8 as the connection character set.
class RawAttachment {
public:
    explicit RawAttachment(const std::string& path);
    ~RawAttachment();
    RawAttachment(const RawAttachment&) = delete;
    RawAttachment& operator=(const RawAttachment&) = delete;

    Firebird::IAttachment* handle() const { return m_attachment; }
    // Read committed, record version, wait; read-only or read-write.
    Firebird::ITransaction* begin(bool readOnly);
    static void commit(Firebird::ITransaction*& transaction);
    static void rollback(Firebird::ITransaction*& transaction);

private:
    Firebird::IAttachment* m_attachment = nullptr;
};

// A statement prepared once, its input message laid out from the server's own description.
class RawStatement {
public:
    RawStatement(RawAttachment& attachment, Firebird::ITransaction* transaction, const std::string& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    void set(unsigned index, const RawValue& value);
    void set(unsigned index, const std::string& text) { set(index, RawValue(text)); }

    // Opens the result and fetches every row into the output buffer; returns how many rows came.
    // Up to `limit` rows (0: all); each row is copied to `store` when one is given.
    long fetchAll(Firebird::ITransaction* transaction, long limit = 0,
                  std::vector<std::vector<unsigned char>>* store = nullptr);
    // Runs a statement without a result set (insert, update, delete, or a singleton with RETURNING).
    unsigned execute(Firebird::ITransaction* transaction);
    const unsigned char* output() const { return m_out.data(); }
    // The first output column read as an integer (counts, RETURNING of a counter).
    long long firstInteger() const;
    // The first column of every row of the result, as integers.
    std::vector<long long> firstIntegers(Firebird::ITransaction* transaction);

private:
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
};

} // namespace bench
