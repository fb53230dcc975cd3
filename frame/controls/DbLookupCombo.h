// A bound combo that lists the rows of another dataset and stores the chosen row's key.
#pragma once

#include "frame/controls/DbComboBox.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>

class QStandardItemModel;
class QTableView;

namespace data {
class Dataset;
}

namespace frame {

// The list is filled from the list dataset each time it drops down: a titled table of the key field and the display
// fields (titles from the fields' labels, columns as wide as their longest values), and optionally a column that
// marks some keys (a stopped customer) with the marked rows greyed. A typed text is stored as the key itself (the
// field's validation decides whether it exists).
class DbLookupCombo : public DbComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(const QString& objectName = {}, QWidget* parent = nullptr);

    void setLookup(data::Dataset* list, const QString& keyField, const QStringList& displayFields);
    data::Dataset* listDataset() const;

    // Keys shown greyed with the text in a column of their own, titled as given (refreshed with each drop-down).
    void setMarkColumn(const QString& title, const QString& mark);
    void setMarkedKeys(const QSet<QString>& keys) { m_marked = keys; }
    QTableView* listView() const { return m_view; }

    // Runs before each drop-down (inside the guard), e.g. to open the list dataset the first time.
    void setBeforeDropDown(std::function<void()> hook) { m_beforeDropDown = std::move(hook); }

    void showPopup() override;
    // Fills the items from the list dataset now.
    void reloadItems();

protected:
    QString valueOfItem(int index) const override;
    int indexOfValue(const QString& value) const override;

private:
    void fitListWidth();
    QPointer<data::Dataset> m_list;
    QString m_keyField;
    QStringList m_displayFields;
    std::function<void()> m_beforeDropDown;
    QStandardItemModel* m_items;
    QTableView* m_view;
    QString m_markTitle;
    QString m_mark;
    QSet<QString> m_marked;
};

} // namespace frame
