// Reads the two groups of window-level settings from the host program folder, and the display formats they choose.
#include "bill/rules/SettingsReader.h"

#include "data/DataPacket.h"
#include "data/Dataset.h"
#include "data/NumberFormat.h"

#include <QFileInfo>
#include <QSettings>

namespace bill {

namespace {

// "Its text as an integer; 0 when the text is empty or not an integer."
int lenientInteger(const data::Field& field)
{
    return data::numfmt::toInt(field.asString()).value_or(0);
}

} // namespace

HostSettings readHostSettings(const QString& iniPath)
{
    HostSettings settings;
    if (!QFileInfo::exists(iniPath))
        return settings;
    QSettings ini(iniPath, QSettings::IniFormat);
    // QSettings reads the part before the slash as the section, so the spelling "privite" must
    // match the file. A missing key yields an invalid variant, whose text is empty.
    settings.userId = ini.value(QStringLiteral("privite/userid")).toString();
    settings.storeId = ini.value(QStringLiteral("privite/storeid")).toString();
    settings.stockId = ini.value(QStringLiteral("privite/stockid")).toString();
    return settings;
}

SalesParameters readSalesParameters(const QString& datPath)
{
    data::Dataset file(QStringLiteral("Tolmex"));
    data::loadFromFile(file, datPath);
    file.first();

    // Filled locally and returned only when complete: a column that throws leaves the caller's
    // earlier parameters as they were.
    SalesParameters params;
    params.lowerQty = stockCheckFrom(lenientInteger(file.fieldByName(QStringLiteral("LOWER_QTY"))));
    params.lowerCost = costCheckFrom(lenientInteger(file.fieldByName(QStringLiteral("LOWER_COST"))));
    // Read strictly, unlike the lenient columns around it: a text that is no integer throws here,
    // where LOWER_QTY would quietly become 0. The same holds for TOTAL_KIND.
    params.prodCode = prodCodeFrom(file.fieldByName(QStringLiteral("PROD_CODE")).asInteger());
    params.totalKind = totalKindFrom(file.fieldByName(QStringLiteral("TOTAL_KIND")).asInteger());
    const data::Field& taxSal = file.fieldByName(QStringLiteral("TAX_SAL"));
    // The empty text is caught before asFloat(), so a blank rate means 0 while any other text that
    // is not a number still throws.
    params.taxSal = taxSal.asString().isEmpty() ? 0.0 : taxSal.asFloat();
    params.qtyDot = lenientInteger(file.fieldByName(QStringLiteral("QTY_DOT")));
    params.priceDot = lenientInteger(file.fieldByName(QStringLiteral("PRICE_DOT")));
    params.totalDot = lenientInteger(file.fieldByName(QStringLiteral("TOTAL_DOT")));
    params.taxDot = lenientInteger(file.fieldByName(QStringLiteral("TAX_DOT")));
    file.close();
    return params;
}

QString decimalsFormat(int decimals, const QString& layoutFormat)
{
    // An empty decimals column arrives here as 0 through lenientInteger() and so selects "#,#0";
    // only a number outside 0 to 3, such as 4 or -1, keeps the layout's own pattern.
    switch (decimals) {
    case 0: return QStringLiteral("#,#0");
    case 1: return QStringLiteral("#,#0.0");
    case 2: return QStringLiteral("#,#0.00");
    case 3: return QStringLiteral("#,#0.000");
    default: return layoutFormat;
    }
}

} // namespace bill
