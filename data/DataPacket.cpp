// Reading and writing dataset files in the toolkit's XML data-packet format.
#include "DataPacket.h"

#include "Codepage950.h"
#include "Dataset.h"
#include "Errors.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <optional>

namespace data {

namespace {

// Problems, each shown after the file's name.
const char* const kFileNotFound = "file not found";
const char* const kCannotOpen = "cannot be opened: %1";
const char* const kCannotWrite = "cannot be written: %1";
// failXml() fills the three places in order: the reader's own error text, then the line and the
// column where it stopped.
const char* const kNotXml = "not a well-formed data packet: %1 (line %2, column %3)";
const char* const kNoDataPacket = "no DATAPACKET element";
const char* const kNoMetadata = "no METADATA element before the rows";
const char* const kNoFields = "METADATA holds no FIELDS element";
const char* const kRowsBeforeFields = "ROWDATA comes before the field definitions";
const char* const kFieldWithoutName = "a FIELD has no attrname";
const char* const kDuplicateField = "field '%1' is defined twice";
const char* const kUnknownFieldType = "field '%1' has the unknown fieldtype '%2'";
const char* const kBadWidth = "field '%1' has the invalid WIDTH '%2'";
const char* const kBadValue = "field '%1' holds the invalid %2 value '%3'";
const char* const kTooManyValues = "a row holds %1 values for %2 fields";
const char* const kBadFieldName = "'%1' cannot be the name of a field in the file";
const char* const kUnwritableText = "field '%1' holds a character that the file cannot hold";

// Stands in for the path in messages when a packet is checked or serialised in memory, with no
// file involved.
const char* const kPacketName = "data packet";

// Above this magnitude a double no longer holds every integer, so an i8 value would change silently.
constexpr qint64 kLargestExactInteger = qint64(1) << 53;

// How a value is converted, not how the file spells its type: valueFromFile(), valueToFile() and
// fieldDefs() each switch on it, so a new kind needs a branch in all three. Int64 is apart from
// Integer because the dataset holds it as a double.
enum class Kind { Text, Integer, Int64, Float, Boolean, Date, DateTime, Time };

// min and max, both inclusive, are read for Integer and Int64; the other kinds leave them at 0 and
// are not range-checked.
struct TypeInfo {
    const char* name;
    Kind kind;
    qint64 min = 0;
    qint64 max = 0;
};

// i8 and ui4 become Float: FieldType::Integer holds 32 bits only, and a double keeps every integer up to 2^53.
const TypeInfo kTypes[] = {
    {"string", Kind::Text},
    {"wstring", Kind::Text},
    {"i1", Kind::Integer, -128, 127},
    {"ui1", Kind::Integer, 0, 255},
    {"i2", Kind::Integer, -32768, 32767},
    {"ui2", Kind::Integer, 0, 65535},
    {"i4", Kind::Integer, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"ui4", Kind::Int64, 0, std::numeric_limits<quint32>::max()},
    {"i8", Kind::Int64, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"r4", Kind::Float},
    {"r8", Kind::Float},
    {"fixed", Kind::Float},
    {"fixedFMT", Kind::Float},
    {"boolean", Kind::Boolean},
    {"date", Kind::Date},
    {"dateTime", Kind::DateTime},
    {"SQLdateTime", Kind::DateTime},
    {"time", Kind::Time},
};

// The result points into the static table, so it stays valid for the whole run and callers may
// keep it. Case does not count: "datetime" finds "dateTime". An unknown or empty fieldtype gives
// nullptr, which typeOf() turns into an error.
const TypeInfo* findType(const QString& fieldType)
{
    for (const TypeInfo& type : kTypes) {
        if (fieldType.compare(QLatin1String(type.name), Qt::CaseInsensitive) == 0)
            return &type;
    }
    return nullptr;
}

// A value quoted in a message: a damaged file may hold megabytes in one attribute, and a message box showing them
// whole takes seconds to appear and cannot be read.
QString brief(const QString& text)
{
    // A text of 41 characters or more is cut to its first 40 plus the ellipsis; one of exactly 40
    // is shown whole.
    constexpr qsizetype kLongest = 40;
    return text.size() <= kLongest ? text : text.left(kLongest) + QStringLiteral("…");
}

[[noreturn]] void fail(const QString& file, const QString& problem)
{
    throw FileError(QStringLiteral("%1: %2").arg(file, problem));
}

// Throws for an unknown fieldtype, so callers can use the reference without a null check. `file`
// is merely the label for the message.
const TypeInfo& typeOf(const DataPacket::Column& column, const QString& file)
{
    const TypeInfo* type = findType(column.fieldType);
    if (!type)
        fail(file, QString::fromLatin1(kUnknownFieldType).arg(brief(column.name), brief(column.fieldType)));
    return *type;
}

bool isBig5Family(const QString& encoding)
{
    static const char* const names[] = {"big5", "cp950", "windows-950", "ms950", "x-mswin-950", "x-windows-950"};
    for (const char* name : names) {
        if (encoding.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Looks at the raw bytes before any decoding, since the answer decides how they are decoded. An
// empty result means that no declaration was recognised, and parseDataPacket() then leaves the
// encoding to the XML reader.
QString declaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^(?:\\x{FEFF})?\\s*<\\?xml\\b[^>]*?\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Latin-1 maps each byte to one character, so this step cannot fail on any input. A
    // declaration has to end within these 256 bytes to be found.
    const QString head = QString::fromLatin1(bytes.left(256));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1) : QString();
}

// --- Values from the file ------------------------------------------------------------------------------

// "YYYYMMDD", optionally followed by "Thh:mm:ss" and milliseconds (three digits, with or without a point).
const QRegularExpression& dateTimePattern()
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the milliseconds. "20240305T14:07:09250"
    // gives 250 in group 7, and so does "20240305T14:07:09.250". The pattern checks digits and
    // layout; whether the date and time exist is left to QDate and QTime.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})(?:T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.?(\\d{3}))?)?$"));
    return pattern;
}

const QRegularExpression& timePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})(?:\\.?(\\d{3}))?$"));
    return pattern;
}

// The form in which the dataset holds a time: milliseconds appear when they are not zero, so
// 14:07:09 stays short and 14:07:09.250 takes all twelve characters.
QString timeText(const QTime& time)
{
    return time.toString(time.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

// The arguments are groups captured as digits, so toInt() has nothing to reject; QTime does the
// range check. "25:00:00" passes the pattern but is refused here.
std::optional<QTime> parseTime(const QString& h, const QString& m, const QString& s, const QString& ms)
{
    const QTime time(h.toInt(), m.toInt(), s.toInt(), ms.isEmpty() ? 0 : ms.toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Returns the value as the dataset holds it, or nullopt when the text does not fit the type.
std::optional<QVariant> valueFromFile(const TypeInfo& type, const QString& text)
{
    switch (type.kind) {
    case Kind::Text:
        // An empty attribute stays an empty string, which differs from an absent one: readRow()
        // leaves that as an invalid QVariant.
        return QVariant(text);
    case Kind::Integer:
    case Kind::Int64: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // The bounds come from the type table: "255" fits ui1, while "256" or "-1" is refused
        // rather than wrapped.
        if (!ok || value < type.min || value > type.max)
            return std::nullopt;
        // The Integer rows of the table stay within 32 bits, so after the range check this cast
        // loses nothing.
        if (type.kind == Kind::Integer)
            return QVariant(int(value));
        // The i8 range in the table is wider than what a double keeps exactly. 9007199254740992
        // (2^53) is still taken, 9007199254740993 is refused because it would come back as its
        // neighbour.
        if (value > kLargestExactInteger || value < -kLargestExactInteger)
            return std::nullopt;
        return QVariant(double(value));
    }
    case Kind::Float: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return QVariant(value);
    }
    case Kind::Boolean:
        // The dataset holds a flag as text in one fixed spelling, whatever the case in the file:
        // "TRUE" and "true" both become "True". Other forms, such as "1", are refused.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(QStringLiteral("True"));
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(QStringLiteral("False"));
        return std::nullopt;
    case Kind::Date:
    case Kind::DateTime: {
        const QRegularExpressionMatch match = dateTimePattern().match(text);
        if (!match.hasMatch())
            return std::nullopt;
        // Eight digits need not be a real day: "20230230" matches the pattern and is turned down
        // by the validity check.
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        if (!date.isValid())
            return std::nullopt;
        const QString dateText = date.toString(QStringLiteral("yyyy/MM/dd"));
        // No time part was captured. A Date column takes the date as it is; a DateTime column gets
        // midnight, so "20240305" becomes "2024/03/05 00:00:00".
        if (match.captured(4).isEmpty())
            return QVariant(type.kind == Kind::Date ? dateText : dateText + QStringLiteral(" 00:00:00"));
        // A Date column has no place for a time, so the value is refused instead of being cut,
        // even when the time is midnight.
        if (type.kind == Kind::Date)
            return std::nullopt;
        const auto time = parseTime(match.captured(4), match.captured(5), match.captured(6), match.captured(7));
        if (!time)
            return std::nullopt;
        // "20240305T14:07:09250" ends up as "2024/03/05 14:07:09.250", a layout that valueToFile()
        // can take apart again.
        return QVariant(dateText + QLatin1Char(' ') + timeText(*time));
    }
    case Kind::Time: {
        const QRegularExpressionMatch match = timePattern().match(text);
        if (!match.hasMatch())
            return std::nullopt;
        const auto time = parseTime(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
        if (!time)
            return std::nullopt;
        return QVariant(timeText(*time));
    }
    }
    return std::nullopt;
}

// --- Values to the file --------------------------------------------------------------------------------

std::optional<QTime> timeFromText(const QString& text)
{
    // QTime::fromString() requires the whole text to fit the format, so "14:07" fails the first
    // two and is read by the third with zero seconds.
    for (const char* format : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Milliseconds are written as three digits with no point, even when zero: 5 ms after 14:07:09
// gives "14:07:09005". The padding matters, as both reading patterns demand exactly three digits.
QString fileTime(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss")) + QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
}

// The counterpart of valueFromFile(). nullopt means that the value does not fit the column, and
// serialize() reports it. Null values do not get here, because serialize() skips them first.
std::optional<QString> valueToFile(const TypeInfo& type, const QVariant& value)
{
    switch (type.kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Integer:
    case Kind::Int64: {
        bool ok = false;
        qint64 number = value.toLongLong(&ok);
        if (!ok) {
            // Int64 columns are held as doubles; accept those that hold a whole number.
            const double d = value.toDouble(&ok);
            if (!ok || !std::isfinite(d) || std::trunc(d) != d || std::abs(d) > double(kLargestExactInteger))
                return std::nullopt;
            number = qint64(d);
        }
        // The value need not have come from valueFromFile(), so the column's range is tested
        // again: 200 in an i1 column is refused, as the file could not be read back.
        if (number < type.min || number > type.max)
            return std::nullopt;
        return QString::number(number);
    }
    case Kind::Float: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        // Shortest form that reads back as the same double: 0.1 is written as "0.1", with no trail
        // of rounding digits and no fixed precision that would lose some.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case Kind::Boolean: {
        // Both a real bool and the dataset's text form are accepted. The file gets capitals, which
        // valueFromFile() matches without regard to case.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        const QString text = value.toString();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("TRUE");
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("FALSE");
        return std::nullopt;
    }
    case Kind::Date:
    case Kind::DateTime: {
        QDate date;
        // Starts at midnight so that a date alone can go into a DateTime column: "2024/03/05" is
        // written as "20240305T00:00:00000".
        QTime time(0, 0);
        if (value.typeId() == QMetaType::QDate) {
            date = value.toDate();
        } else if (value.typeId() == QMetaType::QDateTime) {
            date = value.toDateTime().date();
            time = value.toDateTime().time();
        } else {
            const QString text = value.toString().trimmed();
            // The date takes exactly the first ten characters and whatever follows is the time:
            // "2024/03/05 14:07" splits into "2024/03/05" and "14:07". Months and days therefore
            // need both digits.
            date = QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd"));
            const QString rest = text.mid(10).trimmed();
            if (!rest.isEmpty()) {
                const auto parsed = timeFromText(rest);
                // A text with a time part does not fit a Date column, the same rule that
                // valueFromFile() keeps when reading.
                if (!parsed || type.kind == Kind::Date)
                    return std::nullopt;
                time = *parsed;
            }
        }
        // A text that is empty or not in the expected layout leaves the date invalid and is
        // refused here. An empty value has to be a null or invalid QVariant, not an empty string.
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        const QString dateText = date.toString(QStringLiteral("yyyyMMdd"));
        if (type.kind == Kind::Date)
            return dateText;
        return dateText + QLatin1Char('T') + fileTime(time);
    }
    case Kind::Time: {
        // A QTime is used directly and anything else goes through its text. A QTime may itself be
        // invalid, hence the second test below.
        const auto time = value.typeId() == QMetaType::QTime ? std::optional<QTime>(value.toTime())
                                                             : timeFromText(value.toString().trimmed());
        if (!time || !time->isValid())
            return std::nullopt;
        return fileTime(*time);
    }
    }
    return std::nullopt;
}

// XML 1.0 cannot carry most control characters, not even as character references; the writer would drop them.
bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond 16 bits is stored as a high and a low surrogate. The pair is stepped
        // over as one, so that the test below meets unpaired halves, which XML does not allow.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            return false;
        // Tab, line feed and carriage return are the three characters below 0x20 that XML 1.0
        // allows.
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            return false;
    }
    return true;
}

// A column name becomes an attribute name of each row, so it must be one that XML accepts.
bool isXmlName(const QString& name)
{
    // The first character is held to a stricter rule than the rest: "_1" passes, "1st" does not.
    // Spaces and colons are refused anywhere. The reading side does not apply this test to
    // attrname, so a packet can be readable and still be refused when written.
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// --- Reading -------------------------------------------------------------------------------------------

class PacketReader {
public:
    // Both arguments are kept by reference, so the XML reader and the name must outlive this
    // object.
    PacketReader(QXmlStreamReader& xml, const QString& file) : m_xml(xml), m_file(file) {}

    // Good for one call: it consumes the XML stream and moves the collected packet out at the end.
    DataPacket read()
    {
        // Empty or broken input also ends up here, and failXmlOr() then reports the XML error
        // instead of a missing element.
        if (!m_xml.readNextStartElement())
            failXmlOr(kNoDataPacket);
        if (m_xml.name() != QLatin1String("DATAPACKET"))
            fail(m_file, QString::fromLatin1(kNoDataPacket));
        readDataPacketElement();
        // Whatever follows the packet must still be well-formed.
        while (!m_xml.atEnd())
            m_xml.readNext();
        // Catches damage after the closing tag, such as a second root element, which the element
        // loops would not have seen.
        if (m_xml.hasError())
            failXml();
        return std::move(m_packet);
    }

private:
    void readDataPacketElement()
    {
        bool haveMetadata = false;
        // readNextStartElement() returns false both at the closing tag and on an error. Each loop
        // of this class is therefore followed by a hasError() check, or a truncated file would
        // pass as a complete one.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("METADATA")) {
                readMetadata();
                haveMetadata = true;
            } else if (m_xml.name() == QLatin1String("ROWDATA")) {
                // Rows are converted while they are read, using the column types, so the
                // definitions must be known by now.
                if (!haveMetadata)
                    fail(m_file, QString::fromLatin1(kNoMetadata));
                readRowData();
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Tested before the missing METADATA, so a file cut off early is reported with the
        // position of the damage.
        if (m_xml.hasError())
            failXml();
        if (!haveMetadata)
            fail(m_file, QString::fromLatin1(kNoMetadata));
    }

    void readMetadata()
    {
        bool haveFields = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("FIELDS")) {
                readFields();
                haveFields = true;
            } else if (m_xml.name() == QLatin1String("ROWDATA")) {
                // Skipping this element like an unknown one would drop its rows without a word.
                fail(m_file, QString::fromLatin1(kRowsBeforeFields));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (m_xml.hasError())
            failXml();
        // A FIELDS element must be there but may be empty; the packet then has no columns, and
        // each of its rows is empty too.
        if (!haveFields)
            fail(m_file, QString::fromLatin1(kNoFields));
    }

    void readFields()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("FIELD")) {
                m_xml.skipCurrentElement();
                continue;
            }
            // A copy of the attributes, taken while the reader stands on the FIELD start tag;
            // skipCurrentElement() moves it on.
            const QXmlStreamAttributes attributes = m_xml.attributes();
            DataPacket::Column column;
            column.name = attributes.value(QLatin1String("attrname")).toString();
            column.fieldType = attributes.value(QLatin1String("fieldtype")).toString();
            if (column.name.isEmpty())
                fail(m_file, QString::fromLatin1(kFieldWithoutName));
            // Names are compared with their case, as XML attribute names are: "ID" and "id" count
            // as two columns.
            for (const DataPacket::Column& other : std::as_const(m_packet.columns)) {
                if (other.name == column.name)
                    fail(m_file, QString::fromLatin1(kDuplicateField).arg(brief(column.name)));
            }
            const TypeInfo& type = typeOf(column, m_file);
            // A WIDTH on any other type is ignored, whatever it holds. On a text type it must be a
            // whole number of zero or more; serialize() leaves out a width of zero.
            if (type.kind == Kind::Text && attributes.hasAttribute(QLatin1String("WIDTH"))) {
                const QString width = attributes.value(QLatin1String("WIDTH")).toString();
                bool ok = false;
                column.width = width.toInt(&ok);
                if (!ok || column.width < 0)
                    fail(m_file, QString::fromLatin1(kBadWidth).arg(brief(column.name), brief(width)));
            }
            // Appended together with the column, so that index i means the same field in both
            // lists; readRow() depends on that.
            m_types.append(&type);
            m_packet.columns.append(column);
            // A nested definition (its own FIELDS) is not a column of this table.
            m_xml.skipCurrentElement();
        }
        if (m_xml.hasError())
            failXml();
    }

    void readRowData()
    {
        while (m_xml.readNextStartElement()) {
            // readRow() reads the attributes and leaves the reader on the start tag. The skip
            // below then moves past the ROW, or past any other element, in the same way.
            if (m_xml.name() == QLatin1String("ROW"))
                m_packet.rows.append(readRow());
            m_xml.skipCurrentElement();
        }
        if (m_xml.hasError())
            failXml();
    }

    QVector<QVariant> readRow()
    {
        // Starts with one invalid QVariant per column, so each row has full length. With columns
        // ID and NAME, a ROW holding just ID="7" gives 7 and an empty value.
        QVector<QVariant> row(m_packet.columns.size());
        const QXmlStreamAttributes attributes = m_xml.attributes();
        // Goes by the columns, not by the attributes, so values keep the column order and an
        // attribute that matches no column is ignored.
        for (qsizetype i = 0; i < m_packet.columns.size(); ++i) {
            const DataPacket::Column& column = m_packet.columns.at(i);
            if (!attributes.hasAttribute(column.name))
                continue;
            const QString text = attributes.value(column.name).toString();
            const TypeInfo& type = *m_types.at(i);
            // An empty number, date or flag is read as empty rather than refusing the whole file.
            if (text.isEmpty() && type.kind != Kind::Text)
                continue;
            const std::optional<QVariant> value = valueFromFile(type, text);
            if (!value)
                fail(m_file, QString::fromLatin1(kBadValue).arg(brief(column.name), brief(column.fieldType), brief(text)));
            row[i] = *value;
        }
        return row;
    }

    [[noreturn]] void failXml()
    {
        fail(m_file, QString::fromLatin1(kNotXml)
                         .arg(m_xml.errorString())
                         .arg(m_xml.lineNumber())
                         .arg(m_xml.columnNumber()));
    }

    // A well-formedness error takes precedence over the given problem, which may be no more than
    // its consequence.
    [[noreturn]] void failXmlOr(const char* problem)
    {
        if (m_xml.hasError())
            failXml();
        fail(m_file, QString::fromLatin1(problem));
    }

    QXmlStreamReader& m_xml;
    const QString& m_file;
    DataPacket m_packet;
    QList<const TypeInfo*> m_types;
};

// Checks all columns before writing and each value as it comes, building the document in memory.
// Any failure throws, so the caller gets either the complete bytes or none.
QByteArray serialize(const DataPacket& packet, const QString& nameForErrors)
{
    QList<const TypeInfo*> types;
    QStringList names;
    for (const DataPacket::Column& column : packet.columns) {
        if (!isXmlName(column.name))
            fail(nameForErrors, QString::fromLatin1(kBadFieldName).arg(brief(column.name)));
        // Two columns of one name would put the same attribute twice on a ROW, which is not
        // well-formed XML.
        if (names.contains(column.name))
            fail(nameForErrors, QString::fromLatin1(kDuplicateField).arg(brief(column.name)));
        names.append(column.name);
        types.append(&typeOf(column, nameForErrors));
    }

    QByteArray bytes;
    // The writer appends to `bytes` through the pointer; the document is complete after
    // writeEndDocument().
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (qsizetype i = 0; i < packet.columns.size(); ++i) {
        const DataPacket::Column& column = packet.columns.at(i);
        // Attributes written after writeEmptyElement() belong to that element until the next one
        // is started, so no end call is needed; the same goes for ROW below.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), column.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), column.fieldType);
        if (types.at(i)->kind == Kind::Text && column.width > 0)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(column.width));
    }
    xml.writeEndElement();   // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();   // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QVector<QVariant>& row : packet.rows) {
        // A longer row would index past the column list. A shorter one is allowed: its missing
        // last values are simply not written, and read back as empty.
        if (row.size() > packet.columns.size())
            fail(nameForErrors, QString::fromLatin1(kTooManyValues).arg(row.size()).arg(packet.columns.size()));
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QVariant& value = row.at(i);
            if (!value.isValid() || value.isNull())
                continue;   // an absent attribute is an empty value
            const DataPacket::Column& column = packet.columns.at(i);
            const std::optional<QString> text = valueToFile(*types.at(i), value);
            if (!text)
                fail(nameForErrors, QString::fromLatin1(kBadValue).arg(brief(column.name), brief(column.fieldType), brief(value.toString())));
            // Tested on the converted text, just before writing, because the writer escapes markup
            // characters such as '<' and '&' but cannot express these.
            if (!isXmlText(*text))
                fail(nameForErrors, QString::fromLatin1(kUnwritableText).arg(brief(column.name)));
            xml.writeAttribute(column.name, *text);
        }
    }
    xml.writeEndElement();   // ROWDATA
    xml.writeEndElement();   // DATAPACKET
    xml.writeEndDocument();
    if (xml.hasError())
        fail(nameForErrors, QString::fromLatin1(kCannotWrite).arg(QStringLiteral("XML writer")));
    return bytes;
}

} // namespace

// Gives one definition per column, in the same order, so the definitions match the values in
// `rows` by position. A packet filled in by code may carry an unknown fieldtype, which throws
// here.
QList<FieldDef> DataPacket::fieldDefs() const
{
    QList<FieldDef> defs;
    defs.reserve(columns.size());
    for (const Column& column : columns) {
        const TypeInfo& type = typeOf(column, QString::fromLatin1(kPacketName));
        FieldDef def;
        def.name = column.name;
        switch (type.kind) {
        case Kind::Text:
            def.type = FieldType::Text;
            def.size = column.width;
            break;
        case Kind::Integer:
            def.type = FieldType::Integer;
            break;
        // Both arrive from valueFromFile() as doubles, so they share one field type.
        case Kind::Int64:
        case Kind::Float:
            def.type = FieldType::Float;
            break;
        case Kind::Boolean:
            def.type = FieldType::Text;
            def.size = 5;    // "False"
            break;
        case Kind::Date:
            def.type = FieldType::Text;
            def.size = 10;   // "YYYY/MM/DD"
            break;
        case Kind::DateTime:
            // Room for the longest form: 10 characters of date, a space and 12 of time with
            // milliseconds.
            def.type = FieldType::Text;
            def.size = 23;   // "YYYY/MM/DD hh:mm:ss.zzz"
            break;
        case Kind::Time:
            def.type = FieldType::Text;
            def.size = 12;   // "hh:mm:ss.zzz"
            break;
        }
        defs.append(def);
    }
    return defs;
}

DataPacket parseDataPacket(const QByteArray& bytes, const QString& nameForErrors)
{
    // The host writes its files in code page 950 and declares them Big5; decode them with the same table that
    // decides what a text column may hold, and let the reader take every other declared encoding itself.
    QXmlStreamReader xml;
    // The decoded text is Unicode already, so the reader does not apply the declared encoding to
    // it a second time.
    if (isBig5Family(declaredEncoding(bytes)))
        xml.addData(cp950::decode(bytes));
    else
        xml.addData(bytes);
    PacketReader reader(xml, nameForErrors);
    return reader.read();
}

DataPacket readDataPacket(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        fail(path, QString::fromLatin1(kFileNotFound));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QString::fromLatin1(kCannotOpen).arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading fails midway. Without this check a disk
    // error would show up as a malformed packet.
    if (file.error() != QFileDevice::NoError)
        fail(path, QString::fromLatin1(kCannotOpen).arg(file.errorString()));
    return parseDataPacket(bytes, path);
}

QByteArray serializeDataPacket(const DataPacket& packet)
{
    return serialize(packet, QString::fromLatin1(kPacketName));
}

void writeDataPacket(const QString& path, const DataPacket& packet)
{
    // Serialise first and replace the file in one step, so a failure never leaves a half-written file behind.
    const QByteArray bytes = serialize(packet, path);
    // QSaveFile writes to a temporary file, which commit() renames over the target. If commit() is
    // not reached, the temporary file is discarded and the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, QString::fromLatin1(kCannotWrite).arg(file.errorString()));
    // The result needs no check of its own: QSaveFile remembers a failed write, and commit() then
    // returns false.
    file.write(bytes);
    if (!file.commit())
        fail(path, QString::fromLatin1(kCannotWrite).arg(file.errorString()));
}

void loadFromFile(Dataset& dataset, const QString& path)
{
    // Reading and the field definitions come before the first change to the dataset, so a missing
    // or damaged file throws while its present contents are untouched.
    const DataPacket packet = readDataPacket(path);
    const QList<FieldDef> defs = packet.fieldDefs();
    if (dataset.isActive())
        dataset.close();
    // The file decides the fields: a second load of another file must not be held to the first file's columns.
    dataset.clearFields();
    dataset.setOrigin(path);
    // Passes the definitions and rows of the same packet, which agree in count and order of
    // columns.
    dataset.openWith(defs, packet.rows);
}

} // namespace data
