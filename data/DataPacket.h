// Dataset files in the toolkit's XML data-packet format (Power.dat, Tolmex.dat, temppdt.dat).
#pragma once

#include "Field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace data {

class Dataset;

// <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname=".." fieldtype="i4" WIDTH=".."/>..</FIELDS>
// <PARAMS/></METADATA><ROWDATA><ROW A="1" .../></ROWDATA></DATAPACKET>
struct DataPacket {
    struct Column {
        QString name;
        QString fieldType;   // string, wstring, i2, i4, i8, r8, fixed, boolean, date, dateTime, ...
        int width = 0;
    };
    QList<Column> columns;
    QList<QVector<QVariant>> rows;   // an absent attribute is a null value

    QList<FieldDef> fieldDefs() const;
};

// Throws FileError naming the file and what is wrong (missing, not XML, no DATAPACKET, bad value ...).
DataPacket readDataPacket(const QString& path);
DataPacket parseDataPacket(const QByteArray& bytes, const QString& nameForErrors);
void writeDataPacket(const QString& path, const DataPacket& packet);   // UTF-8
QByteArray serializeDataPacket(const DataPacket& packet);

// Loads the file into the dataset (its fields become the file's columns) and opens it.
void loadFromFile(Dataset& dataset, const QString& path);

} // namespace data
