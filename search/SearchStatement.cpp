// The statements of the search dialogs: names only from fixed lists, the user's text only as a parameter.
#include "search/SearchStatement.h"

#include "data/Errors.h"

#include <QRegularExpression>

namespace search {

namespace {

void requireIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw data::Error(QStringLiteral("'%1' is not a valid table or column name").arg(name));
}

void requireTable(const QString& table)
{
    requireIdentifier(table);
    if (!searchableTables().contains(table, Qt::CaseInsensitive))
        throw data::Error(QStringLiteral("Table '%1' cannot be searched").arg(table));
}

void addCondition(QStringList& lines, const SearchCondition& condition, bool hasWhere)
{
    if (!condition.filter.isEmpty())
        lines << QStringLiteral("%1 (%2)").arg(hasWhere ? QStringLiteral("and") : QStringLiteral("where"),
                                               condition.filter);
    if (!condition.orderBy.isEmpty()) {
        for (const QString& column : condition.orderBy)
            requireIdentifier(column);
        lines << QStringLiteral("order by ") + condition.orderBy.join(QStringLiteral(", "));
    }
    if (!condition.trailingClause.isEmpty())
        lines << condition.trailingClause;
}

} // namespace

MatchMode matchModeOf(int index)
{
    switch (index) {
    case 1: return MatchMode::Prefix;
    case 2: return MatchMode::Contains;
    default: return MatchMode::Exact;
    }
}

QString likePattern(MatchMode mode, const QString& text)
{
    switch (mode) {
    case MatchMode::Prefix: return text + QLatin1Char('%');
    case MatchMode::Contains: return QLatin1Char('%') + text + QLatin1Char('%');
    case MatchMode::Exact: break;
    }
    return text;
}

Comparison comparisonFor(MatchMode mode, const QString& text, bool columnIsText)
{
    // Without LIKE's wildcards (and the trailing blanks that '=' would not count) the same rows come from a
    // comparison that an index answers: the whole value, or its beginning. A bill number or a code is then found
    // by an index look-up instead of a read of the whole table.
    const bool plain = columnIsText && !text.isEmpty() && !text.contains(QLatin1Char('%'))
                       && !text.contains(QLatin1Char('_')) && !text.endsWith(QLatin1Char(' '));
    if (!plain || mode == MatchMode::Contains)
        return Comparison::Like;
    return mode == MatchMode::Exact ? Comparison::Equal : Comparison::StartingWith;
}

const QStringList& searchableTables()
{
    static const QStringList tables = {
        QStringLiteral("ADMINISTER_MASTER"), QStringLiteral("ADMINISTER_SUB"), QStringLiteral("CUSTOMER"),
        QStringLiteral("PROJ_ITEM"),         QStringLiteral("PROD_SALE"),      QStringLiteral("PRODUCT"),
    };
    return tables;
}

SearchStatement StatementBuilder::search(const QString& table, const QString& column,
                                         const QStringList& offeredColumns, bool columnIsText, MatchMode mode,
                                         const QString& text, const SearchCondition& condition)
{
    requireTable(table);
    requireIdentifier(column);
    if (!offeredColumns.contains(column, Qt::CaseInsensitive))
        throw data::Error(QStringLiteral("Column '%1' cannot be searched").arg(column));
    if (condition.params.contains(QLatin1String(kPatternParam)))
        throw data::Error(QStringLiteral("Parameter '%1' is reserved").arg(QLatin1String(kPatternParam)));

    // LIKE wants text on its left; numbers are compared by the text the server gives them.
    const QString subject = columnIsText ? column : QStringLiteral("cast(%1 as varchar(40))").arg(column);
    const Comparison comparison = comparisonFor(mode, text, columnIsText);
    const char* operation = comparison == Comparison::Equal          ? "="
                            : comparison == Comparison::StartingWith ? "starting with"
                                                                     : "like";
    QStringList lines;
    lines << QStringLiteral("select * from ") + table;
    // The server would size the parameter by the column, so a text longer than the column would fail with a
    // truncation error instead of finding nothing.
    lines << QStringLiteral("where %1 %2 cast(:%3 as varchar(%4))")
                 .arg(subject, QLatin1String(operation), QLatin1String(kPatternParam))
                 .arg(kMaxSearchText + 2);
    addCondition(lines, condition, true);

    SearchStatement statement;
    statement.text = lines.join(QLatin1Char('\n'));
    statement.params = condition.params;
    statement.params.insert(QLatin1String(kPatternParam),
                            comparison == Comparison::Like ? likePattern(mode, text) : text);
    return statement;
}

SearchStatement StatementBuilder::list(const QString& table, const SearchCondition& condition)
{
    requireTable(table);
    QStringList lines;
    lines << QStringLiteral("select * from ") + table;
    addCondition(lines, condition, false);
    SearchStatement statement;
    statement.text = lines.join(QLatin1Char('\n'));
    statement.params = condition.params;
    return statement;
}

} // namespace search
