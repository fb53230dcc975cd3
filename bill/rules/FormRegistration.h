// The window's row in SYS_FORMDATA, the host's register of windows.
#pragma once

#include <QString>

namespace data {
class Query;
}

namespace bill {

// Inserts the row (name, caption, main table) when the register has none for this window name; a row inserted by
// another user at the same moment counts as present. Runs on the reading connection, committed at once.
void registerForm(data::Query& query, const QString& formName, const QString& caption, const QString& masterTable);

} // namespace bill
