// The statements of the search dialogs: names only from fixed lists, the user's text only as a parameter.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace search {

enum class MatchMode { Exact = 0, Prefix = 1, Contains = 2 };

// The match mode of a radio index; anything out of range counts as exact.
MatchMode matchModeOf(int index);

// The LIKE pattern of a search text: as typed, followed by "%", or between two "%". Neither trimmed nor escaped,
// so "%" and "_" typed by the user keep their LIKE meaning.
QString likePattern(MatchMode mode, const QString& text);

// How a search compares: a text column searched for a plain text (no "%", "_" or trailing blank) by its whole
// value or its beginning uses "=" or STARTING WITH, which the column's index answers; everything else LIKE.
enum class Comparison { Equal, StartingWith, Like };
Comparison comparisonFor(MatchMode mode, const QString& text, bool columnIsText);

// A statement ready for a cached dataset: its text and its named parameters.
struct SearchStatement {
    QString text;
    QHash<QString, QVariant> params;
};

// What a caller adds to every statement: a further condition (its values bound as parameters), an order and a
// last line. All three are fixed texts of the calling window, never anything typed.
struct SearchCondition {
    QString filter;                     // a boolean expression ANDed after the match condition
    QHash<QString, QVariant> params;    // values of the filter's parameters
    QStringList orderBy;                // column names
    QString trailingClause;             // appended as the last line
};

// The tables a search dialog may read.
const QStringList& searchableTables();

// Builds the statements line by line, as the dialogs' statement builder list does.
// Throws data::Error when the table is not one of searchableTables(), the column is not among the offered
// columns, or a name is not a plain identifier; nothing of a name is ever quoted into the text.
class StatementBuilder {
public:
    // Match parameter name; a caller's filter must not use it.
    static constexpr const char* kPatternParam = "PATTERN";
    // The longest search text the dialogs accept.
    static constexpr int kMaxSearchText = 200;

    // select * from TABLE where COLUMN <comparison> cast(:PATTERN as varchar(..)) [and (filter)] [order by ...]
    // [trailing], the comparison as comparisonFor() chooses it (PATTERN: the text, or its LIKE pattern).
    // A column that is not text is compared through its text form.
    static SearchStatement search(const QString& table, const QString& column, const QStringList& offeredColumns,
                                  bool columnIsText, MatchMode mode, const QString& text,
                                  const SearchCondition& condition = {});
    // select * from TABLE [where (filter)] [order by ...] [trailing]: the reset of the multi-record dialog.
    static SearchStatement list(const QString& table, const SearchCondition& condition = {});
};

} // namespace search
