// Small fixtures shared by the dataset tests: a provider over rows in memory that counts what it hands out.
#pragma once

#include "data/Dataset.h"
#include "data/Errors.h"

#include <memory>

namespace data::testing {

// Every cursor opened here reads the one shared row list and reports back into the provider's
// counter, so a test can tell how many rows a dataset has pulled. Changes given to apply() are
// recorded but not merged into rows, so a later open() hands out the original data again.
class FakeProvider : public Provider {
public:
    QList<FieldDef> columns;
    QList<QVector<QVariant>> rows;
    int fetched = 0;                 // rows handed to any cursor so far
    QList<QList<RowChange>> applied; // every apply() call
    bool failApply = false;

    std::unique_ptr<RowCursor> open(const QString&) override
    {
        // Keeps a plain pointer to the provider and reads its rows live, so the provider has to
        // outlive its cursors. The string given to open() plays no part.
        class Cursor : public RowCursor {
        public:
            explicit Cursor(FakeProvider* p) : p(p) {}
            QList<FieldDef> columns() const override { return p->columns; }
            std::optional<QVector<QVariant>> fetch() override
            {
                if (next >= p->rows.size())
                    return std::nullopt;
                // The call that finds the end returns before this, so reading three rows to the
                // end counts 3, not 4.
                ++p->fetched;
                return p->rows.at(next++);
            }
            FakeProvider* p;
            qsizetype next = 0;
        };
        return std::make_unique<Cursor>(this);
    }
    void apply(const QList<RowChange>& changes) override
    {
        // Comes before the append, so a refused call leaves no entry in applied.
        if (failApply)
            throw DbError(QStringLiteral("violation of FOREIGN KEY constraint"), -530);
        applied << changes;
    }
};

inline FieldDef text(const char* name, int size, const char* label = "", bool required = false)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.size = size;
    d.label = QString::fromUtf8(label);
    d.required = required;
    return d;
}

inline FieldDef number(const char* name, FieldType type = FieldType::Float, const char* label = "",
                       bool required = false)
{
    FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.label = QString::fromUtf8(label);
    d.required = required;
    return d;
}

inline FieldDef calculated(const char* name)
{
    FieldDef d = number(name, FieldType::Integer);
    d.kind = FieldKind::Calculated;
    return d;
}

inline FieldDef aggregate(const char* name, const char* expression)
{
    FieldDef d = number(name);
    d.kind = FieldKind::Aggregate;
    d.expression = QString::fromLatin1(expression);
    return d;
}

// A line list like the bill's: code, name, quantity, price, amount, a position number and the amount's sum.
inline void defineLines(Dataset& ds)
{
    ds.addField(calculated("RECID"));
    ds.addField(text("TEMPPRODID", 10, "商品編號", true));
    ds.addField(text("PROD_NAME", 5, "商品名稱"));
    ds.addField(number("V_QTY", FieldType::Float, "數量"));
    ds.addField(number("V_PRICE", FieldType::Float, "單價"));
    ds.addField(number("AMT", FieldType::Float, "金額"));
    ds.addField(aggregate("SUB_TOTAL", "SUM(AMT)"));
    // RECID is not among lineProvider's columns; its value comes from the record number here.
    ds.onCalcFields = [](Dataset& d) { d.fieldByName(QStringLiteral("RECID")).setValue(d.recNo()); };
}

// Row i holds quantity i, price 10 and amount 10 * i, so a count of 3 gives A01 to A03 with
// amounts 10, 20 and 30, summing to 60. The name is null, and EXTRA has no field in defineLines.
inline std::shared_ptr<FakeProvider> lineProvider(int count)
{
    auto p = std::make_shared<FakeProvider>();
    p->columns = {text("TEMPPRODID", 10), text("PROD_NAME", 5), number("V_QTY"), number("V_PRICE"),
                  number("AMT"), text("EXTRA", 4)};
    for (int i = 1; i <= count; ++i)
        p->rows << QVector<QVariant>{QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QVariant(), double(i),
                                     10.0, double(i) * 10, QStringLiteral("x")};
    return p;
}

} // namespace data::testing
