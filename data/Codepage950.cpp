// Code page 950 through ICU's windows-950 table: only round-trip mappings count, fallbacks are refused.
#include "Codepage950.h"

#include <unicode/ucnv.h>

#include <memory>

namespace data::cp950 {
namespace {

// Lets the thread's unique_ptr hand its converter back to ICU when the thread ends.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// One converter per thread: ucnv_open is cheap after the first call, but texts are checked on every keystroke.
UConverter* converter()
{
    // The lambda runs once per thread, so a failed open is remembered as null for that thread and
    // callers have to check for it.
    thread_local std::unique_ptr<UConverter, ConverterCloser> conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-950", &status);
        if (U_FAILURE(status))
            return std::unique_ptr<UConverter, ConverterCloser>();
        // STOP turns an unmappable character into an error, which charBytes() reports as 0; ICU's
        // default would quietly write a substitute. The other direction does substitute, so one
        // bad byte does not fail a whole decode().
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
        ucnv_setFallback(c, false);
        return std::unique_ptr<UConverter, ConverterCloser>(c);
    }();
    return conv.get();
}

// Bytes of one character (1 or 2), or 0 when code page 950 has no round-trip mapping for it.
int charBytes(const QChar* s, int len)
{
    // ASCII is answered without the converter. A lone surrogate also has length 1 but goes on to
    // ICU, which refuses it, so it counts as unencodable.
    if (len == 1 && s->unicode() < 0x80)
        return 1;
    UConverter* c = converter();
    if (!c)
        return 0;
    ucnv_resetFromUnicode(c);
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_fromUChars(c, out, sizeof out, reinterpret_cast<const UChar*>(s), len, &status);
    if (U_FAILURE(status) || n <= 0)
        return 0;
    return n;
}

// Length in UTF-16 units of the character starting at i.
int charLength(const QString& text, int i)
{
    // A high surrogate without its low half counts as one unit, so loops that step by this length
    // always move on.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

bool canEncode(const QString& text)
{
    return firstUnencodable(text).isEmpty();
}

QString firstUnencodable(const QString& text)
{
    for (int i = 0; i < text.size();) {
        const int len = charLength(text, i);
        if (charBytes(text.constData() + i, len) == 0)
            return text.mid(i, len);
        i += len;
    }
    return {};
}

int byteLength(const QString& text)
{
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int len = charLength(text, i);
        const int n = charBytes(text.constData() + i, len);
        // An unencodable character would be written as one substitute byte.
        bytes += n > 0 ? n : 1;
        i += len;
    }
    return bytes;
}

// Adds up whole characters and cuts before the one that goes over. With maxBytes 3, "A中文" counts
// 1, 3, 5 and gives "A中"; with maxBytes 2 it gives "A".
QString truncateToBytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    for (int i = 0; i < text.size();) {
        const int len = charLength(text, i);
        const int n = charBytes(text.constData() + i, len);
        bytes += n > 0 ? n : 1;
        if (bytes > maxBytes)
            return text.left(i);
        i += len;
    }
    return text;
}

// Converts character by character, so one that cannot be encoded costs a single '?' and its
// neighbours are kept. That one byte is also what byteLength() and truncateToBytes() count for it,
// and the three must stay in step.
QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (int i = 0; i < text.size();) {
        const int len = charLength(text, i);
        UConverter* c = converter();
        char buf[8];
        int n = 0;
        if (c) {
            ucnv_resetFromUnicode(c);
            UErrorCode status = U_ZERO_ERROR;
            n = ucnv_fromUChars(c, buf, sizeof buf, reinterpret_cast<const UChar*>(text.constData() + i), len,
                                &status);
            if (U_FAILURE(status))
                n = 0;
        }
        if (n > 0)
            out.append(buf, n);
        else
            out.append('?');
        i += len;
    }
    return out;
}

// Empty input, a missing converter and a failed conversion all give an empty string.
QString decode(const QByteArray& bytes)
{
    UConverter* c = converter();
    if (!c || bytes.isEmpty())
        return {};
    ucnv_resetToUnicode(c);
    // A byte yields at most one UTF-16 unit; the extra unit takes the terminating zero that ICU
    // writes, and truncate(n) drops it again.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), out.size(), bytes.constData(),
                                bytes.size(), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

} // namespace data::cp950
