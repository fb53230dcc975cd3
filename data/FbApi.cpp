// The engine's client interface, reached once per process.
#include "FbApi.h"

#include <firebird/Interface.h>

#include <ibase.h>

namespace data::fb {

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

DbError toDbError(const Firebird::FbException& e, const QString& operation)
{
    Firebird::IStatus* status = e.getStatus();
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const ISC_STATUS* errors = status->getErrors();
    const int sqlCode = isc_sqlcode(errors);
    const int gdsCode = (errors[0] == isc_arg_gds) ? static_cast<int>(errors[1]) : 0;
    return DbError(QString::fromUtf8(buffer).trimmed(), sqlCode, operation, gdsCode);
}

void throwDbError(const Firebird::FbException& e, const QString& operation)
{
    throw toDbError(e, operation);
}

} // namespace data::fb
