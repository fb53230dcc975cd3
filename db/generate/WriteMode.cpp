// Switches a database's forced writes on or off.
#include "WriteMode.h"

#include <firebird/Interface.h>

#include <stdexcept>
#include <string>

namespace gen {

// Attaches to the database with a parameter block that carries the forced-writes flag and detaches
// at once; the attach itself makes the change. A failing call raises an FbException, and the
// handler takes its text, gives back what is still held and throws a runtime_error naming the
// database.
void setForcedWrites(const QString& databasePath, bool on)
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IAttachment* attachment = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&status, isc_dpb_force_write, on ? 1 : 0);
        attachment = provider->attachDatabase(&status, databasePath.toUtf8().constData(), dpb->getBufferLength(&status),
                                              dpb->getBuffer(&status));
        attachment->detach(&status);
        // A successful detach has already released the interface, so the handler must not release
        // it a second time.
        attachment = nullptr;
        dpb->dispose();
        provider->release();
        status.dispose();
    } catch (const Firebird::FbException& e) {
        char text[512];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        if (attachment)
            attachment->release();
        if (dpb)
            dpb->dispose();
        provider->release();
        status.dispose();
        throw std::runtime_error("cannot set the write mode of " + databasePath.toStdString() + ": " + text);
    }
}

} // namespace gen
