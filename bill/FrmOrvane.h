// The sales delivery bill window: header panel, line grid and footer over the bill list and its lines.
#pragma once

#include "bill/BillContext.h"
#include "bill/rules/HeaderView.h"
#include "frame/FrmBaseData.h"

#include <QSet>
#include <QString>
#include <memory>

class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace data {
class Connection;
class DataSource;
class Dataset;
class Query;
}

namespace search {
class BillLookups;
}

namespace frame {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbEditButton;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class DbRadioGroup;
}

namespace bill {

class BillLinesProvider;
class BillNumbering;
class BillSaving;
class HeaderRules;
class LineGrid;
class LineRules;

class TFormOrvane : public frame::TFormBaseData, public HeaderView {
    Q_OBJECT
public:
    // Builds the window, opens the reading connection and the lists, and runs the creation handler.
    // Throws data::Error when a settings file or the database fails.
    explicit TFormOrvane(QWidget* parent = nullptr);
    ~TFormOrvane() override;

    void FormCreate() override;
    void DataSource1StateChange() override;
    // "查詢F1" and F1: the rights check, then the bill search.
    void SpeedButton1Click() override;

    // HeaderView
    void setTerminalReadEnabled(bool enabled) override;
    void setProjectName(const QString& name) override;
    QDate shownBillDate() const override;
    QDate shownAccountDate() const override;
    void setBusy(bool busy) override;

    BillContext& context() { return m_context; }

    // Components, named as the window's layout names them.
    data::Connection* SQLConnection1 = nullptr;
    data::Connection* SQLConnection2 = nullptr;
    data::Query* SQLQuery1 = nullptr;
    data::Query* SQLQuery2 = nullptr;
    data::Query* SQL_ID = nullptr;
    data::Query* SQL_Master = nullptr;
    data::Query* SQL_Sub = nullptr;
    data::Dataset* CDS_SaleMaster = nullptr;
    data::Dataset* CDS_SaleSub = nullptr;
    data::Dataset* CDS_CUST = nullptr;
    data::Dataset* CDS_Emp = nullptr;
    data::Dataset* CDS_PROJ = nullptr;
    data::Dataset* CDS_Query1 = nullptr;
    data::DataSource* DataSource2 = nullptr;
    data::DataSource* DS_Search = nullptr;

    QTabWidget* bsSkinPageControl1 = nullptr;
    QWidget* bsSkinTabSheet1 = nullptr;
    QWidget* bsSkinPanel6 = nullptr;
    QWidget* bsSkinPanel8 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    frame::DbDateEdit* bsSkinDBDateEdit1 = nullptr;
    frame::DbEdit* bsSkinDBEdit1 = nullptr;
    frame::DbLookupCombo* wwDBLookupCombo1 = nullptr;
    frame::DbComboBox* bsSkinDBComboBox2 = nullptr;
    frame::DbEdit* bsSkinDBEdit4 = nullptr;
    frame::DbComboBox* bsSkinDBComboBox1 = nullptr;
    frame::DbLookupCombo* wwDBLookupCombo3 = nullptr;
    frame::DbEdit* bsSkinDBEdit7 = nullptr;
    frame::DbRadioGroup* bsSkinDBRadioGroup2 = nullptr;
    frame::DbRadioGroup* bsSkinDBRadioGroup1 = nullptr;
    QGroupBox* bsSkinGroupBox1 = nullptr;
    frame::DbEdit* bsSkinDBEdit6 = nullptr;   // REC_MEM
    frame::DbEdit* bsSkinDBEdit8 = nullptr;   // REC_PHONE
    frame::DbEdit* bsSkinDBEdit9 = nullptr;   // REC_ADD
    frame::DbEdit* bsSkinDBEdit2 = nullptr;
    frame::DbComboBox* DBComboBox1 = nullptr;
    frame::DbEdit* bsSkinDBEdit3 = nullptr;
    frame::DbEditButton* bsSkinDBEdit13 = nullptr;
    QLineEdit* bsSkinEdit1 = nullptr;
    frame::DbGrid* bsSkinDBGrid1 = nullptr;
    frame::DbMemo* bsSkinDBMemo1 = nullptr;
    frame::DbEdit* bsSkinDBEdit11 = nullptr;
    frame::DbEdit* bsSkinDBEdit10 = nullptr;
    frame::DbEdit* bsSkinDBEdit5 = nullptr;
    frame::DbRadioGroup* bsSkinDBRadioGroup3 = nullptr;
    QGroupBox* bsSkinRadioGroup1 = nullptr;
    frame::DbEdit* bsSkinDBEdit12 = nullptr;
    frame::DbDateEdit* bsSkinDBDateEdit2 = nullptr;
    QToolButton* bsSkinMenuSpeedButton1 = nullptr;
    QToolButton* bsSkinMenuSpeedButton2 = nullptr;
    QMenu* bsSkinPopupMenu2 = nullptr;
    QMenu* bsSkinPopupMenu4 = nullptr;
    QAction* N4 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* Action4 = nullptr;

public slots:
    void bsSkinButton2Click();
    void bsSkinDBRadioGroup1Change();
    void DataSource1DataChange();
    void wwDBLookupCombo1BeforeDropDown();
    void wwDBLookupCombo3BeforeDropDown();
    // The look-ups; each runs inside the window's guard.
    void N12Click();
    void N13Click();
    void wwDBLookupCombo1DblClick();
    void bsSkinDBEdit13ButtonClick();
    void MenuItem1Click();
    void MenuItem2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createData();
    void buildLayout();
    void buildHeaderPanel(QWidget* panel);
    void buildFooterPanel(QWidget* panel);
    void buildMenus();
    void attachRules();
    void attachLookups();
    search::BillLookups& lookups();
    void openLists();
    void readWarehouses();
    void applyDisplayFormats();
    // Enter moves on, Esc moves back (the header's edits and combos, and the window itself).
    bool navigateKey(QKeyEvent* event);
    // Puts the focus on the first header control a new bill is typed into.
    void focusNewBill();

    class ForwardingMessages;
    void closeLists();

    // Owners of the components above, in the order they must go: rules, then statements, then connections.
    std::unique_ptr<data::Connection> m_reading, m_writing;
    std::unique_ptr<data::Query> m_query1, m_query2, m_sqlId, m_sqlMaster, m_sqlSub;
    std::unique_ptr<ForwardingMessages> m_messages;
    BillContext m_context;
    std::shared_ptr<BillLinesProvider> m_linesProvider;
    std::unique_ptr<BillNumbering> m_numbering;
    std::unique_ptr<HeaderRules> m_header;
    std::unique_ptr<BillSaving> m_saving;
    std::unique_ptr<LineRules> m_lineRules;
    std::unique_ptr<search::BillLookups> m_lookups;
    // Bills this window stored while the bill list was still being fetched (see startup.cpp).
    std::shared_ptr<QSet<QString>> m_storedHere;
    LineGrid* m_lineGrid = nullptr;   // a child of the grid
    QList<QWidget*> m_navigation;
    bool m_busy = false;
    bool m_redelivering = false;
    bool m_inserting = false;   // the bill list was in insert state at its last state change
    bool m_fitted = false;      // sized to the screen and given the user's column widths at the first show
    void fitToScreen();
    QString gridWidthsSection() const;
};

} // namespace bill
