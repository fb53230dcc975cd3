// A column of a cached dataset: its definition, its value in the current record, and its validation hooks.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace data {

class Dataset;

enum class FieldType {
    Text,     // text(N): N is a byte count in code page 950
    Float,    // double
    Integer,  // 32-bit signed
};

enum class FieldKind {
    Data,        // read from and written to rows
    Calculated,  // computed by the dataset's onCalcFields for each record, never stored
    Aggregate,   // computed over all rows (expression "SUM(COLUMN)"); null when there is nothing to sum
};

struct FieldDef {
    QString name;                 // column name, matched without regard to case
    FieldType type = FieldType::Text;
    int size = 0;                 // Text only: maximum bytes in code page 950; 0 means unlimited
    QString label;                // display label; empty means the name
    bool required = false;        // a post with this field empty fails "Field '<label>' must have a value"
    FieldKind kind = FieldKind::Data;
    QString expression;           // Aggregate only, e.g. "SUM(AMT)"
    QString displayFormat;        // Float/Integer: a numfmt::formatFloat pattern
    bool readOnly = false;
    bool visible = true;
};

// Values are QVariant: an invalid (null) QVariant is "empty"; Text holds QString, Float double, Integer int.
class Field {
public:
    Field(Dataset* dataset, FieldDef def, int index);

    Dataset* dataset() const { return m_dataset; }
    int index() const { return m_index; }
    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    FieldKind kind() const { return m_def.kind; }
    int size() const { return m_def.size; }
    const FieldDef& def() const { return m_def; }
    QString displayLabel() const { return m_def.label.isEmpty() ? m_def.name : m_def.label; }
    void setDisplayLabel(const QString& label) { m_def.label = label; }
    QString displayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString& format);
    bool isRequired() const { return m_def.required; }
    bool isReadOnly() const { return m_def.readOnly; }
    void setReadOnly(bool readOnly) { m_def.readOnly = readOnly; }
    bool isVisible() const { return m_def.visible; }
    void setVisible(bool visible) { m_def.visible = visible; }

    // Reading: the current record's value; while this field's own validation runs, the value being assigned.
    // Reading a dataset with no current record gives empty.
    QVariant value() const;
    bool isNull() const;
    // Empty text for null; Float through numfmt::floatToStr; Integer as decimal.
    QString asString() const;
    // Null reads 0. A Text field converts its text: numfmt::strToFloat / strToInt (ConversionError on bad text,
    // also on empty text: "'' is not a valid integer value").
    double asFloat() const;
    int asInteger() const;
    // Display text: numbers through the display format (none: asString); text as stored.
    QString displayText() const;
    // The text a control shows while editing (numbers unformatted).
    QString editText() const { return asString(); }
    // The same texts for a value of this field taken from any row (grids).
    QString stringOf(const QVariant& value) const;
    QString displayTextOf(const QVariant& value) const;

    // Writing (only in edit or insert state, else DatasetError "<dataset>: Dataset not in edit or insert mode";
    // calculated fields only inside onCalcFields; aggregates never).
    // Each assignment, also of the same value:
    //  1. converts to the field's type (ConversionError on bad text; Text: code page 950 check, DatasetError naming
    //     the field's label when a character cannot be stored, then cut to the byte size at a whole character);
    //  2. runs onValidate with this field reading as the new value and every other field as stored; assignments
    //     made inside run their own validation at once, to completion; a throw leaves this field's old value and
    //     propagates (fields already assigned keep theirs);
    //  3. stores the value, marks the record modified, runs onChange and notifies dataChanged(this).
    void setValue(const QVariant& value);
    void setAsString(const QString& text);  // empty text stores null for numbers, empty for text
    void setAsFloat(double value);
    void setAsInteger(int value);
    void clear();                           // stores null (runs validation like any assignment)

    std::function<void(Field&)> onValidate;  // throw data::Abort or data::Error to refuse
    std::function<void(Field&)> onChange;

private:
    friend class Dataset;
    Dataset* m_dataset;
    FieldDef m_def;
    int m_index;
    bool m_validating = false;
    QVariant m_validatingValue;
};

} // namespace data
