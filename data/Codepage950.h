// Code page 950 (Big5 as Windows has it): which characters a text column may hold and how many bytes they take.
#pragma once

#include <QString>

namespace data::cp950 {

// True when every character of the text exists in code page 950.
bool canEncode(const QString& text);

// The first character (as a string: a surrogate pair stays whole) that code page 950 cannot hold; empty if none.
QString firstUnencodable(const QString& text);

// Byte length of the text in code page 950 (ASCII 1 byte, double-byte characters 2).
int byteLength(const QString& text);

// The longest leading part of the text that fits in maxBytes, never cut inside a double-byte character.
QString truncateToBytes(const QString& text, int maxBytes);

// Text to and from code page 950 bytes (for files whose XML declaration names Big5).
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

} // namespace data::cp950
