// The records a handheld terminal exported: a text file of "code[,quantity[,unit]]" lines, read into records and
// bad lines, and the records written as temppdt.dat for the bill window.
#pragma once

#include "data/DataPacket.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace trosk {

struct TerminalRecord {
    int line = 0;          // 1-based line of the file
    QString code;          // product code, barcode or sales barcode
    double quantity = 1;   // one scan when the line gives none
    QString unit;          // empty when the line gives none
};

struct BadLine {
    int line = 0;
    QString text;     // the line as read
    QString reason;   // what is wrong, for the user
};

struct TerminalRead {
    QList<TerminalRecord> records;
    QList<BadLine> badLines;
};

// The largest export the dialog reads: a terminal's memory holds far fewer scans (100,000 lines of code, quantity
// and unit take about 3 MB), so a larger file is no terminal export.
inline constexpr qint64 kMaxExportBytes = 8 * 1024 * 1024;
// The longest line read as a record: code, quantity and unit fit in far less. A longer one is a bad line, shown cut.
inline constexpr qsizetype kMaxLineChars = 200;
// What a bad line shows of itself.
inline constexpr qsizetype kShownLineChars = 60;

// The file's text: UTF-8 (with or without a byte-order mark) when the bytes are valid UTF-8, else code page 950,
// the terminals' other common export.
QString decodeTerminalText(const QByteArray& bytes);

// Blank lines are skipped; fields are separated by commas and trimmed. A line is bad when it is longer than
// kMaxLineChars (its text then cut to kShownLineChars), when its code is missing or
// longer than TEMPPRODID holds, its quantity is not a number, its unit is longer than V_UNIT holds, it has more
// than three fields, or it holds a character the bill's text columns cannot.
TerminalRead readTerminalText(const QString& text);

// temppdt.dat: TEMPPRODID (text 20), V_QTY (float), V_UNIT (text 10, absent when the line gave none).
data::DataPacket terminalPacket(const QList<TerminalRecord>& records);

} // namespace trosk
