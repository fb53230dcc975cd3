// A column of a cached dataset: conversions on the way in and out; storing goes through the dataset.
#include "Field.h"

#include "Codepage950.h"
#include "DataTexts.h"
#include "DatasetImpl.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "data/rounding/Rounding.h"

#include <climits>
#include <cmath>

namespace data {
namespace {

// Converts values between loose QVariants and the three stored forms (text, double, 32-bit
// integer), and guards each assignment to a column. Reads go through value(), which takes the
// current record's value from the dataset, or the pending one while this field is being validated;
// the text, number and display getters build on it. The setters all funnel into setValue, which
// checks the field's kind and the dataset's state, converts, runs onValidate and only then hands
// the result to the dataset's assign.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(const QVariant& v)
{
    return isNumberType(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Floating-point values take the same formatter as stringOf uses for Float fields, so a number put
// into a Text field reads the same as it would in a Float field.
QString rawText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return numfmt::floatToStr(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

} // namespace

Field::Field(Dataset* dataset, FieldDef def, int index) : m_dataset(dataset), m_def(std::move(def)), m_index(index) {}

void Field::setDisplayFormat(const QString& format)
{
    m_def.displayFormat = format;
    // No stored value changes here, but displayText does, so the dataset is still told; the null
    // argument names no single field.
    m_dataset->d->notifyData(nullptr);
}

QVariant Field::value() const
{
    // A separate flag is needed because the pending value may itself be null, as when clear() is
    // being validated.
    if (m_validating)
        return m_validatingValue;
    return m_dataset->d->readValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return stringOf(value());
}

QString Field::stringOf(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Float:
        return numfmt::floatToStr(v.toDouble());
    case FieldType::Integer:
        return QString::number(v.toInt());
    case FieldType::Text:
        break;
    }
    return rawText(v);
}

double Field::asFloat() const
{
    // A null Text field goes to the parser as empty text, so it does not take the zero path that
    // null numbers take below.
    if (m_def.type == FieldType::Text)
        return numfmt::strToFloat(asString());
    const QVariant v = value();
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

int Field::asInteger() const
{
    if (m_def.type == FieldType::Text)
        return numfmt::strToInt(asString());
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_def.type == FieldType::Float)
        return static_cast<int>(roundHalfEven(v.toDouble()));
    return v.toInt();
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant& v) const
{
    if (m_def.type == FieldType::Text || m_def.displayFormat.isEmpty() || !v.isValid() || v.isNull())
        return stringOf(v);
    return numfmt::formatFloat(m_def.displayFormat, v.toDouble());
}

// The value as this field stores it; refuses what it cannot hold.
static QVariant convertForField(const Field& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.type()) {
    case FieldType::Text: {
        QString s = rawText(v);
        if (s.isEmpty())
            return {};
        const QString bad = cp950::firstUnencodable(s);
        if (!bad.isEmpty())
            throw DatasetError(QString::fromUtf8(texts::unencodable).arg(f.displayLabel(), bad));
        if (f.size() > 0)
            s = cp950::truncateToBytes(s, f.size());
        return s;
    }
    case FieldType::Float: {
        if (isNumberType(v))
            return v.toDouble();
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1.0 : 0.0;
        const QString s = v.toString();
        if (s.isEmpty())
            return {};
        return numfmt::strToFloat(s);
    }
    case FieldType::Integer: {
        if (isIntegerType(v)) {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (!ok || n < INT_MIN || n > INT_MAX)
                throw ConversionError(QString::fromUtf8(texts::notInteger).arg(v.toString()));
            return int(n);
        }
        if (isNumberType(v)) {
            // A fraction assigned to an integer rounds the way the toolkit's Round does: ties to even.
            const long double r = roundHalfEven(v.toDouble());
            if (!std::isfinite(r) || r < INT_MIN || r > INT_MAX)
                throw ConversionError(QString::fromUtf8(texts::notInteger).arg(rawText(v)));
            return int(r);
        }
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        const QString s = v.toString();
        if (s.isEmpty())
            return {};
        return numfmt::strToInt(s);
    }
    }
    return {};
}

void Field::setValue(const QVariant& value)
{
    Dataset::Impl& d = *m_dataset->d;
    if (m_def.kind == FieldKind::Aggregate)
        throw DatasetError(QString::fromUtf8(texts::fieldReadOnly).arg(displayLabel()));
    if (m_def.kind == FieldKind::Calculated) {
        // Calculated values go straight into calcValues, without onValidate or assign, so this
        // branch must come before the editing check.
        if (d.state != DatasetState::CalcFields)
            throw DatasetError(QString::fromUtf8(texts::fieldReadOnly).arg(displayLabel()));
        (*d.calcValues)[m_index] = convertForField(*this, value);
        return;
    }
    if (!d.isEditing())
        throw DatasetError(d.tr(texts::notEditing));
    // Converting first means a refused value throws before any state changes, and onValidate sees
    // the final form, with text already cut to size.
    const QVariant converted = convertForField(*this, value);

    // Inside the validation this field reads as the new value; a nested assignment to the same field
    // must not lose the outer one's view of it.
    const bool wasValidating = m_validating;
    const QVariant previous = m_validatingValue;
    m_validating = true;
    m_validatingValue = converted;
    try {
        if (onValidate)
            onValidate(*this);
    } catch (...) {
        m_validating = wasValidating;
        m_validatingValue = previous;
        throw;
    }
    // The outer view is restored before assign, so reads made from there on come from the record.
    // If onValidate assigns this same field, the nested call finishes its own assign first and the
    // outer value is assigned last.
    m_validating = wasValidating;
    m_validatingValue = previous;
    d.assign(*this, converted);
}

void Field::setAsString(const QString& text)
{
    setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

void Field::setAsInteger(int value)
{
    setValue(value);
}

void Field::clear()
{
    setValue(QVariant());
}

} // namespace data
