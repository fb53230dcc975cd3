// The fixed field lists of the look-up lists: products, customers and sales barcodes, with their captions.
#include "search/LookupLists.h"

#include <initializer_list>

namespace search {

namespace {

// One table row, in the order the initialisers below use. The pointers refer to string literals,
// which live as long as the program, so no copy is needed until defs builds its QStrings.
struct Column {
    const char* name;
    data::FieldType type;
    // Counts for Text columns only; the number and integer rows write 0.
    int size;
    const char* label;
    // Stands last with a default, so that only the required columns have to spell it out.
    bool required = false;
};

constexpr auto T = data::FieldType::Text;
constexpr auto F = data::FieldType::Float;
constexpr auto I = data::FieldType::Integer;

// Turns the compact rows into field definitions, keeping their order, and builds a new list on
// every call.
QList<data::FieldDef> defs(std::initializer_list<Column> columns)
{
    QList<data::FieldDef> list;
    for (const Column& c : columns) {
        data::FieldDef def;
        // Column names are plain ASCII, whereas the captions below hold Chinese characters and
        // have to be decoded as UTF-8.
        def.name = QString::fromLatin1(c.name);
        def.type = c.type;
        // PROD_ID, a Text row with 20, gets size 20; PACK1_QTY, a Float row, gets 0 whatever its
        // row says.
        def.size = c.type == T ? c.size : 0;
        def.label = QString::fromUtf8(c.label);
        def.required = c.required;
        list << def;
    }
    return list;
}

} // namespace

// The multi-record dialog gives these to CDS_PRODUCT before it is opened. Some names are also
// looked up as strings elsewhere: PROD_ID, PROD_ID2 and PROD_BARCODE when a code is collected, and
// PROD_NAME, PROD_SCALE, UNITNAME and SALE_PRICE when the grid columns are arranged. Those
// look-ups skip a missing column or return an empty code, so a renamed entry would raise no error
// there. Only PROD_ID is required.
QList<data::FieldDef> productListFieldDefs()
{
    return defs({
        {"PROD_ID", T, 20, "商品編號", true}, {"PROD_ID2", T, 20, "第二代碼"},
        {"PROD_BARCODE", T, 20, "國際條碼"}, {"PROD_NAME", T, 50, "商品名稱"},
        {"PROD_SCALE", T, 30, "規格"}, {"PROD_SNAME", T, 20, "商品簡稱"},
        {"UNITNAME", T, 10, "單位"}, {"PACK1_QTY", F, 0, "內包數量"},
        {"PACK1", T, 10, "內包單位"}, {"PACK1_BARCODE", T, 20, "內包條碼"},
        {"PACK2_QTY", F, 0, "外包數量"}, {"PACK2", T, 10, "外包單位"},
        {"PACK2_BARCODE", T, 20, "外包條碼"}, {"PROVIDER_ID", T, 10, "廠商代號"},
        {"PROVIDER_NAME", T, 50, "廠商名稱"}, {"PUT_IT", T, 10, "儲位代號"},
        {"IN_PACK", T, 10, "進貨包裝"}, {"SAL_PACK", T, 10, "銷貨單位"},
        {"STOCK_QTY", T, 5, "扣庫存量"}, {"PSALE_PRICE", F, 0, "門市價"},
        {"SALE_PRICE", F, 0, "定價"}, {"FIRST_COST", F, 0, "期初成本"},
        {"STD_COST", F, 0, "標準成本"}, {"AVG_COST", F, 0, "平均成本"},
        {"MAVG_COST", F, 0, "月平均成本"}, {"IN_TAG", I, 0, "進貨管制"},
        {"SAL_TAG", I, 0, "銷貨管制"},
        {"DEL_FLAG", T, 5, "淘汰"}, {"FLAG", T, 10, "註記"},
        {"HI_ITEMID", T, 10, "大類號碼"}, {"MID_ITEMID", T, 10, "中類號碼"},
        {"PD_ITEMID", T, 10, "類別代號"}, {"PD_ITEMNAME", T, 20, "商品類別"},
        {"PD_CLASSID", T, 5, "屬姓代號"}, {"PD_CLASSNAME", T, 10, "商品屬性"},
        {"CR_DATE", T, 10, "建檔日期"}, {"PHOTO_PATH", T, 200, "圖檔路徑"},
        {"DESCRIPTION", T, 200, "商品描述"}, {"SAFE_DAY", I, 0, "前置天數"},
        {"SAFE_QTY", I, 0, "安全庫存"}, {"BEFORE_QTY", F, 0, "期初數量"},
        {"NOW_QTY", F, 0, "現有數量"}, {"NEAR_INDATE", T, 10, "最近進貨日"},
        {"NEAR_SALDATE", T, 10, "最近銷貨日"}, {"ABC", T, 5, "商品等級"},
        {"PT_CLASS", T, 2, "盤點週期"}, {"BILL_CLASS", T, 1, "卷別"},
        {"MAKE_POINT", I, 0, "製作位置"}, {"CHG_DATE", T, 10, "異動日期"},
        {"CHG_USER", T, 10, "異動人員"},
    });
}

// Only CUST_ID is required. TEL_1 and TEL_2 carry the same caption, so a column has to be
// identified by its name, not by its caption. CR_DATE and CHG_DATE are text of size 10, while
// CLOSE_ACCDATE and REC_DAY are integers.
QList<data::FieldDef> searchCustomerFieldDefs()
{
    return defs({
        {"CUST_ID", T, 10, "客戶代號", true}, {"CUST_NAME", T, 50, "客戶名稱"},
        {"CUST_SNAME", T, 20, "簡稱"}, {"INVO_HEAD", T, 50, "發票抬頭"},
        {"CUST_CLASSID", T, 10, "類別代號"}, {"CUST_CLASSNAME", T, 20, "類別名稱"},
        {"BOSS", T, 20, "負責人"}, {"TEL_1", T, 20, "公司電話"},
        {"TEL_2", T, 20, "公司電話"}, {"E_MAIL", T, 50, "電子郵件"},
        {"FAX", T, 20, "傳真號碼"}, {"BUSINESS_NUM", T, 10, "統一編號"},
        {"BUSINESS_ADD", T, 60, "發票地址"}, {"MAIL_NUM", T, 5, "郵遞區號"},
        {"CORP_ADD", T, 60, "公司地址"}, {"FREI_ADD", T, 60, "送貨地址"},
        {"BILL_ADD", T, 60, "帳單地址"}, {"CON_MAN", T, 20, "連絡人"},
        {"CON_PHONE", T, 20, "連絡電話"}, {"CON_MPHONE", T, 20, "行動電話"},
        {"SALES_ID", T, 10, "業務代號"}, {"SALES_NAME", T, 20, "業務姓名"},
        {"CASH_DISCOUNT", F, 0, "現金折扣"},
        {"TAX_KIND", T, 10, "稅別"}, {"BANK_ID", T, 20, "銀行代號"},
        {"BANK_NAME", T, 50, "銀行名稱"}, {"ACC_UPPER", F, 0, "帳款額度"},
        {"BILL_UPPER", F, 0, "票據額度"}, {"BEFORE_NOTREC", F, 0, "期初未收"},
        {"BEFORE_ADVREC", F, 0, "期初預收"}, {"NOTREC", F, 0, "未收帳款"},
        {"ADVREC", F, 0, "預收帳款"}, {"NOT_PAYBILL", F, 0, "未兌票據"},
        {"REC_KIND", T, 10, "收款方式"}, {"FRI_KIND", T, 10, "送貨方式"},
        {"CLOSE_ACC", T, 10, "結帳方式"}, {"CLOSE_ACCDATE", I, 0, "月結帳日"},
        {"REC_DAY", I, 0, "收款日期"}, {"STATE", T, 10, "停止往來"},
        {"PRICE_FLAG", T, 1, "價格取用"}, {"CR_DATE", T, 10, "建檔日期"},
        {"REMARK", T, 200, "備忘錄"}, {"CHG_DATE", T, 10, "異動日期"},
        {"CHG_USER", T, 10, "異動人員"}, {"FREIGHT", T, 50, "貨運"},
    });
}

// The one list here with two required columns, PROD_ID and SAL_BARCODE. PACK_QTY is an integer,
// unlike the Float pack quantities of the product list, and PROD_ID has a different caption from
// the one it has there.
QList<data::FieldDef> prodSaleFieldDefs()
{
    return defs({
        {"PROD_ID", T, 20, "主商品代號", true}, {"SAL_BARCODE", T, 20, "銷售條碼", true},
        {"SAL_NAME", T, 50, "銷售品名"}, {"PACK_QTY", I, 0, "包裝數"},
        {"SAL_UNITNAME", T, 10, "單位"}, {"SAL_PRICE", F, 0, "售價"},
        {"STD_COST", F, 0, "標準成本"}, {"VIP_PRICE", F, 0, "會員價"},
        {"CHG_DATE", T, 10, ""},
    });
}

} // namespace search
