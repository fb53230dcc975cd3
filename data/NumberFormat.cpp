// Number to text and back with the toolkit's rules: 15 significant digits, pattern sections, strict parsing.
#include "NumberFormat.h"

#include "DataTexts.h"
#include "Errors.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstdio>

namespace data::numfmt {
namespace {

constexpr int significantDigits = 15;

// The value as 15 significant decimal digits (trailing zeros kept) and the power of ten of the first digit.
struct Decimal {
    bool negative = false;
    QByteArray digits;   // exactly 15 digits, first one non-zero unless the value is zero
    int exponent = 0;    // value = 0.d1d2d3... * 10^(exponent + 1)
};

Decimal toDecimal(double value)
{
    Decimal dec;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, value);
    const QByteArray s(buf);
    int pos = 0;
    if (s.at(pos) == '-') {
        dec.negative = true;
        ++pos;
    }
    const int e = s.indexOf('e');
    for (int i = pos; i < e; ++i)
        if (s.at(i) != '.')
            dec.digits.append(s.at(i));
    dec.exponent = s.mid(e + 1).toInt();
    // Negative zero prints with a minus sign, which is dropped here so that it formats like plain
    // zero.
    if (value == 0) {
        dec.negative = false;
        dec.exponent = 0;
    }
    return dec;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Integer and fraction digits of |value| rounded half away from zero to `decimals` places, from its 15 digits.
struct Fixed {
    QByteArray intDigits;    // without leading zeros; empty for a value below 1
    QByteArray fracDigits;   // exactly `decimals` digits
    bool isZero = true;
};

// Rounds in decimal, on the 15 digits, not on the binary value. 1.005 is stored slightly below
// 1.005, but its digits read 100500000000000, so two decimals give 1.01. The steps are: integer
// digits into all, decimals + 1 fraction digits into frac, the extra digit decides the rounding,
// then the joined number is split again.
Fixed toFixed(const Decimal& dec, int decimals)
{
    // Place the digits on a fixed grid: intLen digits before the point.
    const int intLen = dec.exponent + 1;
    QByteArray all;   // digits from 10^(max(intLen,0)-1) down to 10^-decimals
    if (intLen > 0) {
        all = dec.digits.left(intLen);
        while (all.size() < intLen)
            all.append('0');
    }
    QByteArray frac;
    const int fracStart = intLen > 0 ? intLen : 0;
    // Zeros between the point and the first digit: 0.004 has exponent -3, so intLen is -2 and two
    // zeros go in before the 4. The size limit ends the loop early for tiny values, where nothing
    // further can affect the rounding.
    for (int i = 0; i < -intLen && frac.size() < decimals + 1; ++i)
        frac.append('0');
    // Fills up to one digit more than asked for, reading zeros past the 15 known digits.
    for (int i = fracStart; frac.size() < decimals + 1; ++i)
        frac.append(i < dec.digits.size() ? dec.digits.at(i) : '0');
    const bool roundUp = frac.at(decimals) >= '5';
    frac.truncate(decimals);
    QByteArray num = all + frac;
    if (roundUp) {
        // Carries through trailing nines. 9.996 to two decimals holds 999 here, turns to 000 and
        // gets a 1 in front, giving 10.00. With no digits at all, as for 0.6 to no decimals, the
        // loop is skipped and the 1 alone remains.
        int i = num.size() - 1;
        for (; i >= 0; --i) {
            if (num.at(i) == '9') {
                num[i] = '0';
                continue;
            }
            num[i] = char(num.at(i) + 1);
            break;
        }
        if (i < 0)
            num.prepend('1');
    }
    Fixed f;
    // Splits by counting from the right, because a carry may have made the integer part one digit
    // longer than intLen.
    f.intDigits = num.left(num.size() - decimals);
    f.fracDigits = num.right(decimals);
    int lead = 0;
    while (lead < f.intDigits.size() && f.intDigits.at(lead) == '0')
        ++lead;
    f.intDigits = f.intDigits.mid(lead);
    f.isZero = f.intDigits.isEmpty() && f.fracDigits.count('0') == f.fracDigits.size();
    return f;
}

// One section of a pattern, read once.
struct Section {
    QString prefix, suffix;
    int minInt = 0;          // integer digits always shown (the '0's before the point)
    int minFrac = 0;         // fraction digits always shown (up to the last '0' after the point)
    int maxFrac = 0;         // fraction placeholders after the point
    bool grouping = false;   // a ',' among the integer placeholders
    bool hasDigits = false;
};

// Literal text before the first placeholder or point becomes the prefix; all literal text after it
// becomes the suffix, even when it stands between placeholders.
Section parseSection(const QString& pattern)
{
    Section sec;
    bool afterPoint = false;
    int intPlaceholders = 0;
    int firstZero = -1;
    QString* literal = &sec.prefix;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes, so placeholders inside it stay literal. An
            // unclosed quote runs to the end of the pattern.
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            literal->append(pattern.mid(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        if (c == u'#' || c == u'0') {
            sec.hasDigits = true;
            literal = &sec.suffix;
            if (afterPoint) {
                ++sec.maxFrac;
                // The last '0' sets the minimum, so "0.0#" shows one to two fraction digits and
                // "0.#0" shows two.
                if (c == u'0')
                    sec.minFrac = sec.maxFrac;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = intPlaceholders;
                ++intPlaceholders;
            }
            continue;
        }
        if (c == u',' && !afterPoint) {
            sec.grouping = true;
            continue;
        }
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            literal = &sec.suffix;
            continue;
        }
        literal->append(c);
    }
    // Counts from the first '0' to the point: "#,#0" has three placeholders with the zero at index
    // 2, so one digit is always shown, while "0#" always shows two.
    sec.minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    return sec;
}

// With no '0' before the point, a value below 1 shows no integer digit: 0.5 under "#.00" gives
// ".50".
QString formatSection(const Section& sec, const Fixed& f, bool minus)
{
    QString intPart = QString::fromLatin1(f.intDigits);
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    if (sec.grouping)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    QString frac = QString::fromLatin1(f.fracDigits);
    while (frac.size() > sec.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    QString out = sec.prefix;
    // The sign goes before the prefix: -5 under "$0" reads "-$5".
    if (minus)
        out.prepend(u'-');
    out += intPart;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out + sec.suffix;
}

} // namespace

QString floatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    const Decimal dec = toDecimal(value);
    QByteArray digits = dec.digits;
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QString out = dec.negative ? QStringLiteral("-") : QString();
    const int intLen = dec.exponent + 1;
    // Numbers with more than 15 integer digits would need made-up zeros, so 1e15 reads "1E15". The
    // lower limit is exclusive: 0.00001 is still written out.
    if (intLen > significantDigits || std::fabs(value) < 1e-5) {
        out += QLatin1Char(digits.at(0));
        if (digits.size() > 1)
            out += u'.' + QString::fromLatin1(digits.mid(1));
        return out + u'E' + QString::number(dec.exponent);
    }
    if (intLen <= 0) {
        out += QStringLiteral("0.") + QString(-intLen, u'0') + QString::fromLatin1(digits);
        return out;
    }
    // The trimmed digits can be shorter than the integer part: 1200 leaves "12" with intLen 4, so
    // two zeros are put back.
    if (digits.size() <= intLen)
        return out + QString::fromLatin1(digits) + QString(intLen - digits.size(), u'0');
    return out + QString::fromLatin1(digits.left(intLen)) + u'.' + QString::fromLatin1(digits.mid(intLen));
}

QString formatFloat(const QString& pattern, double value)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return floatToStr(value);
    // Sections split on ';' outside quotes: positive (and default), negative, zero.
    QStringList sections;
    QString cur;
    QChar quote;
    // Quotes are kept in the section text because parseSection needs them; here they only keep a
    // quoted ';' from splitting the pattern.
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;

    const Section positive = parseSection(sections.at(0));
    const Decimal dec = toDecimal(value);
    const Fixed rounded = toFixed(dec, positive.maxFrac);
    // Zero is judged after rounding to the first section's places, and before the sign is looked
    // at: 0.004 and -0.004 under "0.00;(0.00);nil" both give "nil".
    if (rounded.isZero && sections.size() > 2 && !sections.at(2).isEmpty()) {
        const Section zero = parseSection(sections.at(2));
        return formatSection(zero, toFixed(toDecimal(0), zero.maxFrac), false);
    }
    if (dec.negative && sections.size() > 1 && !sections.at(1).isEmpty()) {
        const Section negative = parseSection(sections.at(1));
        // No minus is passed because the negative section carries its own marks: -5 under "0;(0)"
        // gives "(5)".
        return formatSection(negative, toFixed(dec, negative.maxFrac), false);
    }
    // A value that rounds to zero shows no minus sign.
    return formatSection(positive, rounded, dec.negative && !rounded.isZero);
}

std::optional<double> toDouble(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    // The expression accepts "5." and ".5" but refuses empty text, "1,5", "inf" and "nan".
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text can have the right form and still be too large for a double, such as 1e999.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> toInt(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)(\d+|\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+)$)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool negative = m.captured(1) == u"-";
    QString digits = m.captured(2);
    int base = 10;
    if (digits.startsWith(u'$')) {
        digits = digits.mid(1);
        base = 16;
    } else if (digits.size() > 2 && (digits.at(1) == u'x' || digits.at(1) == u'X')) {
        digits = digits.mid(2);
        base = 16;
    }
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // Hex literals may spell the 32-bit pattern of a negative number ($FFFFFFFF is -1).
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFull)
        return static_cast<int>(static_cast<quint32>(magnitude));
    const long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // The magnitude needs its own test because a value beyond the signed 64-bit range wraps in the
    // cast: 18446744073709551615 would arrive as -1 and pass the range check. The limit of
    // 0x80000000 lets -2147483648 through, while v > INT_MAX refuses the same number without a
    // sign.
    if (magnitude > 0x80000000ull || v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

double strToFloat(const QString& text)
{
    if (const auto v = toDouble(text))
        return *v;
    throw ConversionError(QString::fromUtf8(texts::notFloat).arg(text));
}

int strToInt(const QString& text)
{
    if (const auto v = toInt(text))
        return *v;
    throw ConversionError(QString::fromUtf8(texts::notInteger).arg(text));
}

} // namespace data::numfmt
