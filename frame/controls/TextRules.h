// What a box lets the user type into a text column: capitals where the column wants them, and no more than the
// column holds, counted in code page 950 bytes as the database stores it.
#pragma once

#include <QValidator>

namespace data {
class Field;
}

namespace frame {

// Applies to typing, pasting and input-method text alike; text set by the program is not checked.
class TextRulesValidator : public QValidator {
public:
    explicit TextRulesValidator(QObject* parent) : QValidator(parent) {}
    void setRules(bool upper, int maxBytes);
    State validate(QString& input, int& position) const override;

private:
    bool m_upper = false;
    int m_max = 0;
};

// The byte size of a text field; 0 (no limit) for other fields or none.
int textFieldBytes(const data::Field* field);

} // namespace frame
