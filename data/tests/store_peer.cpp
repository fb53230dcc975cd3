// A second process on the same embedded database file: writes one row, reads the table's row count, prints it.
#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/Errors.h"
#include "data/Query.h"

#include <cstdio>

// Opens its own writing connection on the file named by the first argument, inserts a row under
// the ID given by the second, then counts the table through that same connection, so the number
// printed includes the new row. Exit code 2 means wrong arguments, 1 a data::Error whose text goes
// to stderr, and 0 success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE ID\n", argv[0]);
        return 2;
    }
    try {
        data::ConnectionParams params;
        params.database = QString::fromLocal8Bit(argv[1]);
        data::Connection writer(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
        writer.setParamsSource([params] { return params; });
        data::Query insert(writer, QStringLiteral("SQL_Peer"));
        insert.setSql(QStringLiteral("insert into T (ID, NAME) values (:ID, 'peer')"));
        insert.setParam(QStringLiteral("ID"), QString::fromLocal8Bit(argv[2]));
        insert.execute();
        data::Query count(writer, QStringLiteral("SQL_Count"));
        count.setSql(QStringLiteral("select count(*) as N from T"));
        count.open();
        std::printf("%d\n", count.asInteger(QStringLiteral("N")));
        return 0;
    } catch (const data::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
