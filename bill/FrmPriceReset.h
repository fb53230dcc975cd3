// The price write-back dialog "價格回存": the current bill line's product and its three prices, written back to the
// product on confirmation.
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace data {
class Connection;
class DataSource;
class Query;
}
namespace frame {
class DbEdit;
class Messages;
}

namespace bill {

// Created for one use and shown modally. The four product edits follow the bill window's line data source, so
// they show whatever line is current there; the statements run on the bill window's reading connection.
class TFormPriceReSet : public QDialog {
    Q_OBJECT
public:
    TFormPriceReSet(data::Connection& reading, data::DataSource& lines, frame::Messages& messages,
                    QWidget* parent = nullptr);
    ~TFormPriceReSet() override;

    frame::DbEdit* DBEdit1 = nullptr;   // PROD_ID
    frame::DbEdit* DBEdit2 = nullptr;   // PROD_BARCODE
    frame::DbEdit* DBEdit3 = nullptr;   // PROD_NAME
    frame::DbEdit* DBEdit4 = nullptr;   // PROD_SCALE
    QLineEdit* Edit1 = nullptr;         // market price, PRODUCT.SALE_PRICE
    QLineEdit* Edit2 = nullptr;         // store price, PRODUCT.PSALE_PRICE
    QLineEdit* Edit3 = nullptr;         // member price, PRODUCT.VIP_PRICE
    QPushButton* bsSkinButton1 = nullptr;   // "異動確認"
    QPushButton* bsSkinButton2 = nullptr;   // "放棄"

    void FormShow();
    void Edit1Change();
    void Edit2Change();
    void Edit3Exit();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    // Enter and Esc in any of the seven edits; true when the key was used.
    bool DBEdit1KeyDown(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();

    std::unique_ptr<data::Query> m_query;
    frame::Messages& m_messages;
    bool m_shown = false;
};

} // namespace bill
