// The fake module's entry, with the same contract as the real ShowForm.
#include <QApplication>

#include <cstdint>
#include <memory>

#include "FakeWindow.h"

extern "C" __attribute__((visibility("default"))) int32_t ShowForm(void)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    auto window = std::make_unique<fake::FakeWindow>();
    return window->exec() == QDialog::Accepted ? -1 : 0;
}
