// The baseline client: direct calls on the engine's interface, the least a program can do per statement.
#include "RawClient.h"

#include <ibase.h>

#include <cstring>
#include <stdexcept>

using namespace Firebird;

namespace bench {

namespace {

// Talks to the engine through its object interface: an attachment starts transactions, and a
// statement is prepared once against both and then rerun. Its input and output buffers are sized
// from the server's metadata and reused, so set() fills the input, fetchAll(), firstIntegers() or
// execute() sends it, and firstInteger() reads whatever row the last of these left in the output.
// Engine errors caught while opening, preparing or running leave as std::runtime_error, while
// cleanup swallows them and falls back to release().
class Status : public ThrowStatusWrapper {
public:
    Status() : ThrowStatusWrapper(rawMaster()->getStatus()) {}
    // The wrapper's own destructor does not free the status object from getStatus(), so it is
    // disposed here.
    ~Status() { dispose(); }
};

// Copies the engine's message out while the exception still holds its status; text beyond the
// 1024-byte buffer is cut.
std::runtime_error failure(const FbException& e)
{
    char text[1024];
    rawMaster()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    return std::runtime_error(text);
}

} // namespace

IMaster* rawMaster()
{
    // Fetched on the first call and kept; the master interface is not reference counted, so
    // callers never release it.
    static IMaster* master = fb_get_master_interface();
    return master;
}

RawAttachment::RawAttachment(const std::string& path)
{
    Status status;
    try {
        // The builder owns the parameter block, so it has to outlive attachDatabase(), which reads
        // the block's bytes.
        IXpbBuilder* dpb = rawMaster()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        IProvider* provider = rawMaster()->getDispatcher();
        m_attachment = provider->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status),
                                                dpb->getBuffer(&status));
        // The provider is reference counted and only needed for the attach, so its reference is
        // given back at once; the builder is merely disposed.
        provider->release();
        dpb->dispose();
    } catch (const FbException& e) {
        throw failure(e);
    }
}

RawAttachment::~RawAttachment()
{
    if (!m_attachment)
        return;
    Status status;
    try {
        // A successful detach() also drops the reference. Only when it throws is the reference
        // still held, hence the release() in the handler and not after the call.
        m_attachment->detach(&status);
    } catch (const FbException&) {
        m_attachment->release();
    }
}

ITransaction* RawAttachment::begin(bool readOnly)
{
    // Both blocks differ only in read against write. Under read committed with record versions a
    // statement sees the last committed version of a row and does not block on one being changed.
    static const unsigned char ro[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                       isc_tpb_wait};
    static const unsigned char rw[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                       isc_tpb_wait};
    Status status;
    try {
        // Length and pointer are picked by the same flag and must stay paired, as the engine
        // trusts the length given.
        return m_attachment->startTransaction(&status, readOnly ? sizeof ro : sizeof rw, readOnly ? ro : rw);
    } catch (const FbException& e) {
        throw failure(e);
    }
}

void RawAttachment::commit(ITransaction*& transaction)
{
    Status status;
    try {
        transaction->commit(&status);
        // Cleared only after success, so when the commit throws the caller still holds the
        // transaction and can pass it to rollback().
        transaction = nullptr;
    } catch (const FbException& e) {
        throw failure(e);
    }
}

void RawAttachment::rollback(ITransaction*& transaction)
{
    // A null transaction is accepted, which makes a call after a successful commit() harmless.
    if (!transaction)
        return;
    Status status;
    try {
        transaction->rollback(&status);
    } catch (const FbException&) {
        transaction->release();
    }
    // Cleared on both paths. Since engine errors do not escape, this can be called inside a catch
    // block without replacing the error being handled.
    transaction = nullptr;
}

RawStatement::RawStatement(RawAttachment& attachment, ITransaction* transaction, const std::string& sql)
{
    Status status;
    try {
        // Length 0 means the text ends at its null character, and 3 is the SQL dialect. The
        // prefetch flag brings the metadata along with the prepare, so the two calls below need
        // not ask the server again.
        m_statement = attachment.handle()->prepare(&status, transaction, 0, sql.c_str(), 3,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
        m_inMeta = m_statement->getInputMetadata(&status);
        m_outMeta = m_statement->getOutputMetadata(&status);
        // The buffers keep this size for the statement's life; the offsets used in set() and
        // firstInteger() count from their start.
        m_in.assign(m_inMeta->getMessageLength(&status), 0);
        m_out.assign(m_outMeta->getMessageLength(&status), 0);
    } catch (const FbException& e) {
        throw failure(e);
    }
}

RawStatement::~RawStatement()
{
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    if (!m_statement)
        return;
    Status status;
    try {
        // As with detach(), success consumes the reference and failure leaves it to be released.
        m_statement->free(&status);
    } catch (const FbException&) {
        m_statement->release();
    }
}

void RawStatement::set(unsigned index, const RawValue& value)
{
    Status status;
    // The lowest bit of a type code only says that the column is nullable. Clearing it turns 449
    // into 448, SQL_VARYING, so one case serves both forms.
    const unsigned type = m_inMeta->getType(&status, index) & ~1u;
    const unsigned offset = m_inMeta->getOffset(&status, index);
    const unsigned length = m_inMeta->getLength(&status, index);
    // The null indicator lies at its own offset, apart from the value: -1 for NULL, 0 for a value.
    // It is written on each call because the buffer still holds the previous run's flag.
    auto* nullFlag = reinterpret_cast<ISC_SHORT*>(&m_in[m_inMeta->getNullOffset(&status, index)]);
    unsigned char* slot = &m_in[offset];
    *nullFlag = 0;
    if (std::holds_alternative<std::monostate>(value)) {
        *nullFlag = -1;
        return;
    }
    const auto numberOf = [&value] {
        // Text is accepted for numeric parameters: "12.5" becomes 12.5 for a double and 12 for a
        // long, and text with no leading number becomes 0.
        return std::holds_alternative<double>(value) ? std::get<double>(value)
                                                     : std::strtod(std::get<std::string>(value).c_str(), nullptr);
    };
    switch (type) {
    case SQL_VARYING: {
        if (!std::holds_alternative<std::string>(value))
            throw std::runtime_error("text parameter expected");
        const std::string& text = std::get<std::string>(value);
        // A varying value is a two-byte length followed by its bytes, so "P000014" is stored as 7
        // and then seven bytes. Longer text is cut to the declared length, counted in bytes.
        const auto n = static_cast<ISC_USHORT>(std::min<std::size_t>(text.size(), length));
        std::memcpy(slot, &n, sizeof n);
        std::memcpy(slot + sizeof n, text.data(), n);
        return;
    }
    case SQL_TEXT: {
        const std::string& text = std::get<std::string>(value);
        // Fixed-length text has no length field, so the rest of the slot is filled with blanks,
        // which also wipes a longer earlier value.
        std::memset(slot, ' ', length);
        std::memcpy(slot, text.data(), std::min<std::size_t>(text.size(), length));
        return;
    }
    case SQL_DOUBLE: { const double v = numberOf(); std::memcpy(slot, &v, sizeof v); return; }
    case SQL_FLOAT: { const float f = float(numberOf()); std::memcpy(slot, &f, sizeof f); return; }
    case SQL_LONG: { const ISC_LONG v = ISC_LONG(numberOf()); std::memcpy(slot, &v, sizeof v); return; }
    case SQL_SHORT: { const ISC_SHORT v = ISC_SHORT(numberOf()); std::memcpy(slot, &v, sizeof v); return; }
    case SQL_INT64: { const ISC_INT64 v = ISC_INT64(numberOf()); std::memcpy(slot, &v, sizeof v); return; }
    default: throw std::runtime_error("parameter type not handled by the baseline");
    }
}

long RawStatement::fetchAll(ITransaction* transaction, long limit, std::vector<std::vector<unsigned char>>* store)
{
    Status status;
    long rows = 0;
    try {
        IResultSet* rs = m_statement->openCursor(&status, transaction, m_inMeta, m_in.data(), m_outMeta, 0);
        // The limit is tested before fetching, so with a limit of 1 a found row ends the loop
        // without a second fetch. Each row overwrites m_out, which afterwards holds the last one
        // fetched.
        while ((limit <= 0 || rows < limit) && rs->fetchNext(&status, m_out.data()) == IStatus::RESULT_OK) {
            if (store)
                store->emplace_back(m_out.begin(), m_out.end());
            ++rows;
        }
        rs->close(&status);
    } catch (const FbException& e) {
        throw failure(e);
    }
    return rows;
}

unsigned RawStatement::execute(ITransaction* transaction)
{
    Status status;
    try {
        // Output metadata and buffer are passed too, so a RETURNING clause leaves its values in
        // m_out for firstInteger().
        m_statement->execute(&status, transaction, m_inMeta, m_in.data(), m_outMeta, m_out.data());
        return unsigned(m_statement->getAffectedRecords(&status));
    } catch (const FbException& e) {
        throw failure(e);
    }
}

// Reads the current contents of m_out, so a row must have been fetched or returned first. The
// value is copied out with memcpy rather than through a cast pointer into the byte buffer.
long long RawStatement::firstInteger() const
{
    Status status;
    const unsigned type = m_outMeta->getType(&status, 0) & ~1u;
    const unsigned char* slot = &m_out[m_outMeta->getOffset(&status, 0)];
    switch (type) {
    case SQL_LONG: { ISC_LONG v; std::memcpy(&v, slot, sizeof v); return v; }
    case SQL_INT64: { ISC_INT64 v; std::memcpy(&v, slot, sizeof v); return v; }
    case SQL_SHORT: { ISC_SHORT v; std::memcpy(&v, slot, sizeof v); return v; }
    case SQL_DOUBLE: { double v; std::memcpy(&v, slot, sizeof v); return static_cast<long long>(v); }
    default: throw std::runtime_error("integer column expected");
    }
}

std::vector<long long> RawStatement::firstIntegers(ITransaction* transaction)
{
    std::vector<long long> values;
    Status status;
    try {
        IResultSet* rs = m_statement->openCursor(&status, transaction, m_inMeta, m_in.data(), m_outMeta, 0);
        // Each value is taken before the next fetch overwrites the row.
        while (rs->fetchNext(&status, m_out.data()) == IStatus::RESULT_OK)
            values.push_back(firstInteger());
        rs->close(&status);
    } catch (const FbException& e) {
        throw failure(e);
    }
    return values;
}

} // namespace bench
