// The engine's client interface, reached once per process.
#include "FbApi.h"

#include <firebird/Interface.h>

#include <ibase.h>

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

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

namespace {

// Codes anywhere in the status vector that say the attachment itself is gone, not just the statement.
bool reportsLostConnection(const ISC_STATUS* errors)
{
    // The vector is a run of kind and value pairs up to isc_arg_end. isc_arg_cstring takes three
    // slots; without the extra step all later pairs would be read out of step.
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_cstring)
            ++p;   // length, then the pointer
        if (kind != isc_arg_gds)
            continue;
        switch (value) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
        case isc_shutdown:
        case isc_att_shutdown:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

DbError toDbError(const Firebird::FbException& e, const QString& operation)
{
    Firebird::IStatus* status = e.getStatus();
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const ISC_STATUS* errors = status->getErrors();
    const int sqlCode = isc_sqlcode(errors);
    // 0 stands for a vector that does not open with an engine code.
    const int gdsCode = (errors[0] == isc_arg_gds) ? static_cast<int>(errors[1]) : 0;
    DbError error(QString::fromUtf8(buffer).trimmed(), sqlCode, operation, gdsCode);
    error.setConnectionLost(reportsLostConnection(errors));
    return error;
}

void throwDbError(const Firebird::FbException& e, const QString& operation)
{
    throw toDbError(e, operation);
}

} // namespace data::fb
