// The bill header columns of ADMINISTER_MASTER as the bill list holds them, and their field handles.
#include "bill/MasterFields.h"

#include "data/Dataset.h"
#include "data/Field.h"

namespace bill {

namespace {

// Sets the type explicitly and has no `required` parameter; the one required column is marked
// after the list is built.
data::FieldDef text(const char* name, int size, const QString& label)
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = data::FieldType::Text;
    def.size = size;
    def.label = label;
    return def;
}

// Numeric columns carry no size. Without a `format` the display format stays empty; of the eight
// numeric columns only TOTAL_AMT passes one.
data::FieldDef number(const char* name, const QString& label, const QString& format = {})
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = data::FieldType::Float;
    def.label = label;
    def.displayFormat = format;
    return def;
}

} // namespace

// The single source for the header's columns: the wiring gives the result to CDS_SaleMaster, and
// masterColumnNames() derives its names from it. A column added here reaches both, but needs its
// own handle in MasterFields as well. Each call builds a fresh list, so changing a returned copy
// affects nobody else.
QList<data::FieldDef> masterFieldDefs()
{
    // Grouped thousands and two decimals, so 1234.5 reads 1,234.50.
    const QString layoutMoney = QStringLiteral("#,0.00");
    // Dates such as BILL_DATE and ACC_DATE are held as text of size 10, not as a date type, so
    // code that compares or calculates with them has to treat them as strings or convert them
    // first. The last three columns have an empty label.
    QList<data::FieldDef> defs{
        text("MASTERBILLID", 20, QStringLiteral("單據編號")),
        text("BILL_DATE", 10, QStringLiteral("單據日期")),
        text("SALES_ID", 10, QStringLiteral("業務代號")),
        text("SALES_NAME", 20, QStringLiteral("業務姓名")),
        text("CUST_ID", 10, QStringLiteral("客戶代號")),
        text("CUST_NAME", 50, QStringLiteral("客戶名稱")),
        text("SOURCEID", 20, QStringLiteral("來源單號")),
        text("SOURCE_DATE", 10, QStringLiteral("訂購日期")),
        number("TOTAL_AMT", QStringLiteral("小計"), layoutMoney),
        number("TOTAL_TAX", QStringLiteral("稅額")),
        number("TOTAL_MONEY", QStringLiteral("合計")),
        number("NOW_REC", QStringLiteral("現收帳款")),
        number("TOTAL_DISCOUNT", QStringLiteral("總折讓")),
        number("SURPLUS", QStringLiteral("未收金額")),
        number("RECED_AMT", QStringLiteral("已收金額")),
        text("STORE_ID", 10, QStringLiteral("分店代號")),
        text("STOCK_ID", 10, QStringLiteral("分倉代號")),
        text("STOCK_NAME", 20, QStringLiteral("分倉名稱")),
        text("FLAG", 10, QStringLiteral("單別")),
        text("TAX_KIND", 1, QStringLiteral("稅別")),
        text("FR_FLAG", 10, QStringLiteral("出貨方式")),
        text("NOTE", 100, QStringLiteral("備註")),
        text("PRICE_FLAG", 1, QStringLiteral("價格取用")),
        text("REC_MEM", 50, QStringLiteral("收貨人")),
        text("REC_ADD", 50, QStringLiteral("收貨地址")),
        text("REC_PHONE", 20, QStringLiteral("連絡電話")),
        text("INVOICE_NUM", 10, QStringLiteral("發票號碼")),
        text("CHG_DATE", 10, QStringLiteral("異動日期")),
        text("CHG_USER", 10, QStringLiteral("異動人員")),
        text("HOME_BILLID", 20, QStringLiteral("宅配單號")),
        number("U_DIS", QStringLiteral("折扣")),
        text("ACC_DATE", 10, {}),
        text("INVOICE_CLASS", 10, {}),
        text("PROJ_ID", 20, {}),
    };
    // Marks MASTERBILLID by position, so it must remain the first entry; a column inserted before
    // it would become the required one instead.
    defs[0].required = true;
    return defs;
}

// Keeps the order of masterFieldDefs(): 34 names, from MASTERBILLID to PROJ_ID. Code that pairs
// names with values by position depends on that order.
QStringList masterColumnNames()
{
    // The loop below may run over the returned temporary directly, since a range-for keeps it
    // alive until the loop ends.
    QStringList names;
    for (const data::FieldDef& def : masterFieldDefs())
        names << def.name;
    return names;
}

// Looks up each column by name once, so that users reach it through a member instead of a string.
// The dataset must already have its columns, as CDS_SaleMaster does after
// setFieldDefs(masterFieldDefs()), and must outlive this object. The 34 names match the
// definitions above one for one. The compiler does not check these strings, so a column renamed or
// removed there must be changed here too. Each lookup depends only on `ds`, so the order of the
// initializers does not matter.
MasterFields::MasterFields(data::Dataset& ds)
    : master(ds),
      MASTERBILLID(ds.fieldByName(QStringLiteral("MASTERBILLID"))),
      BILL_DATE(ds.fieldByName(QStringLiteral("BILL_DATE"))),
      SALES_ID(ds.fieldByName(QStringLiteral("SALES_ID"))),
      SALES_NAME(ds.fieldByName(QStringLiteral("SALES_NAME"))),
      CUST_ID(ds.fieldByName(QStringLiteral("CUST_ID"))),
      CUST_NAME(ds.fieldByName(QStringLiteral("CUST_NAME"))),
      SOURCEID(ds.fieldByName(QStringLiteral("SOURCEID"))),
      SOURCE_DATE(ds.fieldByName(QStringLiteral("SOURCE_DATE"))),
      TOTAL_AMT(ds.fieldByName(QStringLiteral("TOTAL_AMT"))),
      TOTAL_TAX(ds.fieldByName(QStringLiteral("TOTAL_TAX"))),
      TOTAL_MONEY(ds.fieldByName(QStringLiteral("TOTAL_MONEY"))),
      NOW_REC(ds.fieldByName(QStringLiteral("NOW_REC"))),
      TOTAL_DISCOUNT(ds.fieldByName(QStringLiteral("TOTAL_DISCOUNT"))),
      SURPLUS(ds.fieldByName(QStringLiteral("SURPLUS"))),
      RECED_AMT(ds.fieldByName(QStringLiteral("RECED_AMT"))),
      STORE_ID(ds.fieldByName(QStringLiteral("STORE_ID"))),
      STOCK_ID(ds.fieldByName(QStringLiteral("STOCK_ID"))),
      STOCK_NAME(ds.fieldByName(QStringLiteral("STOCK_NAME"))),
      FLAG(ds.fieldByName(QStringLiteral("FLAG"))),
      TAX_KIND(ds.fieldByName(QStringLiteral("TAX_KIND"))),
      FR_FLAG(ds.fieldByName(QStringLiteral("FR_FLAG"))),
      NOTE(ds.fieldByName(QStringLiteral("NOTE"))),
      PRICE_FLAG(ds.fieldByName(QStringLiteral("PRICE_FLAG"))),
      REC_MEM(ds.fieldByName(QStringLiteral("REC_MEM"))),
      REC_ADD(ds.fieldByName(QStringLiteral("REC_ADD"))),
      REC_PHONE(ds.fieldByName(QStringLiteral("REC_PHONE"))),
      INVOICE_NUM(ds.fieldByName(QStringLiteral("INVOICE_NUM"))),
      CHG_DATE(ds.fieldByName(QStringLiteral("CHG_DATE"))),
      CHG_USER(ds.fieldByName(QStringLiteral("CHG_USER"))),
      HOME_BILLID(ds.fieldByName(QStringLiteral("HOME_BILLID"))),
      U_DIS(ds.fieldByName(QStringLiteral("U_DIS"))),
      ACC_DATE(ds.fieldByName(QStringLiteral("ACC_DATE"))),
      INVOICE_CLASS(ds.fieldByName(QStringLiteral("INVOICE_CLASS"))),
      PROJ_ID(ds.fieldByName(QStringLiteral("PROJ_ID")))
{
}

} // namespace bill
