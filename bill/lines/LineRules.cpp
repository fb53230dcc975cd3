// The rules of the bill lines, hung on the line list: each rule group registers its handlers here.
#include "bill/lines/LineRules.h"

#include "bill/MasterFields.h"
#include "bill/lines/LineColumns.h"
#include "bill/lines/LineFields.h"
#include "bill/lines/Posting.h"
#include "bill/lines/Pricing.h"
#include "bill/lines/ProductResolution.h"
#include "bill/lines/Totals.h"
#include "data/Dataset.h"
#include "data/Errors.h"

namespace bill {

// Wires the rule groups of the bill lines to the line list and the header. The constructor only
// keeps the context; attach() builds the groups and installs the events. From then on an insert,
// edit or delete first passes ensureHeaderEditing(), and a post or delete ends with the totals
// recomputed. Each group is handed ones built before it, so the order of creation matters, and the
// members are destroyed in reverse. The installed handlers point into Impl, so this object must
// outlive their use.
struct LineRules::Impl {
    explicit Impl(BillContext& ctx) : context(ctx) {}

    BillContext& context;
    CodeType codeType = CodeType::Any;
    std::function<void()> codeNotFound;
    // Built by attach(), when both lists have their fields.
    std::unique_ptr<MasterFields> head;
    std::unique_ptr<Totals> totals;
    std::unique_ptr<LineFields> fields;
    std::unique_ptr<LineQueries> queries;
    std::unique_ptr<LineColumns> columns;
    std::unique_ptr<Pricing> pricing;
    std::unique_ptr<ProductResolution> resolution;
    std::unique_ptr<Posting> posting;

    // A line changed while the bill is only browsed first opens the bill for editing (through the settled-bill
    // guard, which may refuse): the totals live in the header and the change must be savable.
    void ensureHeaderEditing()
    {
        data::Dataset& master = *context.master;
        if (master.isEditing())
            return;
        if (!master.isActive() || master.isEmpty())
            throw data::Abort();   // no bill to carry the line
        master.edit();
    }
};

LineRules::LineRules(BillContext& context) : d(std::make_unique<Impl>(context)) {}

LineRules::~LineRules() = default;

void LineRules::attach()
{
    BillContext& ctx = d->context;
    data::Dataset& lines = *ctx.lines;
    d->head = std::make_unique<MasterFields>(*ctx.master);
    d->totals = std::make_unique<Totals>(ctx, *d->head);
    d->fields = std::make_unique<LineFields>(lines);
    d->queries = std::make_unique<LineQueries>(*ctx.reading);
    d->columns = std::make_unique<LineColumns>(*d->fields);
    d->pricing = std::make_unique<Pricing>(*d->head, *d->fields, *d->queries);
    d->resolution = std::make_unique<ProductResolution>(ctx, *d->fields, *d->queries, *d->pricing);
    d->posting = std::make_unique<Posting>(ctx, *d->head, *d->fields, *d->queries);

    d->columns->attach();
    d->resolution->attach();
    d->resolution->setCodeType(d->codeType);
    d->resolution->onCodeNotFound = [this] {
        if (d->codeNotFound)
            d->codeNotFound();
    };

    Impl* impl = d.get();
    ctx.useRepostChecks = [impl](const QHash<QString, std::pair<QVariant, QVariant>>& rows,
                                 const QString& stockId) { impl->queries->useStockAndCost(rows, stockId); };
    ctx.forgetRepostChecks = [impl] { impl->queries->forgetStockAndCost(); };
    lines.beforeInsert = [impl](data::Dataset&) { impl->ensureHeaderEditing(); };
    lines.onNewRecord = [impl](data::Dataset& ds) { impl->posting->CDS_SaleSubNewRecord(ds); };
    lines.beforeEdit = [impl](data::Dataset&) { impl->ensureHeaderEditing(); };
    lines.beforeDelete = [impl](data::Dataset&) { impl->ensureHeaderEditing(); };
    lines.onCalcFields = [impl](data::Dataset& ds) { impl->posting->CDS_SaleSubCalcFields(ds); };
    lines.beforePost = [impl](data::Dataset& ds) { impl->posting->CDS_SaleSubBeforePost(ds); };
    lines.afterPost = [impl](data::Dataset&) { impl->totals->recompute(); };
    lines.afterDelete = [impl](data::Dataset&) { impl->totals->recompute(); };

    data::Field& taxKind = d->head->TAX_KIND;
    taxKind.onChange = [impl, previous = taxKind.onChange](data::Field& field) {
        if (previous)
            previous(field);
        impl->totals->taxKindChanged();
    };
}

// Before attach() there are no totals, and the call does nothing.
void LineRules::recomputeTotals()
{
    if (d->totals)
        d->totals->recompute();
}

void LineRules::taxKindChanged()
{
    if (d->totals)
        d->totals->taxKindChanged();
}

// Stored in any case, so codeType() answers and attach() can apply it; an existing resolution is
// switched at once.
void LineRules::setCodeType(CodeType type)
{
    d->codeType = type;
    if (d->resolution)
        d->resolution->setCodeType(type);
}

CodeType LineRules::codeType() const
{
    return d->codeType;
}

// Replaces the earlier handler; an empty function turns the notification off.
void LineRules::setCodeNotFoundHandler(std::function<void()> handler)
{
    d->codeNotFound = std::move(handler);
}

} // namespace bill
