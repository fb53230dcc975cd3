// Scaled data for load and benchmark work.
#include "BulkData.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace gen {

namespace {

// Sets both how many bills share a date and how far the start times spread. At one minute apart
// from 08:00, the last of 500 starts at 16:19; beyond 960 a day they would pass midnight.
constexpr int billsPerDay = 500;
const QDate lastBillDay(2025, 12, 31);

// Entries are picked by index from the seeded generator, so adding, removing or reordering any of
// them changes the generated data, even where the number of bills stays the same.
const char* const productPrefixes[] = {"有機", "特選", "經濟", "家庭號", "精緻", "天然", "台灣", "日式", "特級", "低糖"};
struct Item {
    const char* name;
    const char* unit;
    double price;
    const char* classId;
    const char* className;
};
const Item items[] = {
    {"綠茶", "瓶", 25, "01", "飲料"},       {"奶茶", "瓶", 30, "01", "飲料"},     {"咖啡", "罐", 35, "01", "飲料"},
    {"果汁", "瓶", 45, "01", "飲料"},       {"洗碗精", "瓶", 89, "02", "清潔用品"}, {"沐浴乳", "瓶", 199, "02", "清潔用品"},
    {"牙膏", "條", 79, "02", "清潔用品"},   {"垃圾袋", "包", 59, "02", "清潔用品"}, {"筆記本", "本", 35, "03", "文具"},
    {"膠帶", "捲", 25, "03", "文具"},       {"電池", "組", 120, "03", "文具"},    {"米粉", "包", 55, "04", "米糧"},
    {"麵線", "包", 65, "04", "米糧"},       {"醬瓜", "罐", 32, "04", "調味品"},   {"鮪魚罐頭", "罐", 48, "04", "調味品"},
    {"燕麥片", "包", 150, "04", "米糧"},    {"餅乾", "包", 40, "06", "零食"},     {"泡麵", "包", 22, "06", "零食"},
    {"口罩", "盒", 99, "02", "清潔用品"},   {"豆漿", "瓶", 28, "01", "飲料"},
};
const char* const sizes[] = {"300ml", "500g", "1kg", "12入", "大", "中", "小", "家庭包"};
const char* const areas[] = {"台北", "新北", "桃園", "台中", "台南", "高雄", "新竹", "基隆", "嘉義", "宜蘭"};
const char* const tradeNames[] = {"永豐", "福星", "大同", "金興", "順發", "新光", "長春", "吉祥", "榮興", "和平"};
const char* const shopKinds[] = {"商行", "超市", "百貨", "餐廳", "文具行", "便利店", "批發行", "企業社"};
const char* const streets[] = {"中山路", "中正路", "民生路", "建國路", "復興路", "光復路", "自由路", "成功路"};

} // namespace

// One product for every ten bills, rounded down, with the demo products included in the count. A
// negative number of bills gives 0.
qint64 BulkData::productCountFor(qint64 bills)
{
    return std::max<qint64>(bills / 10, 0);
}

// One customer for every thousand bills, in addition to the demo customers. Fewer than 1000 bills
// generate none.
qint64 BulkData::customerCountFor(qint64 bills)
{
    return std::max<qint64>(bills / 1000, 0);
}

// The demo data is kept by reference and must outlive this object. Both steps draw from the same
// random sequence, so swapping them would change the products as well as the customers.
BulkData::BulkData(const DemoData& demo, qint64 bills) : m_demo(demo), m_bills(bills)
{
    addProducts();
    addCustomers();
}

void BulkData::addProducts()
{
    const qint64 total = productCountFor(m_bills);
    // Numbering continues after the demo products. With 13 of those, the first generated one is
    // P000014, and it takes at least 140 bills to get it.
    for (qint64 n = m_demo.products.size() + 1; n <= total; ++n) {
        const Item& item = items[pick(std::size(items))];
        Product p;
        p.id = QString::asprintf("P%06lld", n);
        p.id2 = QString::asprintf("Q%06lld", n);
        // Four fixed digits and eight from the number make the twelve that ean13 needs. The packs
        // below use other leading digits, so the three barcodes of a product differ.
        p.barcode = ean13(QString::asprintf("4719%08lld", n));
        p.name = QString::fromUtf8(productPrefixes[pick(std::size(productPrefixes))]) + QString::fromUtf8(item.name);
        p.scale = QString::fromUtf8(sizes[pick(std::size(sizes))]);
        p.unit = QString::fromUtf8(item.unit);
        // Most products have an inner pack, many an outer one too.
        if (pick(4) != 0) {
            const double innerSizes[] = {6, 10, 12};
            p.pack1 = QStringLiteral("盒");
            p.pack1Qty = innerSizes[pick(3)];
            p.pack1Barcode = ean13(QString::asprintf("4718%08lld", n));
            // An outer pack is considered only where there is an inner one, because its size
            // counts inner packs. That leaves three in eight products with both.
            if (pick(2) == 0) {
                const double outerSizes[] = {4, 5, 10};
                p.pack2 = QStringLiteral("箱");
                p.pack2Qty = outerSizes[pick(3)];
                p.pack2Barcode = ean13(QString::asprintf("4717%08lld", n));
            }
        }
        // The other prices are derived downwards from this one. A list price of 27 gives a store
        // price of 24 to 26, a standard cost of 16 (16.2 cut to whole) and an average cost of 15
        // or 16.
        p.salePrice = item.price + pick(20);
        p.storePrice = p.salePrice - 1 - pick(3);
        p.stdCost = static_cast<double>(static_cast<qint64>(p.salePrice * 0.6));
        p.avgCost = p.stdCost - pick(2);
        p.vipPrice = p.storePrice - 1;
        p.classId = QString::fromUtf8(item.classId);
        p.className = QString::fromUtf8(item.className);
        p.itemId = QStringLiteral("D") + p.classId;
        p.itemName = p.className;
        // About one product in fifty is a raw material; write leaves these out of the bills.
        p.flag = pick(50) == 0 ? QStringLiteral("原料") : QStringLiteral("商品");
        p.memDiscount = pick(10) == 0 ? QStringLiteral("N") : QString();
        p.ms = QStringLiteral("A");
        p.providerId = QStringLiteral("V01");
        p.providerName = QStringLiteral("北區食品批發有限公司");
        m_products.append(p);
    }
}

void BulkData::addCustomers()
{
    const qint64 total = customerCountFor(m_bills);
    for (qint64 n = 1; n <= total; ++n) {
        const QString area = QString::fromUtf8(areas[pick(std::size(areas))]);
        const QString trade = QString::fromUtf8(tradeNames[pick(std::size(tradeNames))]);
        // Salespeople come from the demo employees, so the lookup by salesId in write finds them.
        const Employee& sales = m_demo.employees.at(static_cast<qsizetype>(pick(m_demo.employees.size())));
        Customer c;
        c.id = QString::asprintf("K%05lld", n);
        c.name = area + trade + QString::fromUtf8(shopKinds[pick(std::size(shopKinds))]);
        c.shortName = area + trade;
        c.phone = QString::asprintf("0%d-%04d-%04d", 2 + static_cast<int>(pick(7)), static_cast<int>(pick(10000)),
                                    static_cast<int>(n % 10000));
        c.address = area + QStringLiteral("市") + QString::fromUtf8(streets[pick(std::size(streets))])
            + QString::number(1 + pick(300)) + QStringLiteral("號");
        c.contact = QStringLiteral("陳") + trade;
        c.salesId = sales.id;
        c.salesName = sales.name;
        c.taxKind = QString::number(pick(3));
        c.priceFlag = QString::number(pick(3));
        // About one customer in fifty has stopped business. Such customers still get a CUSTOMER
        // row but no bills.
        c.state = pick(50) == 0 ? QStringLiteral("True") : QStringLiteral("False");
        const double discounts[] = {90, 85, 95};
        // About a third of the customers get a discount. The others keep it unset, which
        // customerDiscount reads as 100.
        if (pick(3) == 0)
            c.discount = discounts[pick(3)];
        m_customers.append(c);
    }
}

QString BulkData::billDate(qint64 bill) const
{
    // The days are rounded up so that a partly filled last day counts. With 1200 bills there are
    // three days: bill 0 falls on 2025/12/29 and bill 1100 on 2025/12/31.
    const qint64 days = (m_bills + billsPerDay - 1) / billsPerDay;
    const qint64 day = bill / billsPerDay;
    return lastBillDay.addDays(day - (days - 1)).toString(QStringLiteral("yyyy/MM/dd"));
}

void BulkData::write(Inserter& inserter, BillWriter& writer)
{
    m_demo.writeReference(inserter);
    for (const Product& p : std::as_const(m_products)) {
        const double main = 50 + pick(500);
        const double shop = pick(100);
        inserter.insert(QStringLiteral("PRODUCT"), productRow(p, main + shop, DemoData::createdOn));
        inserter.insert(QStringLiteral("STORE_QTY"), {{"PROD_ID", p.id}, {"STOCK_ID", "01"}, {"NOW_QTY", main}});
        inserter.insert(QStringLiteral("STORE_QTY"), {{"PROD_ID", p.id}, {"STOCK_ID", "02"}, {"NOW_QTY", shop}});
    }
    for (const Customer& c : std::as_const(m_customers))
        inserter.insert(QStringLiteral("CUSTOMER"), customerRow(c, DemoData::createdOn));

    // Bills go to customers still in business and sell goods, not raw materials.
    QList<const Customer*> buyers;
    for (const Customer& c : m_demo.customers)
        if (c.state != QLatin1String("True"))
            buyers << &c;
    for (const Customer& c : std::as_const(m_customers))
        if (c.state != QLatin1String("True"))
            buyers << &c;
    QList<const Product*> goods;
    for (const Product& p : m_demo.products)
        if (p.flag == QStringLiteral("商品"))
            goods << &p;
    for (const Product& p : std::as_const(m_products))
        if (p.flag == QStringLiteral("商品"))
            goods << &p;

    if (buyers.isEmpty() || goods.isEmpty())
        throw std::logic_error("no customer in business or no goods to sell");

    const QString deliveries[] = {QStringLiteral("自送"), QStringLiteral("郵寄"), QStringLiteral("自取")};
    const QString invoices[] = {QStringLiteral("2,二聯式"), QStringLiteral("3,三聯式"), QStringLiteral("0,不開")};
    for (qint64 i = 0; i < m_bills; ++i) {
        BillSpec b;
        b.date = billDate(i);
        b.customer = buyers.at(static_cast<qsizetype>(pick(static_cast<quint32>(buyers.size()))));
        b.salesperson = &m_demo.employee(b.customer->salesId);
        b.storeId = DemoData::storeId;
        b.warehouse = &m_demo.warehouses.at(static_cast<qsizetype>(pick(2)));
        b.userId = DemoData::userId;
        b.deliveryMethod = deliveries[pick(3)];
        b.invoiceClass = invoices[pick(3)];
        b.startSecond = 8 * 3600 + static_cast<int>(i % billsPerDay) * 60;
        const int lineCount = 1 + static_cast<int>(pick(5));
        for (int l = 0; l < lineCount; ++l) {
            PlannedLine line;
            line.product = goods.at(static_cast<qsizetype>(pick(static_cast<quint32>(goods.size()))));
            const quint32 unit = pick(4);
            if (unit == 1 && !line.product->pack1.isEmpty())
                line.unit = PlannedLine::Unit::Inner;
            else if (unit == 2 && !line.product->pack2.isEmpty())
                line.unit = PlannedLine::Unit::Outer;
            line.quantity = 1 + pick(10);
            b.lines << line;
        }
        const quint32 payment = pick(4);
        b.paidInFull = payment == 0;
        b.paidInPart = payment == 1;
        const QString number = writer.write(b);
        if (i % 100 == 99)
            inserter.insert(QStringLiteral("POSTOSALE"), {{"MASTERBILLID", number}});
    }
}

} // namespace gen
