// Helpers of the frame tests: a messages seam that records instead of asking, and small in-memory datasets.
#pragma once

#include "data/Field.h"
#include "data/Provider.h"
#include "frame/Messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace frametest {

class RecordingMessages : public frame::Messages {
public:
    void plain(const QString& text) override { log << QStringLiteral("plain: ") + text; }
    void warning(const QString& text) override { log << QStringLiteral("warning: ") + text; }
    bool confirm(const QString& text) override
    {
        log << QStringLiteral("confirm: ") + text;
        return answer;
    }
    void error(const QString& text) override { log << QStringLiteral("error: ") + text; }

    QStringList log;
    bool answer = true;
};

// Serves the same rows at every open, as a re-read of a table would.
class MemoryProvider : public data::Provider {
public:
    MemoryProvider(QList<data::FieldDef> columns, QList<QVector<QVariant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    std::unique_ptr<data::RowCursor> open(const QString& commandText) override;

    QList<data::FieldDef> m_columns;
    QList<QVector<QVariant>> m_rows;
};

} // namespace frametest
