// A bound group of radio buttons: each item stores its value in the field.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

namespace data {
class DataSource;
}

namespace frame {

class FieldLink;

// Items are laid out in the given number of columns, filled row by row. Without values an item stores its caption.
// A field value that matches no item leaves every button unchecked.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DbRadioGroup(const QString& objectName = {}, const QString& title = {}, QWidget* parent = nullptr);
    void bind(data::DataSource* source, const QString& fieldName);
    FieldLink* link() const { return m_link; }

    void setItems(const QStringList& captions, const QStringList& values = {});
    QStringList items() const { return m_captions; }
    QStringList values() const;
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // The checked item; -1 when none.
    int itemIndex() const;
    // Chooses an item as a click would (edit state first, then the value is stored); false when refused.
    bool chooseItem(int index);

signals:
    // The checked item changed, by the user or because the record changed.
    void changed();

public slots:
    void refreshDisplay();

private:
    void relayout();
    void showIndex(int index);
    FieldLink* m_link;
    QButtonGroup* m_buttons;
    QGridLayout* m_grid;
    QStringList m_captions;
    QStringList m_values;
    int m_columns = 1;
    int m_shown = -1;
    bool m_showing = false;
};

} // namespace frame
