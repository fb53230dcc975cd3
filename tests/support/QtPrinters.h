// How GoogleTest shows Qt values in a failure: text as text, not as the bytes of its characters. Every target that
// links the test support sees these declarations in each of its files (the build includes this header first), so
// that no file of a test program prints the same type another way.
#pragma once

#include <QtCore/qcontainerfwd.h>   // QStringList is an alias of a list

#include <iosfwd>

class QByteArray;
class QJsonArray;
class QJsonObject;
class QJsonValue;
class QString;
class QVariant;

void PrintTo(const QString& text, std::ostream* os);          // "大安商行"
void PrintTo(const QStringList& texts, std::ostream* os);     // ["A0001", "A0004"]
void PrintTo(const QByteArray& bytes, std::ostream* os);      // "abc\x00"
void PrintTo(const QVariant& value, std::ostream* os);        // QVariant(double, 240)
void PrintTo(const QJsonValue& value, std::ostream* os);      // as compact JSON
void PrintTo(const QJsonArray& array, std::ostream* os);
void PrintTo(const QJsonObject& object, std::ostream* os);
