// The sales delivery bill window: header panel, line grid and footer over the bill list and its lines.
#pragma once

#include "bill/BillContext.h"
#include "bill/BillWiring.h"
#include "bill/rules/HeaderView.h"
#include "frame/FrmBaseData.h"

#include <QString>
#include <memory>
#include <utility>

class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace data {
class Dataset;
}

namespace bill::outside {
class ViewerLink;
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

class BillLookups;
class GridHints;
class HeaderRules;
class LineGrid;
class LineRules;
class OrderImport;

class TFormOrvane : public frame::TFormBaseData, public HeaderView {
    Q_OBJECT
    // The database round trips of this program so far, every connection's (the driver's "read" step; the
    // benchmark reports them per action).
    Q_PROPERTY(qulonglong roundTrips READ roundTrips)
public:
    // Builds the window, opens the reading connection and the lists, and runs the creation handler.
    // Throws data::Error when a settings file or the database fails.
    explicit TFormOrvane(QWidget* parent = nullptr);
    ~TFormOrvane() override;

    static qulonglong roundTrips();

    void FormCreate() override;
    void DataSource1StateChange() override;
    // "查詢F1" and F1: the rights check, then the bill search.
    void SpeedButton1Click() override;
    // "列印F2" and F2: the rights check, then the report program with the bill number.
    void SpeedButton2Click() override;
    // "儲存F8" and F8: the rights check, then a refused order number still in its box is refused again.
    void dbSBtnSaveClick() override;

    // HeaderView
    void setTerminalReadEnabled(bool enabled) override;
    void setProjectName(const QString& name) override;
    QDate shownBillDate() const override;
    QDate shownAccountDate() const override;
    void setBusy(bool busy) override;

    // Typing the bill holds that is not saved: the header or a line changed after the command that made or opened
    // it, or a new bill that carries lines (a copy).
    bool hasUnsavedChanges() const override;

    BillContext& context() { return m_wiring->context(); }

    // The connections, statements, lists and rules, under the names the window's layout gives them.
    BillWiring& wiring() { return *m_wiring; }

    // Controls, named as the window's layout names them.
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
    // The line grid's hint (hints.cpp): the figures are read when the pointer reaches another cell, shown when it
    // rests there.
    void bsSkinDBGrid1MouseMove(const QPoint& pos);
    void bsSkinDBGrid1MouseLeave();
    void bsSkinDBGrid1ShowHint(const QPoint& pos, const QPoint& globalPos);
    // Action4 (Ctrl+W) and the SALE_PRICE cell button: the price write-back dialog (prices.cpp).
    void Action4Execute();
    // The outside tools (viewer.cpp, terminal.cpp): "歷史售價", the publications to the viewer, "盤點機讀取".
    void N4Click();
    void bsSkinPanel1MouseMove();
    void SpeedButtonNMouseDown();
    void bsSkinButton1Click();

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
    void attachHints();
    void attachPriceReset();
    void attachOutsideTools();
    void attachStatusReports();
    void startTypingWatch();
    void noteTyping();
    // F12: from anywhere in the header to the line grid.
    void focusLines();
    // The header's data-change step that keeps a running viewer on the current customer.
    void publishCustomerToViewer();
    BillLookups& lookups();
    void readWarehouses();
    void applyDisplayFormats();
    // Enter moves on, Esc moves back (the header's edits and combos, and the window itself).
    bool navigateKey(QKeyEvent* event);
    // Puts the focus on the first header control a new bill is typed into.
    void focusNewBill();

    class ForwardingMessages;
    void closeLists();

    HeaderRules& header() { return m_wiring->header(); }
    LineRules& lineRules() { return *m_wiring->lineRules(); }

    // Members are destroyed in the reverse order of their declaration, so each stays declared below what it uses:
    // the look-ups (over the wiring's search source and project list) go first, then the wiring, then the messages
    // seam its rules talk through.
    std::unique_ptr<ForwardingMessages> m_messages;
    // Owns the connections, statements and rules; its lists and data sources are children of the window.
    std::unique_ptr<BillWiring> m_wiring;
    std::unique_ptr<BillLookups> m_lookups;
    std::unique_ptr<GridHints> m_gridHints;
    LineGrid* m_lineGrid = nullptr;   // a child of the grid
    // The live item the viewer links to, and the list the terminal's file is loaded into.
    std::unique_ptr<outside::ViewerLink> m_viewerLink;
    data::Dataset* ClientDataSet1 = nullptr;
    QList<QWidget*> m_navigation;
    bool m_busy = false;
    bool m_redelivering = false;
    bool m_inserting = false;   // the bill list was in insert state at its last state change
    bool m_fitted = false;
    bool m_typed = false;       // the clerk changed the bill being edited or entered
    bool m_settling = false;    // the command that started the edit is still assigning
    QString m_deleting;         // the number of the bill being deleted, for the status line
    QAction* ActionToLines = nullptr;      // sized to the screen and given the user's column widths at the first show
    void fitToScreen();
    void showPricesWhole();
    std::pair<int, int> m_nameNarrowed{0, 0};   // the product name's width before and after showPricesWhole
    QString gridWidthsSection() const;
};

} // namespace bill
