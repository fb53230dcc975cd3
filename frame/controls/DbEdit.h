// A bound one-line edit: shows a field, stores what the user types.
#pragma once

#include "frame/controls/BoundControl.h"

#include <QLineEdit>

namespace data {
class DataSource;
}

namespace frame {

class FieldLink;

// Shows Field::displayText, and Field::editText while it has the focus. The first keystroke puts the dataset into
// edit state (autoEdit); a refusal drops the keystroke. The text is stored on Enter or when the focus leaves; a
// refused text gives way to the field's value again.
class DbEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    DbEdit(const QString& objectName, QWidget* parent);

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    QString fieldName() const;
    void setFieldName(const QString& name);
    void bind(data::DataSource* source, const QString& fieldName);

    // Typed letters become capitals.
    bool isUpperCase() const { return m_upperCase; }
    void setUpperCase(bool upper);
    // Longest text in code page 950 bytes; 0 takes the field's size.
    int maxBytes() const { return m_maxBytes; }
    void setMaxBytes(int bytes);

    bool commit() override;
    FieldLink* link() const { return m_link; }
    // True while the user has typed something that is not stored yet.
    bool isDirty() const { return m_dirty; }

public slots:
    void refreshDisplay();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateValidator();
    int effectiveMaxBytes() const;
    FieldLink* m_link;
    bool m_upperCase = false;
    int m_maxBytes = 0;
    bool m_dirty = false;
    bool m_showing = false;
};

// Whether a key press would change an edit's text (characters, deletion, paste, cut, undo).
bool keyChangesText(const QKeyEvent* event);

} // namespace frame
