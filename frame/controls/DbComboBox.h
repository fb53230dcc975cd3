// A bound combo box: a drop-down list the user may type into, or a fixed list.
#pragma once

#include "frame/controls/BoundControl.h"

#include <QComboBox>

namespace data {
class DataSource;
}

namespace frame {

class FieldLink;
class TextRulesValidator;

// Editable: the typed text is stored on Enter or when the focus leaves; a chosen item is stored at once. A refused
// text stays in the box, selected, with the focus.
// Fixed list: choosing an item stores its text. Either way the dataset enters edit state first.
class DbComboBox : public QComboBox, public BoundControl {
    Q_OBJECT
public:
    enum class Style { DropDown, DropDownList };

    explicit DbComboBox(const QString& objectName = {}, Style style = Style::DropDown, QWidget* parent = nullptr);
    void bind(data::DataSource* source, const QString& fieldName);
    FieldLink* link() const { return m_link; }

    bool isUpperCase() const { return m_upperCase; }
    void setUpperCase(bool upper) { m_upperCase = upper; }

    bool commit() override;
    // The text shown was refused and is not stored: the focus stays until the clerk corrects it.
    bool holdsRefusedText() const { return m_refused; }

public slots:
    void refreshDisplay();

protected:
    // The value an item stores: its text here; a look-up combo stores the row's key.
    virtual QString valueOfItem(int index) const;
    // Where the shown value sits in the list; -1 when not there.
    virtual int indexOfValue(const QString& value) const;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onActivated(int index);
    void keepRefused(const QString& typed);
    FieldLink* m_link;
    TextRulesValidator* m_rules = nullptr;   // editable only
    bool m_upperCase = false;
    bool m_dirty = false;
    bool m_showing = false;
    bool m_refused = false;
};

} // namespace frame
