// A host folder as users get it (scripts/make-host-folder), its pristine database, and direct access to that
// database (through the installation's server, as its programs reach it); shared by the scripted-driver tests.
#pragma once

#include "data/Connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace hosttest {

// Lays out <folder> with the given data set ("empty", "demo" or a bill count). Fails the test on error; call
// it inside ASSERT_NO_FATAL_FAILURE.
void makeHostFolder(const QString& folder, const QString& data);

QString databaseIn(const QString& folder);
QString pristineIn(const QString& folder);

// Keeps a copy of the folder's database for restoreDatabase to start every test from.
void keepPristineDatabase(const QString& folder);
void restoreDatabase(const QString& folder);

using Row = QMap<QString, QVariant>;

// The database of a host folder, reached the way a test needs it: by its file, or as the installation's
// dbxconnections.ini names it.
class HostDatabase {
public:
    enum class Via { File, Settings };
    explicit HostDatabase(const QString& folder, Via via = Via::File);
    ~HostDatabase();
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    // A statement's :ID parameter, when it has one, is bound to number.
    QVariant scalar(const QString& sql, const QString& number = {});
    QList<Row> rows(const QString& sql, const QString& number = {});
    void execute(const QString& sql);

private:
    data::Connection m_connection;
};

} // namespace hosttest
