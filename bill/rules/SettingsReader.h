// Reads the two groups of window-level settings from the host program folder, and the display formats they choose.
#pragma once

#include "bill/Settings.h"

#include <QString>

namespace bill {

// Tolmex.ini, section [privite]; a missing file, section or key gives empty text.
HostSettings readHostSettings(const QString& iniPath);

// The first row of Tolmex.dat. Throws data::FileError when the file is missing or unreadable,
// data::DatasetError when one of the nine columns is missing, data::ConversionError when PROD_CODE or TOTAL_KIND
// is not an integer or TAX_SAL is a non-empty text that is not a number.
SalesParameters readSalesParameters(const QString& datPath);

// The display pattern for a decimals setting: 0 to 3 give "#,#0" to "#,#0.000"; any other value keeps layoutFormat.
QString decimalsFormat(int decimals, const QString& layoutFormat);

} // namespace bill
