// The multi-record product search dialog "資料查詢擷取(覆選)": collects the codes of several products at once.
#pragma once

#include "search/SearchDialog.h"

#include <QStringList>

class QAction;
class QListWidget;

namespace search {

// Calling order: create, setCodeType, set DS_PRODUCT as search source, the table name and the two conditions,
// open CDS_PRODUCT, exec(); on yes read chosenCodes() and, when empty, returnedCode().
class TFrmgetdataMuti : public SearchDialog {
    Q_OBJECT
public:
    explicit TFrmgetdataMuti(data::Connection& reading, QWidget* parent = nullptr);

    void setSearchCondition(const SearchCondition& condition) { m_searchCondition = condition; }
    void setResetCondition(const SearchCondition& condition) { m_resetCondition = condition; }
    // 0 and 3: PROD_ID, 1: PROD_ID2, 2: PROD_BARCODE.
    void setCodeType(int codeType) { m_codeType = codeType; }
    int codeType() const { return m_codeType; }

    const QStringList& chosenCodes() const { return m_chosen; }
    QString returnedCode() const { return m_returned; }

    // The dialog's own product list: the raw materials, fetched 500 rows at a time.
    data::Dataset* CDS_PRODUCT;
    data::DataSource* DS_PRODUCT;
    QLineEdit* SearchEdit1;
    QListWidget* ListBox1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QToolButton* fcImageBtn1;
    QAction* ActionClose;
    QAction* ActionCancel;

    static constexpr int kPacketRecords = 500;

public slots:
    void SpeedButton2Click() override;
    void BTCMDOK1Click() override;
    void DBGrid1DblClick();
    void fcImageBtn1Click();

protected:
    void FormActivate() override;
    SearchCondition searchCondition() const override { return m_searchCondition; }
    void showList(data::Dataset* list) override;
    bool searchTextEnter() override;
    void gridEnter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeCurrent();
    void showChosen();
    void followCurrentRow();
    void SearchEdit1Change(const QString& text);

    std::shared_ptr<SearchProvider> m_productProvider;
    SearchCondition m_searchCondition;
    SearchCondition m_resetCondition;
    QStringList m_chosen;
    QString m_returned;
    int m_codeType = 0;
    QMetaObject::Connection m_follow;
};

} // namespace search
