// orvane-gen: creates a database from the schema and fills it with the demo data or a scaled data set.
// Usage: orvane-gen DB_PATH --schema SCHEMA.sql --size N|demo   (N bills; 0 gives the schema only)
#include "BillWriter.h"
#include "BulkData.h"
#include "DemoData.h"
#include "Inserter.h"
#include "WriteMode.h"

#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// The tax rate of the settings file laid out beside the demo database.
constexpr double demoTaxRate = 0.05;

int usage()
{
    std::fputs("usage: orvane-gen DB_PATH --schema SCHEMA.sql --size N|demo\n", stderr);
    return 2;
}

void fail(const QString& message)
{
    std::fprintf(stderr, "orvane-gen: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dbPath;
    QString schemaPath;
    QString size;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--schema") && !args.isEmpty())
            schemaPath = args.takeFirst();
        else if (arg == QLatin1String("--size") && !args.isEmpty())
            size = args.takeFirst();
        else if (!arg.startsWith(QLatin1String("--")) && dbPath.isEmpty())
            dbPath = arg;
        else
            return usage();
    }
    if (dbPath.isEmpty() || schemaPath.isEmpty() || size.isEmpty())
        return usage();
    const bool demo = size == QLatin1String("demo");
    bool sizeOk = demo;
    const qint64 bills = demo ? 0 : size.toLongLong(&sizeOk);
    if (!sizeOk || bills < 0)
        return usage();

    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(schemaPath, schemaFile.errorString()));
        return 1;
    }
    const QString schema = QString::fromUtf8(schemaFile.readAll());

    // Never overwrite: the caller decides what happens to an existing database.
    const QString absolutePath = QFileInfo(dbPath).absoluteFilePath();
    if (QFileInfo::exists(absolutePath)) {
        fail(QStringLiteral("%1 exists already").arg(absolutePath));
        return 1;
    }

    data::ConnectionParams params;
    params.database = absolutePath;
    params.userName = QStringLiteral("SYSDBA");
    params.dialect = 3;
    bool created = false;
    bool done = false;
    try {
        data::Connection::createDatabase(params);
        created = true;
        // Synchronous page writes would make a large load crawl; a load that fails is thrown away anyway.
        gen::setForcedWrites(absolutePath, false);
        data::Connection connection(QStringLiteral("Generator"), data::Connection::Role::Writing);
        connection.setParamsSource([params] { return params; });
        connection.open();
        connection.executeScript(schema);

        gen::DemoData demoData;
        gen::Inserter inserter(connection);
        gen::BillWriter writer(inserter, demoTaxRate);
        if (demo) {
            demoData.writeReference(inserter);
            demoData.writeBills(writer, inserter);
        } else if (bills > 0) {
            gen::BulkData bulk(demoData, bills);
            bulk.write(inserter, writer);
        }
        writer.writeCounters();
        inserter.flush();
        connection.close();
        gen::setForcedWrites(absolutePath, true);
        done = true;
    } catch (const data::Error& e) {
        fail(e.message());
    } catch (const std::exception& e) {
        fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        fail(QStringLiteral("unexpected failure"));
    }
    if (done)
        return 0;
    // A half-filled database would pass for a good one.
    if (created)
        QFile::remove(absolutePath);
    return 1;
}
