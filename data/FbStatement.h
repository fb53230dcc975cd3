// One prepared statement with its message layouts and buffers, kept in a connection's cache and reused.
#pragma once

#include "FbSqlText.h"
#include "Field.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace data {

class FbStatement {
public:
    // Parses the named parameters, prepares the text and lays out both messages once.
    FbStatement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const QString& text,
                int dialect);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    const QString& text() const { return m_text; }
    bool isSelect() const { return m_isSelect; }        // a plain select: may run read-only
    bool hasCursor() const { return m_hasCursor; }      // results are fetched through a cursor
    // The rows a statement touched are asked of the server after it ran (a round trip of its own over a
    // network); not for an EXECUTE BLOCK or EXECUTE PROCEDURE, whose count means nothing, nor for DDL.
    bool countsAffectedRows() const { return m_countsAffectedRows; }
    bool busy = false;                                   // a run holds it (its buffers are in use)

    // Fills the input message; a parameter missing from values throws DbError "No value for parameter 'NAME'".
    // Blobs are written in the given transaction.
    void bind(const QHash<QString, QVariant>& values, Firebird::ITransaction* transaction);

    Firebird::IStatement* handle() const { return m_statement; }
    Firebird::IMessageMetadata* inputMetadata() const { return m_inMeta; }
    unsigned char* inputBuffer() { return m_inBuffer.data(); }
    Firebird::IMessageMetadata* outputMetadata() const { return m_outMeta; }
    unsigned char* outputBuffer() { return m_outBuffer.data(); }

    // The output message as values; blobs are read in the given transaction.
    QVector<QVariant> readRow(Firebird::ITransaction* transaction) const;
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columnNames() const { return m_columnNames; }
    // Upper-case column name -> first column of that name.
    const QHash<QString, int>& columnIndex() const { return m_columnIndex; }
    const QList<FieldDef>& fieldDefs() const { return m_fieldDefs; }

private:
    struct Slot {
        unsigned type = 0;   // without the nullable bit
        int subType = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned charSet = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    QList<FieldDef> buildFieldDefs() const;
    void layOutInput();
    void growTextParameter(int index, unsigned needed);
    void writeBlob(Firebird::ITransaction* transaction, ISC_QUAD* id, const QByteArray& bytes);
    QByteArray readBlob(Firebird::ITransaction* transaction, const ISC_QUAD* id) const;
    QVariant readColumn(const Slot& slot, Firebird::ITransaction* transaction) const;

    Firebird::IAttachment* m_attachment;
    QString m_text;
    FbSqlText m_parsed;
    Firebird::IStatement* m_statement = nullptr;
    bool m_isSelect = false;
    bool m_hasCursor = false;
    bool m_countsAffectedRows = true;

    Firebird::IMessageMetadata* m_serverIn = nullptr;   // as described by the server
    Firebird::IMessageMetadata* m_inMeta = nullptr;     // as we send it
    std::vector<unsigned> m_textLength;                 // per parameter: bytes reserved when sent as text, else 0
    std::vector<Slot> m_params;
    std::vector<unsigned char> m_inBuffer;

    Firebird::IMessageMetadata* m_outMeta = nullptr;
    std::vector<Slot> m_columns;
    std::vector<unsigned char> m_outBuffer;
    QStringList m_columnNames;
    QHash<QString, int> m_columnIndex;
    QList<FieldDef> m_fieldDefs;
};

} // namespace data
