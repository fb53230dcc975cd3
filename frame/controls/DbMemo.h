// A bound multi-line memo (the bill's note).
#pragma once

#include "frame/controls/BoundControl.h"

#include <QPlainTextEdit>

namespace data {
class DataSource;
}

namespace frame {

class FieldLink;

// Stores its text when the focus leaves; typing puts the dataset into edit state first.
class DbMemo : public QPlainTextEdit, public BoundControl {
    Q_OBJECT
public:
    explicit DbMemo(const QString& objectName = {}, QWidget* parent = nullptr);
    void bind(data::DataSource* source, const QString& fieldName);
    FieldLink* link() const { return m_link; }
    bool commit() override;

public slots:
    void refreshDisplay();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void keepWithinColumn();
    FieldLink* m_link;
    bool m_dirty = false;
    bool m_showing = false;
};

} // namespace frame
