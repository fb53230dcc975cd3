// The per-user rights of Power.dat: which commands a window may run.
#include "frame/Rights.h"

#include "data/Dataset.h"
#include "data/Errors.h"
#include "frame/FrameTexts.h"
#include "frame/Messages.h"

namespace frame {

int rightValue(data::Dataset& power, const QString& formName, const QString& column)
{
    // Locate compares the whole text, case-sensitively: "formorvane" is not the bill window's row.
    if (!power.isActive() || !power.locate(QString::fromLatin1(kFormNameColumn), formName))
        return 0;
    return power.fieldByName(column).asInteger();
}

void requireRight(data::Dataset& power, const QString& formName, const QString& column, Messages& messages)
{
    if (hasRight(power, formName, column))
        return;
    messages.plain(QString::fromUtf8(texts::kNoRight));
    throw data::Abort();
}

} // namespace frame
