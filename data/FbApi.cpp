// The engine's client interface, reached once per process.
#include "FbApi.h"

#include "DataTexts.h"

#include <firebird/Interface.h>

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

namespace data::fb {

// Hands out the client library's master, utility and dispatcher interfaces, each looked up on
// first use and kept in a function-local static, which C++ initialises once even with several
// threads. A caught FbException goes through toDbError(), which formats its text, picks out its
// codes and marks a lost attachment so that callers can attach anew.
Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

namespace {

// The client library catches SIGINT and SIGTERM and, unless a shutdown callback refuses, shuts down every attachment
// of the process for good: each later call, a new attachment's included, fails with "connection shutdown", while the
// process runs on. The programs end themselves on those signals (platform/TerminationSignals), as on a normal quit,
// and need their connections until then; a program without a handler of its own is not ended by the library
// either. A shutdown for any other reason (the process exiting) goes ahead.
int refuseShutdownOnSignal(const int reason, const int, void*)
{
    constexpr int kGoAhead = 0;
    constexpr int kRefuse = 1;   // any non-zero answer to the confirmation call cancels the shutdown
    return reason == fb_shutrsn_signal ? kRefuse : kGoAhead;
}

Firebird::IProvider* dispatcherKeptOnSignals()
{
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    return master()->getDispatcher();
}

} // namespace

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = dispatcherKeptOnSignals();
    return p;
}

namespace {

// Whether any error code of the status vector is one of `codes`.
bool reportsAnyOf(const ISC_STATUS* errors, std::initializer_list<ISC_STATUS> codes)
{
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_cstring)
            ++p;   // length, then the pointer
        if (kind == isc_arg_gds && std::find(codes.begin(), codes.end(), value) != codes.end())
            return true;
    }
    return false;
}

// Codes that say the attachment itself is gone, not just the statement.
bool reportsLostConnection(const ISC_STATUS* errors)
{
    return reportsAnyOf(errors, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                                 isc_lost_db_connection, isc_shutdown, isc_att_shutdown});
}

} // namespace

DbError toDbError(const Firebird::FbException& e, const QString& operation)
{
    Firebird::IStatus* status = e.getStatus();
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const ISC_STATUS* errors = status->getErrors();
    const int sqlCode = isc_sqlcode(errors);
    const int gdsCode = (errors[0] == isc_arg_gds) ? static_cast<int>(errors[1]) : 0;
    DbError error(QString::fromUtf8(buffer).trimmed(), sqlCode, operation, gdsCode);
    error.setConnectionLost(reportsLostConnection(errors));
    return reportsAnyOf(errors, {isc_lock_timeout}) ? lockTimeoutError(error) : error;
}

DbError lockTimeoutError(const DbError& error)
{
    // The engine's text ("deadlock", "update conflicts with concurrent update", a transaction number) tells a clerk
    // nothing; what to do does.
    DbError timedOut(QString::fromUtf8(texts::rowLocked), error.sqlCode(), error.operation(), error.gdsCode());
    timedOut.setLockTimeout(true);
    return timedOut;
}

void throwDbError(const Firebird::FbException& e, const QString& operation)
{
    throw toDbError(e, operation);
}

} // namespace data::fb
