// A stand-in for the bill window while it is being written: the same construction contract, almost no content.
#pragma once

#include <QDialog>

namespace module {

// Throws std::runtime_error, as the bill window does, when Power.dat or Tolmex.dat is missing from the host folder.
class PlaceholderForm : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderForm(QWidget* parent = nullptr);
};

} // namespace module
