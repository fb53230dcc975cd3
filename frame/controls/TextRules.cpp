// What a box lets the user type into a text column.
#include "frame/controls/TextRules.h"

#include "data/Codepage950.h"
#include "data/Field.h"

namespace frame {

void TextRulesValidator::setRules(bool upper, int maxBytes)
{
    m_upper = upper;
    m_max = maxBytes;
}

QValidator::State TextRulesValidator::validate(QString& input, int&) const
{
    if (m_upper)
        input = input.toUpper();
    if (m_max > 0 && data::cp950::byteLength(input) > m_max)
        return Invalid;
    return Acceptable;
}

int textFieldBytes(const data::Field* field)
{
    return field && field->type() == data::FieldType::Text ? field->size() : 0;
}

} // namespace frame
