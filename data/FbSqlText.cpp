// Named parameters of statement texts.
#include "FbSqlText.h"

#include <QRegularExpression>

namespace data {

namespace {

// Replaces the parameter markers in one pass from left to right and collects their names in the
// same order, so the n-th name belongs to the n-th '?'. Quoted text and comments are consumed
// whole before the colon test can see them. For an EXECUTE BLOCK the end of the scan is worked out
// first, and colons beyond it are copied.
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where scanning for parameters must stop: the AS that opens an EXECUTE BLOCK's body, else the end.
qsizetype parameterScanEnd(const QString& text)
{
    static const QRegularExpression blockHead(QStringLiteral("^\\s*EXECUTE\\s+BLOCK\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!blockHead.match(text).hasMatch())
        return text.size();
    // The header holds only declarations and parameter markers, never literals containing "AS".
    static const QRegularExpression as(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    // The word boundaries keep names such as LAST from matching.
    const auto m = as.match(text);
    return m.hasMatch() ? m.capturedStart() : text.size();
}

} // namespace

FbSqlText parseNamedParameters(const QString& text)
{
    FbSqlText result;
    QString out;
    out.reserve(text.size());
    const qsizetype scanEnd = parameterScanEnd(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Literal or quoted identifier; a doubled quote stays inside it.
            qsizetype j = i + 1;
            // In 'it''s' the doubled quote is stepped over and j stops at the last one.
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Takes in the closing quote; an unclosed literal runs to the end of the text.
            j = qMin(j + 1, n);
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // The line break itself is left to the main loop.
            qsizetype j = text.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u':' && i < scanEnd && i + 1 < n && isNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(text[j]))
                ++j;
            // Upper case makes :id and :Id one name, listed once for each '?'.
            result.paramNames.append(text.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    result.sql = out.toUtf8();
    return result;
}

} // namespace data
