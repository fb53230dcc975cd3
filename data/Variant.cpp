// Moving raw values between fields: the conversions that fail the way the toolkit fails.
#include "Variant.h"

#include "DataTexts.h"
#include "Errors.h"
#include "NumberFormat.h"

namespace data {

double variantToDouble(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        throw ConversionError(QString::fromUtf8(texts::nullToDouble));
    if (value.typeId() == QMetaType::QString)
        return numfmt::strToFloat(value.toString());
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        throw ConversionError(QString::fromUtf8(texts::notFloat).arg(value.toString()));
    return v;
}

} // namespace data
