// The line list's field definitions (ADMINISTER_SUB plus the position and the amount sum) and the rules' field table.
#include "bill/lines/LineFields.h"

#include "bill/lines/LineRules.h"
#include "data/Dataset.h"

namespace bill {

namespace {

// Builds the schema of the line list and binds the rules' field table to it by name. text() and
// number() make plain columns, lineFieldDefs() collects them and appends two derived ones, and
// LineFields looks most of those names up in the dataset and keeps references. The dataset
// therefore needs its fields before a LineFields is constructed, and a column that LineFields uses
// must be renamed in both places.
data::FieldDef text(const char* name, int size, const char* label = "")
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = data::FieldType::Text;
    def.size = size;
    // The labels hold Chinese text, so they are decoded as UTF-8; Latin-1, enough for the ASCII
    // column names, would garble the titles.
    def.label = QString::fromUtf8(label);
    return def;
}

// Sets no size, since a width in characters applies only to text; the size stays at the
// definition's default.
data::FieldDef number(const char* name, const char* label = "")
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = data::FieldType::Float;
    def.label = QString::fromUtf8(label);
    return def;
}

} // namespace

// Builds a new list on each call. Labels are not unique (PROD_ID and TEMPPRODID share one, as do
// U_PRICE and V_PRICE), so a column has to be identified by its name.
QList<data::FieldDef> lineFieldDefs()
{
    QList<data::FieldDef> defs = {
        text("MASTERBILLID", 20, "單據編號"),
        text("KEYINTIME", 20, "輸入時間"),
        text("PROD_ID", 20, "商品編號"),
        text("PROD_NAME", 50, "商品名稱"),
        text("PROD_SCALE", 30, "商品規格"),
        number("QTY", "數量"),
        text("UNITNAME", 10, "單位"),
        number("U_PRICE", "單價"),
        number("AMT", "金額"),
        text("BILL_DATE", 10, "單據日期"),
        text("STORE_ID", 10),
        text("STOCK_ID", 10),
        text("PROD_BARCODE", 20, "國際條碼"),
        text("SOURCEID", 20, "來源單號"),
        text("TEMPPRODID", 20, "商品編號"),
        number("V_QTY", "數量"),
        text("V_UNIT", 10, "單位"),
        number("V_PRICE", "單價"),
        number("PACK1_QTY", "內包數量"),
        text("PACK1_NAME", 10, "內包"),
        number("PACK2_QTY", "外包數量"),
        text("PACK2_NAME", 10, "外包單位"),
        text("STOCK_QTY", 5, "扣庫存"),
        text("PD_ITEMID", 10, "廢別編號"),
        number("ORDER_QTY", "訂購數"),
        text("ORDER_UNIT", 10, "訂購單位"),
        text("DISCOUNT", 10, "毛利率"),
        text("REMARK", 50, "備註"),
        number("SALE_PRICE", "售價"),
        text("CUST_ID", 10, "客戶代號"),
        text("FLAG", 10, "單別"),
        text("CHG_DATE", 10),
        text("CHG_USER", 10),
        number("AVG_COST"),
        number("PACK_QTY"),
        number("STD_COST"),
        number("B_PRICE", "折前單價"),
        number("U_DIS", "折扣%"),
        text("MS", 1),
        text("ACC_DATE", 10),
        number("GIVE_QTY", "贈量"),
        number("V_GIVE_QTY", "贈量"),
    };

    // The position is marked as calculated, which sets it apart from the plain columns above; it
    // is worked out for the list, not entered.
    data::FieldDef recId;
    recId.name = QStringLiteral("RECID");
    recId.type = data::FieldType::Integer;
    recId.label = QStringLiteral("序");
    recId.kind = data::FieldKind::Calculated;
    defs.append(recId);

    // Sums AMT over the lines: amounts of 10.5 and 20 show as 30.50. The format keeps at least one
    // digit before the point, so a zero sum reads 0.00.
    data::FieldDef subTotal;
    subTotal.name = QStringLiteral("SUB_TOTAL");
    subTotal.type = data::FieldType::Float;
    subTotal.kind = data::FieldKind::Aggregate;
    subTotal.expression = QStringLiteral("SUM(AMT)");
    subTotal.displayFormat = QStringLiteral("#0.00");
    defs.append(subTotal);
    return defs;
}

// Binds each reference for good, so the dataset must keep its Field objects in place while this
// table is in use. A name that is not found throws out of the constructor, so a half-bound table
// never exists. A new reference member needs an initializer here as well, or the constructor does
// not compile.
LineFields::LineFields(data::Dataset& ds)
    : lines(ds),
      MASTERBILLID(ds.fieldByName(QStringLiteral("MASTERBILLID"))),
      KEYINTIME(ds.fieldByName(QStringLiteral("KEYINTIME"))),
      PROD_ID(ds.fieldByName(QStringLiteral("PROD_ID"))),
      PROD_NAME(ds.fieldByName(QStringLiteral("PROD_NAME"))),
      PROD_SCALE(ds.fieldByName(QStringLiteral("PROD_SCALE"))),
      QTY(ds.fieldByName(QStringLiteral("QTY"))),
      UNITNAME(ds.fieldByName(QStringLiteral("UNITNAME"))),
      U_PRICE(ds.fieldByName(QStringLiteral("U_PRICE"))),
      AMT(ds.fieldByName(QStringLiteral("AMT"))),
      STORE_ID(ds.fieldByName(QStringLiteral("STORE_ID"))),
      STOCK_ID(ds.fieldByName(QStringLiteral("STOCK_ID"))),
      PROD_BARCODE(ds.fieldByName(QStringLiteral("PROD_BARCODE"))),
      SOURCEID(ds.fieldByName(QStringLiteral("SOURCEID"))),
      TEMPPRODID(ds.fieldByName(QStringLiteral("TEMPPRODID"))),
      V_QTY(ds.fieldByName(QStringLiteral("V_QTY"))),
      V_UNIT(ds.fieldByName(QStringLiteral("V_UNIT"))),
      V_PRICE(ds.fieldByName(QStringLiteral("V_PRICE"))),
      PACK1_QTY(ds.fieldByName(QStringLiteral("PACK1_QTY"))),
      PACK1_NAME(ds.fieldByName(QStringLiteral("PACK1_NAME"))),
      PACK2_QTY(ds.fieldByName(QStringLiteral("PACK2_QTY"))),
      PACK2_NAME(ds.fieldByName(QStringLiteral("PACK2_NAME"))),
      STOCK_QTY(ds.fieldByName(QStringLiteral("STOCK_QTY"))),
      PD_ITEMID(ds.fieldByName(QStringLiteral("PD_ITEMID"))),
      DISCOUNT(ds.fieldByName(QStringLiteral("DISCOUNT"))),
      SALE_PRICE(ds.fieldByName(QStringLiteral("SALE_PRICE"))),
      CHG_DATE(ds.fieldByName(QStringLiteral("CHG_DATE"))),
      CHG_USER(ds.fieldByName(QStringLiteral("CHG_USER"))),
      AVG_COST(ds.fieldByName(QStringLiteral("AVG_COST"))),
      PACK_QTY(ds.fieldByName(QStringLiteral("PACK_QTY"))),
      STD_COST(ds.fieldByName(QStringLiteral("STD_COST"))),
      B_PRICE(ds.fieldByName(QStringLiteral("B_PRICE"))),
      U_DIS(ds.fieldByName(QStringLiteral("U_DIS"))),
      MS(ds.fieldByName(QStringLiteral("MS"))),
      GIVE_QTY(ds.fieldByName(QStringLiteral("GIVE_QTY"))),
      V_GIVE_QTY(ds.fieldByName(QStringLiteral("V_GIVE_QTY"))),
      RECID(ds.fieldByName(QStringLiteral("RECID")))
{
}

// Reads the fields at the moment of the call, so the result describes the line that is current
// then and must be fetched again for another line.
arithmetic::UnitNames LineFields::unitNames() const
{
    // The values are matched by position: three names, then the two pack sizes. With UNITNAME PC,
    // PACK1_NAME BOX and PACK1_QTY 12, BOX is second and 12 fourth; swapping the sizes would still
    // compile but pair each pack with the other's quantity.
    return {UNITNAME.asString(), PACK1_NAME.asString(), PACK2_NAME.asString(), arithmetic::ext(PACK1_QTY.value()),
            arithmetic::ext(PACK2_QTY.value())};
}

} // namespace bill
