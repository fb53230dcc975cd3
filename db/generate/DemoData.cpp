// The fixed demo data set.
#include "DemoData.h"

#include <stdexcept>

namespace gen {

// This must remain the id of an employee in the constructor's list. The customer and product row
// builders write the same id as a literal, so a change has to be made there too.
const QString DemoData::userId = QStringLiteral("U01");
const QString DemoData::storeId = QStringLiteral("S01");
const QString DemoData::createdOn = QStringLiteral("2025/01/02");

// Nine fixed digits and three from the product number make the twelve that ean13 needs, so numbers
// up to 999 fit. Product 1 gets 4710000000011.
QString demoBarcode(int product) { return ean13(QString::asprintf("471000000%03d", product)); }
// A different fixed part keeps the inner pack's barcode apart from the product's own and from the
// outer pack's: product 1 gets 4710000100018 here.
QString demoPack1Barcode(int product) { return ean13(QString::asprintf("471000010%03d", product)); }
QString demoPack2Barcode(int product) { return ean13(QString::asprintf("471000020%03d", product)); }
// The number is the one-based position in the sales barcode table of writePricing, not a product
// number. The first entry there gets 2000000000015.
QString demoSalesBarcode(int n) { return ean13(QString::asprintf("200000000%03d", n)); }

namespace {

// The rows below are filled by position, so a new field has to go in the same place in each row. A
// missing pack has an empty name and a size of 1.
struct ProductLine {
    const char* name;
    const char* scale;
    const char* unit;
    const char* pack1;
    double pack1Qty;
    const char* pack2;
    // Counts inner packs, not base units. A carton of the first product holds 4 packs of 6, which
    // is 24 bottles.
    double pack2Qty;
    double salePrice;
    // The raw materials have 0 here, as they have no store price; the constructor then takes the
    // list price as their VIP price.
    double storePrice;
    double stdCost;
    double avgCost;
    const char* classId;
    const char* className;
    const char* flag;
    const char* memDiscount;
};

// Columns: name, scale, unit, inner pack, its size, outer pack, inner packs in it, list, store price, costs, class.
const ProductLine demoProducts[] = {
    {"紅茶飲料", "250ml", "瓶", "打", 6, "箱", 4, 20, 18, 11, 10.5, "01", "飲料", "商品", ""},
    {"烏龍茶", "600ml", "瓶", "打", 6, "箱", 4, 25, 22, 14, 13.8, "01", "飲料", "商品", "Y"},
    {"礦泉水", "1500ml", "瓶", "組", 6, "箱", 2, 18, 15, 8, 7.6, "01", "飲料", "商品", "N"},
    {"洗衣粉", "2kg", "包", "組", 3, "箱", 4, 189, 179, 120, 118, "02", "清潔用品", "商品", "N"},
    {"抽取式衛生紙", "110抽x12包", "串", "", 1, "", 1, 159, 149, 98, 96, "02", "清潔用品", "商品", ""},
    {"藍色原子筆", "0.5mm", "支", "盒", 12, "箱", 20, 10, 9, 4, 3.8, "03", "文具", "商品", ""},
    // Sold below its average cost: the cost check warns.
    {"A4影印紙", "70磅 500張", "包", "箱", 5, "", 1, 110, 105, 115, 120, "03", "文具", "商品", ""},
    {"醬油", "1000ml", "瓶", "打", 12, "", 1, 85, 79, 50, 49, "04", "調味品", "商品", "N"},
    {"白米", "3kg", "包", "", 1, "", 1, 230, 220, 160, 158, "04", "米糧", "商品", ""},
    {"沙拉油", "2L", "瓶", "箱", 6, "", 1, 150, 140, 105, 101, "04", "調味品", "商品", "Y"},
    {"高筋麵粉", "22kg", "袋", "", 1, "", 1, 520, 0, 420, 415, "05", "原料", "原料", ""},
    {"細砂糖", "50kg", "袋", "", 1, "", 1, 1350, 0, 1100, 1080, "05", "原料", "原料", ""},
    // Characters that code page 950 holds but older Big5 tables do not.
    {"圍棋碁盤～折疊式", "19路", "組", "", 1, "", 1, 680, 650, 380, 375, "03", "文具", "商品", ""},
};

struct StockLine {
    // Must match a code the constructor builds from the position in demoProducts. An unknown code
    // would still get a STORE_QTY row but add to no product's total.
    const char* product;
    const char* warehouse;
    double quantity;
};

// A0003 runs low in the main warehouse; A0006 has no row there at all.
const StockLine demoStock[] = {
    {"A0001", "01", 480}, {"A0001", "02", 96},  {"A0002", "01", 360}, {"A0002", "02", 48},
    {"A0003", "01", 5},   {"A0003", "02", 60},  {"A0004", "01", 120}, {"A0004", "02", 12},
    {"A0005", "01", 80},  {"A0005", "02", 20},  {"A0006", "02", 500}, {"A0006", "03", 1200},
    {"A0007", "01", 150}, {"A0007", "02", 25},  {"A0008", "01", 144}, {"A0008", "02", 24},
    {"A0009", "01", 60},  {"A0009", "02", 10},  {"A0010", "01", 90},  {"A0010", "02", 18},
    {"A0011", "01", 40},  {"A0012", "01", 15},  {"A0013", "01", 8},
};

} // namespace

// Employees have to be filled before customers, because each customer looks up its salesperson
// here. Product codes come from the table order, so the order of rows is part of the data.
DemoData::DemoData()
{
    // The order matters: the demo bills are delivered from the first warehouse, and the bulk data
    // picks from the first two.
    warehouses = {{"01", "總倉"}, {"02", "門市倉"}, {"03", "備品倉"}};
    employees = {{"U01", "王小明"}, {"E01", "陳美玲"}, {"E02", "林志豪"}, {"E03", "黃淑芬"}};

    auto cust = [this](const char* id, const char* name, const char* shortName, const char* phone, const char* address,
                       const char* contact, const char* salesId, const char* taxKind, const char* priceFlag,
                       const char* state, std::optional<double> discount) {
        // The name is copied from the employee found, so id and name agree. An unknown id throws,
        // and the demo data is then not constructed at all.
        const Employee& sales = employee(QString::fromUtf8(salesId));
        customers.append({id, name, shortName, phone, address, contact, sales.id, sales.name, taxKind, priceFlag, state,
                          discount});
    };
    cust("C001", "大安商行", "大安", "02-2700-1001", "台北市大安區復興南路一段100號", "張大安", "E01", "0", "0", "False",
         std::nullopt);
    // Tax included, history prices and a 90 percent discount together; the matching price history
    // is in writePricing.
    cust("C002", "信義百貨股份有限公司", "信義百貨", "02-2720-2002", "台北市信義區松高路11號", "李信義", "E02", "1", "1",
         "False", 90.0);
    // The tax-free customer, and the one with price flag "2" that the class discounts in
    // writePricing belong to.
    cust("C003", "永和超市", "永和", "02-2920-3003", "新北市永和區中山路一段50號", "吳永和", "E01", "2", "2", "False",
         85.0);
    // The one demo customer that has stopped business. No demo bill uses it, and the bulk data
    // leaves it out of its buyers.
    cust("C004", "中和小吃店", "中和", "02-2240-4004", "新北市中和區景平路200號", "周中和", "E03", "0", "0", "True",
         std::nullopt);
    cust("C005", "板橋文具行", "板橋", "02-2960-5005", "新北市板橋區文化路一段8號", "許板橋", "E02", "0", "0", "False",
         95.0);
    cust("C006", "碁峰棋院", "碁峰", "03-4250-6006", "桃園市中壢區中正路300號", "鄭碁峰", "U01", "0", "1", "False",
         std::nullopt);

    int n = 0;
    for (const ProductLine& l : demoProducts) {
        // The count is raised before use, so the first row becomes A0001. Stock, prices, orders
        // and bills refer to these codes, so new products belong at the end of the table; one in
        // the middle would shift all codes after it.
        ++n;
        Product p;
        p.id = QString::asprintf("A%04d", n);
        p.id2 = QString::asprintf("B%04d", n);
        p.barcode = demoBarcode(n);
        p.name = QString::fromUtf8(l.name);
        p.scale = QString::fromUtf8(l.scale);
        p.unit = QString::fromUtf8(l.unit);
        p.pack1 = QString::fromUtf8(l.pack1);
        p.pack1Qty = l.pack1Qty;
        // A barcode is given only where the pack exists. Otherwise it stays empty and productRow
        // passes it as null.
        p.pack1Barcode = p.pack1.isEmpty() ? QString() : demoPack1Barcode(n);
        p.pack2 = QString::fromUtf8(l.pack2);
        p.pack2Qty = l.pack2Qty;
        p.pack2Barcode = p.pack2.isEmpty() ? QString() : demoPack2Barcode(n);
        p.providerId = n <= 6 ? QStringLiteral("V01") : QStringLiteral("V02");
        p.providerName = n <= 6 ? QStringLiteral("北區食品批發有限公司") : QStringLiteral("南興貿易股份有限公司");
        p.salePrice = l.salePrice;
        p.storePrice = l.storePrice;
        p.stdCost = l.stdCost;
        p.avgCost = l.avgCost;
        // The VIP price is one below the store price. Without a store price that would give -1, so
        // the list price is used: 520 for the first raw material.
        p.vipPrice = l.storePrice > 0 ? l.storePrice - 1 : l.salePrice;
        p.classId = QString::fromUtf8(l.classId);
        p.className = QString::fromUtf8(l.className);
        p.itemId = QStringLiteral("D") + p.classId;
        p.itemName = p.className;
        p.flag = QString::fromUtf8(l.flag);
        p.memDiscount = QString::fromUtf8(l.memDiscount);
        p.ms = QStringLiteral("A");
        products.append(p);
    }
}

// Returns a reference into the product list, and bills keep its address, so the list must not
// change while they are in use. An unknown code throws, which exposes a mistyped code in the
// tables.
const Product& DemoData::product(const QString& id) const
{
    for (const Product& p : products)
        if (p.id == id)
            return p;
    throw std::logic_error("no demo product " + id.toStdString());
}

const Customer& DemoData::customer(const QString& id) const
{
    for (const Customer& c : customers)
        if (c.id == id)
            return c;
    throw std::logic_error("no demo customer " + id.toStdString());
}

// Also called by the constructor while it builds the customers, so it may rely on nothing but the
// employee list.
const Employee& DemoData::employee(const QString& id) const
{
    for (const Employee& e : employees)
        if (e.id == id)
            return e;
    throw std::logic_error("no demo employee " + id.toStdString());
}

// Inserts the master data first, then the stock, prices and orders that refer to it by code. Bills
// are not included, which lets the bulk data reuse this and write its own.
void DemoData::writeReference(Inserter& inserter) const
{
    for (const Warehouse& w : warehouses)
        inserter.insert(QStringLiteral("STOCK_ITEM"), warehouseRow(w));
    for (const Employee& e : employees)
        inserter.insert(QStringLiteral("EMPLOYEE"), employeeRow(e));
    for (const Customer& c : customers)
        inserter.insert(QStringLiteral("CUSTOMER"), customerRow(c, createdOn));
    writeStock(inserter);
    writePricing(inserter);
    writeOrders(inserter);

    // The third demo bill refers to PJ002, so that code has to stay in this list.
    const char* projects[][2] = {
        {"PJ001", "春季促銷專案"}, {"PJ002", "學校營養午餐供應"}, {"PJ003", "年終尾牙備品"}};
    for (const auto& pj : projects)
        inserter.insert(QStringLiteral("PROJ_ITEM"), {{"PROJ_ID", pj[0]}, {"PROJ_NAME", pj[1]}, {"REMARK", ""},
                                                      {"CHG_DATE", createdOn}, {"CHG_USER", userId}});
}

void DemoData::writeStock(Inserter& inserter) const
{
    for (const Product& p : products) {
        double total = 0;
        // Adds up all warehouses so that the product's total agrees with its STORE_QTY rows: A0001
        // gets 480 + 96 = 576. A product without stock rows would get 0.
        for (const StockLine& s : demoStock)
            if (p.id == QLatin1String(s.product))
                total += s.quantity;
        inserter.insert(QStringLiteral("PRODUCT"), productRow(p, total, createdOn));
    }
    for (const StockLine& s : demoStock)
        inserter.insert(QStringLiteral("STORE_QTY"),
                        {{"PROD_ID", s.product}, {"STOCK_ID", s.warehouse}, {"NOW_QTY", s.quantity}});
}

void DemoData::writePricing(Inserter& inserter) const
{
    struct SalesBarcode {
        const char* product;
        const char* name;
        // Base units in the package. The cost below is for the whole package: 24 bottles of A0003
        // at 8 each make 192.
        int packQty;
        const char* unit;
        // For the whole package, and not simply a multiple of the single price: six of A0001 cost
        // 108, against 120 bought singly.
        double price;
        double stdCost;
    };
    const SalesBarcode salesBarcodes[] = {
        {"A0001", "紅茶飲料 6入組", 6, "組", 108, 66},
        {"A0001", "紅茶飲料 單瓶", 1, "瓶", 20, 11},
        {"A0005", "抽取式衛生紙 3串組", 3, "組", 450, 294},
        {"A0003", "礦泉水 24入箱", 24, "箱", 360, 192},
    };
    int n = 0;
    // Barcodes are numbered in table order, starting at 1. The price history below uses number 1
    // for the six-pack of A0001, so that entry has to stay first.
    for (const SalesBarcode& b : salesBarcodes)
        inserter.insert(QStringLiteral("PROD_SALE"), {{"PROD_ID", b.product}, {"SAL_BARCODE", demoSalesBarcode(++n)},
                                                      {"SAL_NAME", b.name}, {"PACK_QTY", b.packQty},
                                                      {"SAL_UNITNAME", b.unit}, {"SAL_PRICE", b.price},
                                                      {"STD_COST", b.stdCost}, {"VIP_PRICE", b.price - 2},
                                                      {"CHG_DATE", createdOn}});

    // History prices are recorded under the code as keyed: one of C002's is under a sales barcode.
    const struct {
        const char* customer;
        // Either a product code or a sales barcode. C002 has both for A0001: 17.5 for the single
        // bottle and 100 for the six-pack.
        QString code;
        double price;
    } history[] = {
        {"C002", "A0001", 17.5}, {"C002", "A0002", 21}, {"C002", "A0004", 170},
        {"C002", demoSalesBarcode(1), 100}, {"C006", "A0007", 100}, {"C006", "A0013", 620},
    };
    for (const auto& h : history)
        inserter.insert(QStringLiteral("STORY_SAL"),
                        {{"CUST_ID", h.customer}, {"PROD_ID", h.code}, {"U_PRICE", h.price}, {"BILL_DATE", "2025/05/20"}});

    const char* classDiscounts[][2] = {{"01", "88"}, {"02", "92"}, {"04", "90"}};
    // The percentages are kept as text next to the class codes and converted here. Class "03" has
    // no entry, so the data also covers a class without a discount for this customer.
    for (const auto& d : classDiscounts)
        inserter.insert(QStringLiteral("CUST_PDCLASS_DIS"),
                        {{"CUST_ID", "C003"}, {"PD_CLASSID", d[0]}, {"DISCOUNT", QString::fromUtf8(d[1]).toDouble()}});

    // A0010 has two running ranges: the later start ("N") decides. A0005's range has ended.
    const char* furtherDiscount[][4] = {
        {"A0001", "N", "2024/01/01", "2099/12/31"}, {"A0002", "Y", "2024/01/01", "2099/12/31"},
        {"A0010", "Y", "2024/01/01", "2099/12/31"}, {"A0010", "N", "2025/01/01", "2099/12/31"},
        {"A0005", "N", "2020/01/01", "2020/12/31"},
    };
    // The end dates far in the future keep a range running whatever the current date, while the
    // one from 2020 has ended for good.
    for (const auto& f : furtherDiscount)
        inserter.insert(QStringLiteral("PSALE_SUB"),
                        {{"TEMPPRODID", f[0]}, {"SEC_DIS", f[1]}, {"INI_DATE", f[2]}, {"END_DATE", f[3]}});

    // The two promotion headers differ in their dates, one running and one ended. The lines below
    // refer to them by these numbers, so both places have to change together.
    inserter.insert(QStringLiteral("INPROMOTION_MASTER"), {{"MASTERBILLID", "PM202501010001"}, {"PROVIDER_ID", "V01"},
                                                           {"INI_DATE", "2025/01/01"}, {"END_DATE", "2099/12/31"}});
    inserter.insert(QStringLiteral("INPROMOTION_MASTER"), {{"MASTERBILLID", "PM202001010001"}, {"PROVIDER_ID", "V02"},
                                                           {"INI_DATE", "2020/01/01"}, {"END_DATE", "2020/12/31"}});
    const struct {
        const char* promotion;
        const char* product;
        double spCost;
        const char* flag;
        double price;
    } promoted[] = {
        {"PM202501010001", "A0002", 12, "0", 19.9},   // running, applies
        {"PM202501010001", "A0008", 45, "1", 70},     // running, flag keeps the list price
        {"PM202001010001", "A0003", 6, "0", 9.9},     // ended
    };
    // The name is looked up by product code, so a code that isn't in the demo products throws
    // instead of leaving a line without a name.
    for (const auto& p : promoted)
        inserter.insert(QStringLiteral("INPROMOTION_SUB"),
                        {{"MASTERBILLID", p.promotion}, {"TEMPPRODID", p.product}, {"PROD_ID", p.product},
                         {"PROD_NAME", product(QString::fromUtf8(p.product)).name}, {"SP_COST", p.spCost},
                         {"PSALE_FLAG", p.flag}, {"PSALE_PRICE", p.price}, {"G_PROD_ID", ""}, {"G_QTY", 0.0}});
}

void DemoData::writeOrders(Inserter& inserter) const
{
    // Open, disabled, fully delivered, and one whose flag is not spelled "False" exactly.
    const char* orders[][3] = {
        {"SO202506010001", "C001", "False"},
        {"SO202506010002", "C002", "True"},
        {"SO202506010003", "C001", "False"},
        {"SO202506010004", "C003", "false"},
    };
    for (const auto& o : orders)
        inserter.insert(QStringLiteral("ORDER_MASTER"), {{"MASTERBILLID", o[0]}, {"BILL_DATE", "2025/06/01"},
                                                         {"CUST_ID", o[1]}, {"DISABLE_FLAG", o[2]}});
    const struct {
        const char* order;
        const char* code;
        const char* unit;
        double vQty;
        // Price per line unit before the discount: a pack of six of A0001 at 20 each is 120.
        double bPrice;
        double uDis;
        // The ordered quantity in base units, entered by hand rather than computed. Two packs of
        // six make 12, so it has to be changed along with the line quantity or the pack size.
        double qty;
        // Unset is not the same as 0: it is inserted as null, meaning nothing was recorded, while
        // 0 says that nothing has been delivered yet.
        std::optional<double> delivered;
    } lines[] = {
        {"SO202506010001", "A0001", "打", 2, 120, 100, 12, 0.0},
        {"SO202506010001", "A0004", "包", 10, 189, 95, 10, 4.0},        // partly delivered
        {"SO202506010001", "A0008", "瓶", 5, 85, 100, 5, 5.0},          // fully delivered: skipped
        {"SO202506010001", "A0010", "瓶", 3, 150, 100, 3, std::nullopt}, // nothing recorded: skipped
        {"SO202506010002", "A0002", "瓶", 12, 25, 100, 12, 0.0},
        {"SO202506010003", "A0005", "串", 2, 159, 100, 2, 2.0},
        {"SO202506010004", "A0009", "包", 1, 230, 100, 1, 0.0},
    };
    for (const auto& l : lines)
        inserter.insert(QStringLiteral("ORDER_SUB"),
                        {{"MASTERBILLID", l.order}, {"TEMPPRODID", l.code}, {"V_UNIT", l.unit}, {"V_QTY", l.vQty},
                         {"B_PRICE", l.bPrice}, {"U_DIS", l.uDis}, {"QTY", l.qty},
                         {"OUT_QTY", l.delivered ? QVariant(*l.delivered) : QVariant()}});
}

// The bills are written in a fixed order, which decides their numbers: the two of 2025/06/02 end
// in 0001 and 0002. The counters aren't written here, so the caller has to do that after the last
// bill.
void DemoData::writeBills(BillWriter& writer, Inserter& inserter) const
{
    using U = PlannedLine::Unit;
    // Fills in what the bills have in common and returns a copy, so each one can be adjusted
    // before it is written. Unless changed, a bill has nothing received, no project and no source
    // order.
    auto bill = [&](const char* date, const char* cust, int startHour, std::initializer_list<PlannedLine> lines) {
        BillSpec b;
        b.date = QString::fromUtf8(date);
        // Points into this object's own customer list, as do the salesperson, warehouse and
        // products, so a specification must not outlive the demo data.
        b.customer = &customer(QString::fromUtf8(cust));
        b.salesperson = &employee(b.customer->salesId);
        b.storeId = storeId;
        b.warehouse = &warehouses.first();
        b.userId = userId;
        b.deliveryMethod = QStringLiteral("自送");
        b.invoiceClass = QStringLiteral("2,二聯式");
        b.startSecond = startHour * 3600;
        b.lines = lines;
        return b;
    };
    const auto p = [this](const char* id) { return &product(QString::fromUtf8(id)); };

    // Uses all three kinds of unit. At list price the lines are 2 packs at 120, 5 bottles at 18
    // and a carton of 12 at 189: 240 + 90 + 2268 = 2598 before tax. The 1000 received therefore
    // leaves a part outstanding.
    BillSpec partly = bill("2025/06/02", "C001", 9, {{p("A0001"), U::Inner, 2}, {p("A0003"), U::Base, 5},
                                                     {p("A0004"), U::Outer, 1}});
    partly.received = 1000;
    writer.write(partly);
    // Mixes lines with and without the customer's 90 percent: A0008 is marked "N" and keeps its
    // full price, while A0002 and A0010 are reduced.
    BillSpec paid = bill("2025/06/02", "C002", 10, {{p("A0002"), U::Base, 12}, {p("A0008"), U::Inner, 1},
                                                     {p("A0010"), U::Base, 2}});
    paid.invoiceClass = QStringLiteral("3,三聯式");
    paid.deliveryMethod = QStringLiteral("郵寄");
    paid.paidInFull = true;
    writer.write(paid);
    BillSpec project = bill("2025/06/03", "C003", 14, {{p("A0005"), U::Base, 3}, {p("A0009"), U::Base, 2}});
    project.projectId = QStringLiteral("PJ002");
    project.note = QStringLiteral("午餐供應第一批");
    writer.write(project);
    // A0006 has no stock row in the first warehouse, which this bill delivers from, so it covers a
    // sale without a stock record there.
    BillSpec settled = bill("2025/06/04", "C005", 11, {{p("A0006"), U::Inner, 2}, {p("A0007"), U::Inner, 1}});
    settled.deliveryMethod = QStringLiteral("自取");
    // The number is kept because the POSTOSALE row at the end needs it. As the first bill of its
    // date it is 202506040001.
    const QString settledNumber = writer.write(settled);
    // Customer, product and quantity match the order named as the source, which writeOrders
    // records as fully delivered. Changing one side means changing the other.
    BillSpec fromOrder = bill("2025/06/05", "C001", 15, {{p("A0005"), U::Base, 2}});
    fromOrder.sourceId = QStringLiteral("SO202506010003");
    writer.write(fromOrder);
    writer.write(bill("2025/06/05", "C006", 16, {{p("A0013"), U::Base, 1}}));

    // Later processing has taken this bill over: it may no longer be deleted.
    inserter.insert(QStringLiteral("POSTOSALE"), {{"MASTERBILLID", settledNumber}});
}

} // namespace gen
