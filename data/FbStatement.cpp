// Preparing, binding and reading one statement through the engine's message buffers.
#include "FbStatement.h"

#include "Errors.h"
#include "FbApi.h"

#include <ibase.h>

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace data {

namespace {

// Prepares a statement and records the layout of its two messages, then bind() writes parameter
// values into the input buffer and readRow() decodes the output buffer that the caller's execute
// or fetch has filled. Input follows m_inMeta, a layout derived from the server's description in
// m_serverIn; when a text outgrows its slot, the layout is rebuilt and binding starts over. The
// buffers belong to the statement, so only one run may use it at a time. Blobs travel apart from
// the messages, through the transaction the caller passes in.
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUtf8 = 4;
constexpr unsigned kInitialTextBytes = 32;       // for parameters whose own type is not text
constexpr unsigned kMaxVaryingBytes = 32765;
constexpr unsigned kBlobSegment = 32768;

// The lowest bit of a type code only says that the value may be null; without it the code compares
// equal to the SQL_ constants. layOutInput() sets the bit again.
unsigned baseType(unsigned type) { return type & ~1u; }

QString conversionMessage(const QString& text)
{
    return QStringLiteral("conversion error from string \"%1\"").arg(text);
}

// Text is parsed strictly by bind(), while other values go through QVariant's own conversions.
// Byte arrays count as text here.
bool isTextVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// The formats are fixed, independent of the user's locale, because the server has to parse them.
QByteArray textBytes(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    case QMetaType::Double:
        // 17 significant digits are enough to restore the same double: 0.1 is sent as
        // 0.10000000000000001.
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

FbStatement::FbStatement(IAttachment* attachment, ITransaction* transaction, const QString& text, int dialect)
    : m_attachment(attachment), m_text(text), m_parsed(parseNamedParameters(text))
{
    fb::Status status;
    try {
        m_statement = attachment->prepare(&status, transaction, 0, m_parsed.sql.constData(), unsigned(dialect),
                                          IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = m_statement->getType(&status);
        m_isSelect = type == isc_info_sql_stmt_select;
        // An insert, update or delete with RETURNING is reported as a procedure call: only a block or a
        // procedure itself, and DDL, are left uncounted.
        const bool block = type == isc_info_sql_stmt_exec_procedure
                           && text.trimmed().startsWith(QLatin1String("execute"), Qt::CaseInsensitive);
        m_countsAffectedRows = !block && type != isc_info_sql_stmt_ddl;
        m_hasCursor = (m_statement->getFlags(&status) & IStatement::FLAG_HAS_CURSOR) != 0;

        m_serverIn = m_statement->getInputMetadata(&status);
        const unsigned inCount = m_serverIn->getCount(&status);
        m_textLength.assign(inCount, 0);
        for (unsigned i = 0; i < inCount; ++i) {
            const unsigned t = baseType(m_serverIn->getType(&status, i));
            if (t == SQL_VARYING || t == SQL_TEXT)
                m_textLength[i] = qMax(m_serverIn->getLength(&status, i), 1u);
            else if (t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TIMESTAMP || t == SQL_NULL)
                m_textLength[i] = kInitialTextBytes;
        }
        layOutInput();

        m_outMeta = m_statement->getOutputMetadata(&status);
        const unsigned outCount = m_outMeta->getCount(&status);
        m_columns.resize(outCount);
        for (unsigned i = 0; i < outCount; ++i) {
            Slot& s = m_columns[i];
            s.type = baseType(m_outMeta->getType(&status, i));
            s.subType = m_outMeta->getSubType(&status, i);
            s.scale = m_outMeta->getScale(&status, i);
            s.length = m_outMeta->getLength(&status, i);
            s.charSet = m_outMeta->getCharSet(&status, i);
            s.offset = m_outMeta->getOffset(&status, i);
            s.nullOffset = m_outMeta->getNullOffset(&status, i);
            const QString name = QString::fromUtf8(m_outMeta->getAlias(&status, i));
            m_columnNames.append(name);
            const QString key = name.toUpper();
            if (!m_columnIndex.contains(key))
                m_columnIndex.insert(key, int(i));
        }
        m_outBuffer.assign(m_outMeta->getMessageLength(&status), 0);
        m_fieldDefs = buildFieldDefs();
    } catch (const FbException& e) {
        const DbError error = fb::toDbError(e, text);
        fb::releaseQuietly(m_inMeta);
        fb::releaseQuietly(m_serverIn);
        fb::releaseQuietly(m_outMeta);
        if (m_statement) {
            try {
                m_statement->free(&status);
            } catch (const FbException&) {
            }
            m_statement = nullptr;
        }
        throw error;
    }
}

FbStatement::~FbStatement()
{
    fb::releaseQuietly(m_inMeta);
    fb::releaseQuietly(m_serverIn);
    fb::releaseQuietly(m_outMeta);
    if (!m_statement)
        return;
    fb::Status status;
    try {
        m_statement->free(&status);   // also releases it
    } catch (const FbException&) {
        // A successful free() has already released the interface, so this release belongs to the
        // failure path alone.
        m_statement->release();      // the attachment is gone; drop our reference only
    }
}

// Parameters are sent in as few shapes as possible (integers as BIGINT, other numbers as DOUBLE, dates and text
// as UTF-8 VARCHAR) and the server converts them to the column's own type, with its own range checks.
void FbStatement::layOutInput()
{
    fb::Status status;
    const unsigned count = m_serverIn->getCount(&status);
    // The builder starts from the server's description, so properties not set below keep the
    // server's values.
    IMetadataBuilder* builder = m_serverIn->getBuilder(&status);
    try {
        for (unsigned i = 0; i < count; ++i) {
            // The type is read from m_serverIn and not from m_inMeta, so a rebuild makes the same
            // choices as the first layout.
            const unsigned t = baseType(m_serverIn->getType(&status, i));
            const int scale = m_serverIn->getScale(&status, i);
            if (m_textLength[i] > 0) {
                // Binary columns must keep their character set, or the server would take the bytes
                // for UTF-8 text and convert them.
                const bool octets = (t == SQL_VARYING || t == SQL_TEXT)
                                    && m_serverIn->getCharSet(&status, i) == kCharSetOctets;
                builder->setType(&status, i, SQL_VARYING | 1);
                builder->setCharSet(&status, i, octets ? kCharSetOctets : kCharSetUtf8);
                builder->setLength(&status, i, m_textLength[i]);
                builder->setScale(&status, i, 0);
                builder->setSubType(&status, i, 0);
            } else if ((t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64) && scale == 0) {
                // Only unscaled integers go this way. A NUMERIC(9,2) arrives as SQL_LONG with
                // scale -2 and takes the DOUBLE branch below, so that 12.34 keeps its fraction.
                builder->setType(&status, i, SQL_INT64 | 1);
                builder->setLength(&status, i, sizeof(ISC_INT64));
            } else if (t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64 || t == SQL_FLOAT || t == SQL_DOUBLE
                       || t == SQL_D_FLOAT) {
                builder->setType(&status, i, SQL_DOUBLE | 1);
                builder->setLength(&status, i, sizeof(double));
                // A double carries its own fraction; the column's scale left in place would
                // describe it wrongly.
                builder->setScale(&status, i, 0);
            } else {
                builder->setType(&status, i, t | 1);   // blobs and booleans as they are
            }
        }
        IMessageMetadata* meta = builder->getMetadata(&status);
        builder->release();
        // Cleared so that the handler below does not release the builder a second time.
        builder = nullptr;
        // The old layout goes only once its successor exists.
        fb::releaseQuietly(m_inMeta);
        m_inMeta = meta;
        m_params.assign(count, {});
        for (unsigned i = 0; i < count; ++i) {
            Slot& s = m_params[i];
            // Read back from the finished metadata, since one changed length can move the offsets
            // of the parameters after it.
            s.type = baseType(m_inMeta->getType(&status, i));
            s.subType = m_inMeta->getSubType(&status, i);
            s.length = m_inMeta->getLength(&status, i);
            s.charSet = m_inMeta->getCharSet(&status, i);
            s.offset = m_inMeta->getOffset(&status, i);
            s.nullOffset = m_inMeta->getNullOffset(&status, i);
        }
        // The new buffer is zeroed: values bound before the rebuild are gone.
        m_inBuffer.assign(m_inMeta->getMessageLength(&status), 0);
    } catch (...) {
        fb::releaseQuietly(builder);
        throw;
    }
}

void FbStatement::growTextParameter(int index, unsigned needed)
{
    // A longer value cannot be sent as a VARCHAR, so it is refused here with the parameter's name.
    if (needed > kMaxVaryingBytes)
        throw DbError(QStringLiteral("Value of parameter '%1' is too long (%2 bytes)")
                          .arg(m_parsed.paramNames.value(index))
                          .arg(needed),
                      0, m_text);
    // Doubling keeps slowly growing values from forcing a rebuild each time: from 32 bytes, a need
    // of 40 gives 64 and a need of 100 gives 100. From 20000, a need of 20001 is capped at 32765.
    // The slot never shrinks again, which spares later runs of the kept statement.
    m_textLength[index] = qMin(kMaxVaryingBytes, qMax(needed, m_textLength[index] * 2));
    try {
        layOutInput();
    } catch (const FbException& e) {
        fb::throwDbError(e, m_text);
    }
}

void FbStatement::bind(const QHash<QString, QVariant>& values, ITransaction* transaction)
{
    const int count = int(m_params.size());
    for (int i = 0; i < count; ++i) {
        // Names are in upper case, so the keys of values must be too. A name used twice is looked
        // up for each marker and gets the same value.
        const QString& name = m_parsed.paramNames[i];
        const auto it = values.constFind(name);
        // A missing entry is an error, whereas an entry holding a null or invalid QVariant is sent
        // as NULL. Entries that match no parameter are ignored.
        if (it == values.constEnd())
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(name), 0, m_text);
        const QVariant& v = it.value();
        const Slot* s = &m_params[i];
        if (!v.isValid() || v.isNull()) {
            *reinterpret_cast<short*>(&m_inBuffer[s->nullOffset]) = -1;
            continue;
        }
        switch (s->type) {
        case SQL_VARYING: {
            const QByteArray bytes = textBytes(v);
            // The limit counts UTF-8 bytes, not characters.
            if (unsigned(bytes.size()) > s->length) {
                growTextParameter(i, unsigned(bytes.size()));
                // The loop's increment brings i back to 0. This ends, because the slot now holds
                // the value, so each parameter can restart the loop at most once per call.
                i = -1;   // the layout was rebuilt: bind every value again at its new offset
                continue;
            }
            // A VARCHAR slot is a two-byte length followed by the text, without a terminator:
            // "abc" is stored as 3 and then three bytes.
            unsigned char* p = &m_inBuffer[s->offset];
            const auto len = static_cast<unsigned short>(bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, bytes.constData(), len);
            break;
        }
        case SQL_INT64: {
            ISC_INT64 n = 0;
            if (isTextVariant(v)) {
                const QString t = v.toString().trimmed();
                bool ok = false;
                // Whole numbers are tried first, since a detour through double would lose digits
                // beyond 2^53.
                n = t.toLongLong(&ok);
                if (!ok) {
                    const double d = QLocale::c().toDouble(t, &ok);
                    if (!ok || !std::isfinite(d))
                        throw DbError(conversionMessage(v.toString()), -413, m_text);
                    // Halves round away from zero: "2.5" becomes 3 and "-2.5" becomes -3.
                    n = std::llround(d);
                }
            } else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
                n = std::llround(v.toDouble());   // as the server rounds a number stored into an integer
            } else {
                bool ok = false;
                n = v.toLongLong(&ok);
                if (!ok)
                    throw DbError(conversionMessage(v.toString()), -413, m_text);
            }
            std::memcpy(&m_inBuffer[s->offset], &n, sizeof n);
            break;
        }
        case SQL_DOUBLE: {
            bool ok = false;
            // The C locale fixes the point as decimal separator whatever the user's settings are.
            const double d = isTextVariant(v) ? QLocale::c().toDouble(v.toString().trimmed(), &ok) : v.toDouble(&ok);
            if (!ok)
                throw DbError(conversionMessage(v.toString()), -413, m_text);
            std::memcpy(&m_inBuffer[s->offset], &d, sizeof d);
            break;
        }
        case SQL_BOOLEAN: {
            bool b = false;
            if (isTextVariant(v)) {
                // Words outside these two lists raise a conversion error instead of counting as
                // false.
                const QString t = v.toString().trimmed().toLower();
                if (t == u"true" || t == u"1" || t == u"t" || t == u"y" || t == u"yes")
                    b = true;
                else if (t == u"false" || t == u"0" || t == u"f" || t == u"n" || t == u"no")
                    b = false;
                else
                    throw DbError(conversionMessage(v.toString()), -413, m_text);
            } else {
                b = v.toBool();
            }
            m_inBuffer[s->offset] = b ? FB_TRUE : FB_FALSE;
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            // The message carries only the blob's id, so the content is written first, in the
            // transaction the statement will run in.
            writeBlob(transaction, &id, textBytes(v));
            std::memcpy(&m_inBuffer[s->offset], &id, sizeof id);
            break;
        }
        default:
            // Reached by types that layOutInput() passed on unchanged and that have no case above.
            throw DbError(QStringLiteral("Parameter '%1' has a type that cannot be bound").arg(name), 0, m_text);
        }
        *reinterpret_cast<short*>(&m_inBuffer[s->nullOffset]) = 0;
    }
}

void FbStatement::writeBlob(ITransaction* transaction, ISC_QUAD* id, const QByteArray& bytes)
{
    fb::Status status;
    IBlob* blob = nullptr;
    try {
        blob = m_attachment->createBlob(&status, transaction, id, 0, nullptr);
        // 70000 bytes go out as segments of 32768, 32768 and 4464. An empty value writes no
        // segment and yields an empty blob, not NULL.
        for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobSegment) {
            const auto len = unsigned(qMin<qsizetype>(kBlobSegment, bytes.size() - pos));
            blob->putSegment(&status, len, bytes.constData() + pos);
        }
        blob->close(&status);   // releases it
    } catch (const FbException& e) {
        // Runs only if creating, writing or closing failed; after a successful close() the pointer
        // must not be touched.
        if (blob)
            blob->release();
        fb::throwDbError(e, m_text);
    }
}

QByteArray FbStatement::readBlob(ITransaction* transaction, const ISC_QUAD* id) const
{
    fb::Status status;
    IBlob* blob = nullptr;
    QByteArray bytes;
    try {
        // The interface takes a non-const id, hence the cast.
        blob = m_attachment->openBlob(&status, transaction, const_cast<ISC_QUAD*>(id), 0, nullptr);
        char buffer[kBlobSegment];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&status, sizeof buffer, buffer, &got);
            // RESULT_SEGMENT means that the segment was longer than the buffer and its rest comes
            // with the next call, so it counts as data. Other results end the loop.
            if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(buffer, got);
        }
        blob->close(&status);
    } catch (const FbException& e) {
        if (blob)
            blob->release();
        fb::throwDbError(e, m_text);
    }
    return bytes;
}

QVariant FbStatement::readColumn(const Slot& s, ITransaction* transaction) const
{
    const unsigned char* p = &m_outBuffer[s.offset];
    // The null indicator is tested before the value is decoded; NULL becomes an invalid QVariant,
    // whatever the column's type.
    if (*reinterpret_cast<const short*>(&m_outBuffer[s.nullOffset]))
        return {};
    // The engine stores scaled numbers as integers with a negative power of ten: 12345 with scale
    // -2 is 123.45. The result is a double.
    auto scaled = [&](double raw) { return raw * std::pow(10.0, s.scale); };
    switch (s.type) {
    case SQL_VARYING: {
        unsigned short len = 0;
        std::memcpy(&len, p, sizeof len);
        const char* text = reinterpret_cast<const char*>(p + sizeof len);
        if (s.charSet == kCharSetOctets)
            return QByteArray(text, len);
        return QString::fromUtf8(text, len);
    }
    case SQL_TEXT: {
        const char* text = reinterpret_cast<const char*>(p);
        if (s.charSet == kCharSetOctets)
            return QByteArray(text, s.length);
        unsigned len = s.length;
        // CHAR values arrive padded with blanks to their full length. Binary ones returned above
        // keep every byte, since a trailing 0x20 may be data.
        while (len > 0 && text[len - 1] == ' ')
            --len;
        return QString::fromUtf8(text, len);
    }
    case SQL_SHORT: {
        short n;
        std::memcpy(&n, p, sizeof n);
        return s.scale ? QVariant(scaled(n)) : QVariant(int(n));
    }
    case SQL_LONG: {
        ISC_LONG n;
        std::memcpy(&n, p, sizeof n);
        return s.scale ? QVariant(scaled(n)) : QVariant(int(n));
    }
    case SQL_INT64: {
        ISC_INT64 n;
        std::memcpy(&n, p, sizeof n);
        return s.scale ? QVariant(scaled(double(n))) : QVariant(qlonglong(n));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case SQL_BOOLEAN:
        return *p != FB_FALSE;
    case SQL_TYPE_DATE: {
        ISC_DATE date;
        std::memcpy(&date, p, sizeof date);
        unsigned y, m, d;
        fb::util()->decodeDate(date, &y, &m, &d);
        // Dates leave as text with slashes and zero padding, such as 2024/03/05, while textBytes()
        // sends QDate values with dashes.
        return QString::asprintf("%04u/%02u/%02u", y, m, d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME time;
        std::memcpy(&time, p, sizeof time);
        unsigned h, mi, sec, frac;
        fb::util()->decodeTime(time, &h, &mi, &sec, &frac);
        return QString::asprintf("%02u:%02u:%02u", h, mi, sec);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        unsigned y, m, d, h, mi, sec, frac;
        fb::util()->decodeDate(ts.timestamp_date, &y, &m, &d);
        fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &sec, &frac);
        // The fraction of a second is decoded because the call demands it, but it does not appear
        // in the text.
        return QString::asprintf("%04u/%02u/%02u %02u:%02u:%02u", y, m, d, h, mi, sec);
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The id alone is of no use later, so the content is read while the row's transaction is
        // still open.
        const QByteArray bytes = readBlob(transaction, &id);
        // Only text blobs in a character set other than OCTETS become strings; the rest stay byte
        // arrays.
        if (s.subType == isc_blob_text && s.charSet != kCharSetOctets)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default:
        return {};
    }
}

// Decodes the row now in m_outBuffer, in the order of m_columnNames. The values are copies, so
// they survive the next fetch and the end of the transaction.
QVector<QVariant> FbStatement::readRow(ITransaction* transaction) const
{
    QVector<QVariant> row;
    row.reserve(int(m_columns.size()));
    for (const Slot& s : m_columns)
        row.append(readColumn(s, transaction));
    return row;
}

QList<FieldDef> FbStatement::buildFieldDefs() const
{
    QList<FieldDef> defs;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Slot& s = m_columns[i];
        FieldDef def;
        def.name = m_columnNames[i];
        switch (s.type) {
        case SQL_SHORT:
        case SQL_LONG:
            // Follows readColumn(), which returns a double as soon as a scale is present.
            def.type = s.scale ? FieldType::Float : FieldType::Integer;
            break;
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            // Takes in 64-bit integers even without a scale, although readColumn() returns those
            // as qlonglong.
            def.type = FieldType::Float;
            break;
        case SQL_BOOLEAN:
            def.type = FieldType::Integer;
            break;
        default:
            // Dates, times and blobs land here too, without a size. A UTF-8 length counts four
            // bytes per character, so VARCHAR(20) reports 80 and gets size 20; with other
            // character sets the byte length is taken as it is.
            def.type = FieldType::Text;
            // A text column declared with N characters holds the N code page 950 bytes its field allows.
            if (s.type == SQL_VARYING || s.type == SQL_TEXT)
                def.size = s.charSet == kCharSetUtf8 ? int(s.length / 4) : int(s.length);
            break;
        }
        defs.append(def);
    }
    return defs;
}

} // namespace data
