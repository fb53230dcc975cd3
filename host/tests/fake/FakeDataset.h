// A dataset stand-in whose dump is the grid model's rows, for the driver's "dump" step.
#pragma once

#include <QObject>

class QStandardItemModel;

namespace fake {

class FakeDataset : public QObject {
    Q_OBJECT
public:
    FakeDataset(QStandardItemModel* rows, QObject* parent);
    Q_INVOKABLE QString dumpJson() const;

private:
    QStandardItemModel* m_rows;
};

} // namespace fake
