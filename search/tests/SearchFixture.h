// A small demo-like database under the bill window's own wiring, for the dialog and look-up tests.
#pragma once

#include "WiringFixture.h"

#include <QStringList>
#include <QTemporaryDir>

namespace searchtest {

struct SearchFixture : billtest::WiringFixture {
    SearchFixture();

    QStringList column(data::Dataset& list, const QString& field) const;   // every row's value, in order

    QTemporaryDir hostFolder;
};

} // namespace searchtest
