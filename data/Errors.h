// Errors of the data layer: a silent abort, and errors that carry the text the user sees.
#pragma once

#include <QString>
#include <exception>
#include <string>

namespace data {

// Abandons the running operation without a message of its own (the toolkit's "Abort").
// A rule that refuses shows its message through the messages seam first, then throws Abort.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// An error whose text is shown to the user in the platform's error box.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Dataset misuse and field errors ("Dataset not in edit or insert mode",
// "Field 'X' must have a value", "Field 'X' not found").
class DatasetError : public Error {
public:
    using Error::Error;
};

// Conversions that fail ("'abc' is not a valid integer value",
// "Could not convert variant of type (Null) into type (Double)").
class ConversionError : public Error {
public:
    using Error::Error;
};

// A database error: the server's message text, its SQLCODE and the operation that ran it.
class DbError : public Error {
public:
    DbError(QString message, int sqlCode = 0, QString operation = {}, int gdsCode = 0)
        : Error(std::move(message)), m_sqlCode(sqlCode), m_gdsCode(gdsCode), m_operation(std::move(operation)) {}
    int sqlCode() const { return m_sqlCode; }
    int gdsCode() const { return m_gdsCode; }   // first isc_ error code of the status vector
    const QString& operation() const { return m_operation; }
    // "update conflicts with concurrent update" (-913 / isc_update_conflict): running the transaction again cures
    // it. Never true for a lock timeout, which the same code comes with.
    bool isUpdateConflict() const;
    bool isUniqueViolation() const;             // unique or primary key violated (isc_unique_key_violation)
    // The connection to the server is gone (network error, server shut down or restarted): the attachment is dead
    // and only a new one can go on.
    bool isConnectionLost() const { return m_connectionLost; }
    void setConnectionLost(bool lost) { m_connectionLost = lost; }
    // Another user held a row this statement had to change for longer than the connection waits (the entry's
    // LockTimeout): nothing of the statement was done; the same work may succeed once the other user is done.
    bool isLockTimeout() const { return m_lockTimeout; }
    void setLockTimeout(bool timedOut) { m_lockTimeout = timedOut; }

private:
    int m_sqlCode;
    int m_gdsCode;
    QString m_operation;
    bool m_connectionLost = false;
    bool m_lockTimeout = false;
};

// A file that cannot be read or is malformed; the message names the file and what is wrong.
class FileError : public Error {
public:
    using Error::Error;
};

} // namespace data
