// A bound combo that lists the rows of another dataset and stores the chosen row's key.
#include "frame/controls/DbLookupCombo.h"

#include "data/Dataset.h"
#include "data/Field.h"
#include "frame/Guard.h"
#include "frame/controls/FieldLink.h"

#include <QLineEdit>

namespace frame {
namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

DbLookupCombo::DbLookupCombo(const QString& objectName, QWidget* parent)
    : DbComboBox(objectName, Style::DropDown, parent)
{
}

void DbLookupCombo::setLookup(data::Dataset* list, const QString& keyField, const QStringList& displayFields)
{
    m_list = list;
    m_keyField = keyField;
    m_displayFields = displayFields;
}

void DbLookupCombo::showPopup()
{
    const bool ready = guarded(link()->messages(), [this] {
        if (m_beforeDropDown)
            m_beforeDropDown();
        reloadItems();
    });
    if (ready)
        DbComboBox::showPopup();
}

void DbLookupCombo::reloadItems()
{
    // Keep what the user is typing: clearing the items would empty the edit text.
    const QString typed = currentText();
    const bool blocked = blockSignals(true);
    clear();
    if (m_list && m_list->isActive()) {
        const data::Field& key = m_list->fieldByName(m_keyField);
        QVector<int> shown;
        for (const QString& name : m_displayFields)
            shown.push_back(m_list->fieldByName(name).index());
        for (int row = 0; row < m_list->recordCount(); ++row) {
            const QString keyText = m_list->valueAt(row, key.index()).toString();
            QStringList parts{keyText};
            for (int index : shown)
                parts << m_list->valueAt(row, index).toString();
            addItem(parts.join(QStringLiteral("  ")));
            setItemData(count() - 1, keyText, kKeyRole);
        }
    }
    setCurrentIndex(indexOfValue(typed));
    setEditText(typed);
    blockSignals(blocked);
}

QString DbLookupCombo::valueOfItem(int index) const
{
    return itemData(index, kKeyRole).toString();
}

int DbLookupCombo::indexOfValue(const QString& value) const
{
    return findData(value, kKeyRole, Qt::MatchExactly);
}

} // namespace frame
