// A small window with one control of each kind the driver handles, standing in for the bill window in driver tests.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace fake {

class FakeWindow : public QDialog {
    Q_OBJECT
public:
    explicit FakeWindow(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edtCodeReturnPressed();
    void btnAskClick();
    void btnSearchClick();

    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_status = nullptr;
    QStandardItemModel* m_lines = nullptr;
    int m_picks = 0;
};

} // namespace fake
