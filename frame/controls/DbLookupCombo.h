// A bound combo that lists the rows of another dataset and stores the chosen row's key.
#pragma once

#include "frame/controls/DbComboBox.h"

#include <QPointer>
#include <QStringList>
#include <functional>

namespace data {
class Dataset;
}

namespace frame {

// The list is filled from the list dataset each time it drops down: one item per row, the key field followed by
// the display fields. A typed text is stored as the key itself (the field's validation decides whether it exists).
class DbLookupCombo : public DbComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(const QString& objectName = {}, QWidget* parent = nullptr);

    void setLookup(data::Dataset* list, const QString& keyField, const QStringList& displayFields);
    data::Dataset* listDataset() const { return m_list; }

    // Runs before each drop-down (inside the guard), e.g. to open the list dataset the first time.
    void setBeforeDropDown(std::function<void()> hook) { m_beforeDropDown = std::move(hook); }

    void showPopup() override;
    // Fills the items from the list dataset now.
    void reloadItems();

protected:
    QString valueOfItem(int index) const override;
    int indexOfValue(const QString& value) const override;

private:
    QPointer<data::Dataset> m_list;
    QString m_keyField;
    QStringList m_displayFields;
    std::function<void()> m_beforeDropDown;
};

} // namespace frame
