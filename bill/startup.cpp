// The bill window's start: its wiring of connections, lists and rules, the look-ups, and the creation handler's
// settings.
#include "bill/FrmOrvane.h"

#include "bill/BillLookups.h"
#include "bill/BillWiring.h"
#include "bill/Texts.h"
#include "bill/lines/GridHints.h"
#include "bill/lines/LineGrid.h"
#include "bill/lines/LineRules.h"
#include "bill/outside/ViewerLink.h"
#include "bill/rules/FormRegistration.h"
#include "bill/rules/SettingsReader.h"
#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "frame/Messages.h"
#include "frame/controls/DbComboBox.h"
#include "frame/controls/DbEditButton.h"
#include "frame/controls/DbLookupCombo.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <utility>

namespace bill {

// The rules keep one messages seam for the window's life; this one follows whatever the window shows through,
// also when a test replaces the window's message boxes.
class TFormOrvane::ForwardingMessages : public frame::Messages {
public:
    explicit ForwardingMessages(TFormOrvane& window) : m_window(window) {}
    void plain(const QString& text) override { m_window.messages().plain(text); }
    void warning(const QString& text) override { m_window.messages().warning(text); }
    bool confirm(const QString& text) override { return m_window.messages().confirm(text); }
    bool confirmDefaultNo(const QString& text) override { return m_window.messages().confirmDefaultNo(text); }
    void error(const QString& text) override { m_window.messages().error(text); }

private:
    TFormOrvane& m_window;
};

TFormOrvane::TFormOrvane(QWidget* parent) : frame::TFormBaseData(parent)
{
    setObjectName(texts::kFormName);
    setWindowTitle(texts::kFormCaption);
    m_messages = std::make_unique<ForwardingMessages>(*this);
    try {
        createData();
        buildLayout();
        connect(DataSource1, &data::DataSource::dataChanged, this, &TFormOrvane::DataSource1DataChange);
        attachRules();
        attachLookups();
        attachOutsideTools();
        attachStatusReports();
        m_wiring->openLists();
        FormCreate();
    } catch (...) {
        // The destructor does not run for a window that failed to build: let go of the database here.
        closeLists();
        throw;
    }
}

TFormOrvane::~TFormOrvane()
{
    closeLists();
}

qulonglong TFormOrvane::roundTrips()
{
    return data::Connection::roundTripsOfProcess();
}

void TFormOrvane::closeLists()
{
    if (m_wiring)
        m_wiring->closeLists();
    if (m_lookups) {
        m_lookups->CDS_SearchCust->close();
        m_lookups->CDS_ProdSale->close();
    }
}

void TFormOrvane::createData()
{
    // Both connections read the host's entry anew at every connect.
    // A password the file cannot keep secret is not used; the user is told once why.
    const auto params = [this, warned = std::make_shared<bool>(false)] {
        data::ConnectionParams entry = data::loadConnectionParams(data::connectionFilePath());
        if (!entry.warning.isEmpty() && !std::exchange(*warned, true))
            messages().warning(entry.warning);
        return entry;
    };
    m_wiring = std::make_unique<BillWiring>(params, *m_messages, *this, BillWiring::Rules::All, this);
    DataSource1->setDataset(m_wiring->CDS_SaleMaster);
    // After the rules: the rights checks run before them.
    guardRecordChanges();
}

void TFormOrvane::attachRules()
{
    connectLineRules(*bsSkinDBGrid1, lineRules());
    attachHints();
    attachPriceReset();
}

void TFormOrvane::attachLookups()
{
    m_lookups = std::make_unique<BillLookups>(this, context(), *m_wiring->DS_Search,
                                              *m_wiring->CDS_PROJ);

    // The search menu's items search without the rights check of "查詢F1".
    connect(N12, &QAction::triggered, this, [this] { runGuarded([this] { N12Click(); }); });
    connect(N13, &QAction::triggered, this, [this] { runGuarded([this] { N13Click(); }); });

    // A double click lands in the combo's line edit, or on the combo itself at its arrow.
    wwDBLookupCombo1->installEventFilter(this);
    if (QLineEdit* edit = wwDBLookupCombo1->lineEdit())
        edit->installEventFilter(this);
    bsSkinDBEdit13->setButtonClick([this] { bsSkinDBEdit13ButtonClick(); });

    if (!m_lineGrid)
        return;
    QMenu* codeMenu = m_lineGrid->bsSkinPopupMenuCode();
    if (auto* item = codeMenu->findChild<QAction*>(QStringLiteral("MenuItem1")))
        connect(item, &QAction::triggered, this, [this] { runGuarded([this] { MenuItem1Click(); }); });
    if (auto* item = codeMenu->findChild<QAction*>(QStringLiteral("MenuItem2")))
        connect(item, &QAction::triggered, this, [this] { runGuarded([this] { MenuItem2Click(); }); });
}

BillLookups& TFormOrvane::lookups()
{
    // Search.ini lies beside the window's other settings files, wherever those are read from now.
    m_lookups->setHostFolder(hostFolder());
    return *m_lookups;
}

void TFormOrvane::SpeedButton1Click()
{
    frame::TFormBaseData::SpeedButton1Click();
    lookups().searchBills();
}

void TFormOrvane::N12Click()
{
    lookups().searchBills();
}

void TFormOrvane::N13Click()
{
    lookups().searchBillsByLine();
}

void TFormOrvane::wwDBLookupCombo1DblClick()
{
    lookups().searchCustomer();
}

void TFormOrvane::bsSkinDBEdit13ButtonClick()
{
    lookups().searchProject();
}

void TFormOrvane::MenuItem1Click()
{
    lookups().searchProducts(int(lineRules().codeType()));
}

void TFormOrvane::MenuItem2Click()
{
    lookups().searchSalesBarcode();
}

void TFormOrvane::FormCreate()
{
    frame::TFormBaseData::FormCreate();
    const QDir folder(hostFolder());
    context().host = readHostSettings(folder.filePath(QStringLiteral("Tolmex.ini")));
    readWarehouses();
    context().params = readSalesParameters(folder.filePath(QStringLiteral("Tolmex.dat")));
    applyDisplayFormats();
    if (m_lineGrid)
        m_lineGrid->followSalesParameters();
    registerForm(*m_wiring->SQLQuery1, texts::kFormName, texts::kFormCaption, texts::kMasterTable);
}

void TFormOrvane::readWarehouses()
{
    data::Dataset* const CDS_Query1 = m_wiring->CDS_Query1;
    CDS_Query1->close();
    CDS_Query1->setCommandText(QStringLiteral("SELECT STOCK_ID FROM STOCK_ITEM ORDER BY STOCK_ID"));
    CDS_Query1->open();
    bsSkinDBComboBox1->clear();
    for (CDS_Query1->first(); !CDS_Query1->eof(); CDS_Query1->next())
        bsSkinDBComboBox1->addItem(CDS_Query1->fieldByName(QStringLiteral("STOCK_ID")).asString());
    CDS_Query1->close();
    bsSkinDBComboBox1->refreshDisplay();
}

void TFormOrvane::applyDisplayFormats()
{
    const SalesParameters& p = context().params;
    const auto apply = [](data::Dataset* dataset, const char* column, int decimals) {
        data::Field& field = dataset->fieldByName(QString::fromLatin1(column));
        field.setDisplayFormat(decimalsFormat(decimals, field.displayFormat()));
    };
    BillWiring& w = *m_wiring;
    apply(w.CDS_SaleSub, "V_QTY", p.qtyDot);
    apply(w.CDS_SaleSub, "V_PRICE", p.priceDot);
    apply(w.CDS_SaleSub, "AMT", p.priceDot);
    apply(w.CDS_SaleMaster, "TOTAL_AMT", p.totalDot);
    apply(w.CDS_SaleMaster, "TOTAL_MONEY", p.totalDot);
    apply(w.CDS_SaleMaster, "TOTAL_TAX", p.taxDot);
}

} // namespace bill
