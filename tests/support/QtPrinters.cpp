// How GoogleTest shows Qt values in a failure: text as text, not as the bytes of its characters.
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

namespace {

// Qt's own debug form: quoted and escaped where needed, the type named for a variant.
template <typename T>
std::string debugText(const T& value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text.toStdString();
}

} // namespace

void PrintTo(const QString& text, std::ostream* os)
{
    // Quoted but not escaped: a failure shows the characters the user would see.
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *os << ", ";
        PrintTo(texts.at(i), os);
    }
    *os << ']';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << debugText(bytes);
}

void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << debugText(value);
}

void PrintTo(const QJsonValue& value, std::ostream* os)
{
    // A single value is written as the only element of an array, which is then stripped.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *os << array.mid(1, array.size() - 2).toStdString();
}

void PrintTo(const QJsonArray& array, std::ostream* os)
{
    *os << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const QJsonObject& object, std::ostream* os)
{
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
