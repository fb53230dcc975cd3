// The window's row in SYS_FORMDATA, the host's register of windows.
#include "bill/rules/FormRegistration.h"

#include "data/Errors.h"
#include "data/Query.h"

namespace bill {

namespace {

const QString kFind = QStringLiteral("SELECT Form_name FROM SYS_FORMDATA WHERE form_name = :FORM_NAME");
const QString kInsert = QStringLiteral(
    "INSERT INTO SYS_FORMDATA (Form_name, Form_caption, master_table) VALUES (:FORM_NAME, :FORM_CAPTION, "
    ":MASTER_TABLE)");

} // namespace

void registerForm(data::Query& query, const QString& formName, const QString& caption, const QString& masterTable)
{
    query.setSql(kFind);
    query.setParam(QStringLiteral("FORM_NAME"), formName);
    query.open();
    const bool registered = !query.asString(QStringLiteral("Form_name")).isEmpty();
    query.close();
    if (registered)
        return;
    query.setSql(kInsert);
    query.setParam(QStringLiteral("FORM_NAME"), formName);
    query.setParam(QStringLiteral("FORM_CAPTION"), caption);
    query.setParam(QStringLiteral("MASTER_TABLE"), masterTable);
    try {
        query.execute();
    } catch (const data::DbError& error) {
        // Another user opening the window for the first time got there first.
        if (!error.isUniqueViolation())
            throw;
    }
}

} // namespace bill
