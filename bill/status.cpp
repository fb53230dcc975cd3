// The bill window's feedback: what the status line says after a save, a delete and a terminal transfer, and whether
// the bill holds typing not yet saved (the title's mark, the question before F9 throws it away).
#include "bill/FrmOrvane.h"

#include "bill/Texts.h"
#include "data/DataSource.h"
#include "data/Dataset.h"

#include <QTimer>

namespace bill {

void TFormOrvane::attachStatusReports()
{
    data::Dataset& master = *m_wiring->CDS_SaleMaster;
    // After the save rules: the message says what they stored, and a refused save says nothing.
    master.afterPost = [this, saved = master.afterPost](data::Dataset& d) {
        if (saved)
            saved(d);
        showStatusMessage(texts::kStatusSaved.arg(d.fieldByName(QStringLiteral("MASTERBILLID")).asString()));
    };
    master.beforeDelete = [this, check = master.beforeDelete](data::Dataset& d) {
        if (check)
            check(d);
        m_deleting = d.fieldByName(QStringLiteral("MASTERBILLID")).asString();
    };
    master.afterDelete = [this, deleted = master.afterDelete](data::Dataset& d) {
        if (deleted)
            deleted(d);
        showStatusMessage(texts::kStatusDeleted.arg(std::exchange(m_deleting, {})));
    };

    // The header's and the lines' changes that come after the command that made or opened the bill count as typing.
    connect(DataSource1, &data::DataSource::stateChanged, this, [this] { startTypingWatch(); });
    connect(DataSource1, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (field)
            noteTyping();
    });
    connect(m_wiring->DataSource2, &data::DataSource::stateChanged, this, [this] {
        if (m_wiring->CDS_SaleSub->isEditing())
            noteTyping();
    });
    connect(m_wiring->DataSource2, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        if (field)
            noteTyping();
    });
}

void TFormOrvane::startTypingWatch()
{
    m_typed = false;
    // What the command itself assigns (a new bill's defaults, a copy's columns) is no typing of the clerk's.
    m_settling = true;
    QTimer::singleShot(0, this, [this] {
        m_settling = false;
        updateUnsavedMark();
    });
}

void TFormOrvane::noteTyping()
{
    if (m_settling || m_typed || !m_wiring->CDS_SaleMaster->isEditing())
        return;
    m_typed = true;
    updateUnsavedMark();
}

bool TFormOrvane::hasUnsavedChanges() const
{
    const data::Dataset& master = *m_wiring->CDS_SaleMaster;
    if (!master.isEditing())
        return false;
    // A copied bill carries lines nobody has saved yet.
    const bool newLines = master.state() == data::DatasetState::Insert && m_wiring->CDS_SaleSub->recordCount() > 0;
    return m_typed || newLines || m_wiring->CDS_SaleSub->isModified();
}

} // namespace bill
