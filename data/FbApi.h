// Access to the engine's client interface and the translation of its failures into DbError.
#pragma once

#include "Errors.h"

#include <firebird/Interface.h>

#include <QString>

namespace data::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that throws Firebird::FbException on failure; one per call site, released on scope exit.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

// The server's message text (all lines), SQLCODE and first error code, with the operation that ran it.
DbError toDbError(const Firebird::FbException& e, const QString& operation);
[[noreturn]] void throwDbError(const Firebird::FbException& e, const QString& operation);
// The same failure told as a lock timeout (DbError::isLockTimeout), with the text for the clerk.
DbError lockTimeoutError(const DbError& error);

// Releases an interface that has no owner any more, ignoring the engine's complaints (used on error paths and in
// destructors, where there is nobody left to tell).
template <typename T>
void releaseQuietly(T*& p)
{
    if (p) {
        p->release();
        p = nullptr;
    }
}

} // namespace data::fb
