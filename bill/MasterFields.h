// The bill header columns of ADMINISTER_MASTER as the bill list holds them, in the list's column order.
#pragma once

#include <QList>
#include <QStringList>

namespace data {
struct FieldDef;
}

namespace bill {

// The 34 header columns with their sizes and captions; MASTERBILLID is required.
QList<data::FieldDef> masterFieldDefs();
// Their names in the same order (the copy assigns them in this order; the save writes them in it).
QStringList masterColumnNames();

} // namespace bill
