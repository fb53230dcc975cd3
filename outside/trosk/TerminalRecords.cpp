// Reading a terminal's text export and the temppdt.dat packet.
#include "outside/trosk/TerminalRecords.h"

#include "outside/trosk/TroskTexts.h"
#include "data/Codepage950.h"
#include "data/NumberFormat.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace trosk {

namespace {

// Byte sizes of the bill line's columns the records go into.
constexpr int kCodeBytes = 20;
constexpr int kUnitBytes = 10;

// Checks the fields in the order code, quantity, unit and returns the first problem, or nothing
// when the record is complete. Fields that are missing read as empty. After a problem the record
// may be half filled, so the caller must drop it.
std::optional<QString> problemOf(const QStringList& fields, TerminalRecord& record)
{
    if (fields.size() > 3)
        return texts::kTooManyFields;
    record.code = fields.value(0);
    if (record.code.isEmpty())
        return texts::kNoCode;
    record.unit = fields.value(2);
    // A control character would pass code page 950 but cannot stand in temppdt.dat (nor in a code).
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control; };
    for (const QString& text : {record.code, record.unit}) {
        if (!data::cp950::canEncode(text) || std::any_of(text.begin(), text.end(), control))
            return texts::kUnencodable;
    }
    // Counted in code page 950 bytes, where a Chinese character takes two: twenty bytes hold ten
    // of them.
    if (data::cp950::byteLength(record.code) > kCodeBytes)
        return texts::kCodeTooLong;
    // An empty or missing quantity is no error; the record keeps its initial value.
    if (const QString quantity = fields.value(1); !quantity.isEmpty()) {
        const std::optional<double> value = data::numfmt::toDouble(quantity);
        if (!value || !std::isfinite(*value))
            return texts::kNotAQuantity;
        record.quantity = *value;
    }
    if (data::cp950::byteLength(record.unit) > kUnitBytes)
        return texts::kUnitTooLong;
    return std::nullopt;
}

} // namespace

QString decodeTerminalText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Asked only after the conversion above, since the decoder learns of errors while decoding.
    // Text that is not valid UTF-8 is read as code page 950.
    if (!utf8.hasError())
        return text;
    return data::cp950::decode(bytes);
}

TerminalRead readTerminalText(const QString& text)
{
    TerminalRead read;
    // Views into the text: a runaway line is looked at only as far as its length.
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QStringView view = lines[i];
        if (view.endsWith(QLatin1Char('\r')))
            view.chop(1);
        if (view.size() > kMaxLineChars) {
            read.badLines.append({i + 1, view.left(kShownLineChars).toString() + QStringLiteral("…"), texts::kLineTooLong});
            continue;
        }
        const QString line = view.toString();
        if (line.trimmed().isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char(','));
        for (QString& field : fields)
            field = field.trimmed();
        TerminalRecord record;
        record.line = i + 1;
        if (const std::optional<QString> problem = problemOf(fields, record))
            read.badLines.append({i + 1, line, *problem});
        else
            read.records.append(record);
    }
    return read;
}

// The column widths are the limits problemOf checks, so accepted records fit. Row values must keep
// the order of the columns.
data::DataPacket terminalPacket(const QList<TerminalRecord>& records)
{
    data::DataPacket packet;
    packet.columns = {{QStringLiteral("TEMPPRODID"), QStringLiteral("string"), kCodeBytes},
                      {QStringLiteral("V_QTY"), QStringLiteral("r8"), 0},
                      {QStringLiteral("V_UNIT"), QStringLiteral("string"), kUnitBytes}};
    for (const TerminalRecord& record : records) {
        // An empty unit is written as null, not as an empty string.
        packet.rows.append({record.code, record.quantity,
                            record.unit.isEmpty() ? QVariant() : QVariant(record.unit)});
    }
    return packet;
}

} // namespace trosk
