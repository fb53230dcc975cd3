// The bill window's start: connections, statements and lists, the rules, and the creation handler's settings.
#include "bill/FrmOrvane.h"

#include "bill/MasterFields.h"
#include "bill/Texts.h"
#include "bill/lines/LineGrid.h"
#include "bill/lines/LineRules.h"
#include "bill/outside/ViewerLink.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/BillSaving.h"
#include "bill/rules/FormRegistration.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/SettingsReader.h"
#include "data/Connection.h"
#include "data/ConnectionConfig.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Query.h"
#include "data/SqlProvider.h"
#include "frame/Messages.h"
#include "frame/controls/DbComboBox.h"
#include "frame/controls/DbEditButton.h"
#include "frame/controls/DbLookupCombo.h"
#include "search/BillLookups.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

namespace bill {

// The rules keep one messages seam for the window's life; this one follows whatever the window shows through,
// also when a test replaces the window's message boxes.
class TFormOrvane::ForwardingMessages : public frame::Messages {
public:
    explicit ForwardingMessages(TFormOrvane& window) : m_window(window) {}
    void plain(const QString& text) override { m_window.messages().plain(text); }
    void warning(const QString& text) override { m_window.messages().warning(text); }
    bool confirm(const QString& text) override { return m_window.messages().confirm(text); }
    void error(const QString& text) override { m_window.messages().error(text); }

private:
    TFormOrvane& m_window;
};

namespace {

// The bill list opens on its first rows and reads on as the user moves; a long list would otherwise be read whole
// before the window shows.
constexpr int kBillListPacket = 500;

// A bill stored by this window while the bill list is still being read lies in the list where it was added; when
// the open cursor reaches the same bill by its number it must not hand it over a second time.
class SkipStoredCursor : public data::RowCursor {
public:
    SkipStoredCursor(std::unique_ptr<data::RowCursor> inner, std::shared_ptr<const QSet<QString>> stored)
        : m_inner(std::move(inner)), m_stored(std::move(stored))
    {
        const QList<data::FieldDef> columns = m_inner->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].name.compare(QLatin1String("MASTERBILLID"), Qt::CaseInsensitive) == 0)
                m_numberColumn = i;
        }
    }

    QList<data::FieldDef> columns() const override { return m_inner->columns(); }

    std::optional<QVector<QVariant>> fetch() override
    {
        for (;;) {
            std::optional<QVector<QVariant>> row = m_inner->fetch();
            if (!row || m_numberColumn < 0 || m_stored->isEmpty()
                || !m_stored->contains(row->value(m_numberColumn).toString()))
                return row;
        }
    }

private:
    std::unique_ptr<data::RowCursor> m_inner;
    std::shared_ptr<const QSet<QString>> m_stored;
    int m_numberColumn = -1;
};

class PacketedBillList : public data::Provider {
public:
    PacketedBillList(std::shared_ptr<data::Provider> inner, std::shared_ptr<QSet<QString>> stored)
        : m_inner(std::move(inner)), m_stored(std::move(stored))
    {
    }

    std::unique_ptr<data::RowCursor> open(const QString& commandText) override
    {
        // A fresh read lists every stored bill in its place.
        m_stored->clear();
        return std::make_unique<SkipStoredCursor>(m_inner->open(commandText), m_stored);
    }
    void apply(const QList<data::RowChange>& changes) override { m_inner->apply(changes); }

private:
    std::shared_ptr<data::Provider> m_inner;
    std::shared_ptr<QSet<QString>> m_stored;
};

data::FieldDef textField(const char* name, int size, const QString& label, bool required = false)
{
    data::FieldDef def;
    def.name = QString::fromLatin1(name);
    def.size = size;
    def.label = label;
    def.required = required;
    return def;
}

} // namespace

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
        openLists();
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

void TFormOrvane::closeLists()
{
    // The lists read through the statements and connections, which go with the members after this.
    for (data::Dataset* list : {CDS_SaleSub, CDS_SaleMaster, CDS_CUST, CDS_Emp, CDS_PROJ, CDS_Query1}) {
        if (list)
            list->close();
    }
    if (m_lookups) {
        m_lookups->CDS_SearchCust->close();
        m_lookups->CDS_ProdSale->close();
    }
}

void TFormOrvane::createData()
{
    // Both connections read the host's entry anew at every connect.
    const auto params = [] { return data::loadConnectionParams(data::connectionFilePath()); };
    m_reading = std::make_unique<data::Connection>(QStringLiteral("SQLConnection1"), data::Connection::Role::Reading);
    m_writing = std::make_unique<data::Connection>(QStringLiteral("SQLConnection2"), data::Connection::Role::Writing);
    SQLConnection1 = m_reading.get();
    SQLConnection2 = m_writing.get();
    SQLConnection1->setParamsSource(params);
    SQLConnection2->setParamsSource(params);
    const auto statement = [](std::unique_ptr<data::Query>& owner, data::Connection& connection, const char* name) {
        owner = std::make_unique<data::Query>(connection, QString::fromLatin1(name));
        return owner.get();
    };
    SQLQuery1 = statement(m_query1, *SQLConnection1, "SQLQuery1");
    SQLQuery2 = statement(m_query2, *SQLConnection1, "SQLQuery2");
    SQL_ID = statement(m_sqlId, *SQLConnection2, "SQL_ID");
    SQL_Master = statement(m_sqlMaster, *SQLConnection2, "SQL_Master");
    SQL_Sub = statement(m_sqlSub, *SQLConnection2, "SQL_Sub");

    CDS_SaleMaster = new data::Dataset(QStringLiteral("CDS_SaleMaster"), this);
    CDS_SaleMaster->setFieldDefs(masterFieldDefs());
    m_storedHere = std::make_shared<QSet<QString>>();
    CDS_SaleMaster->setProvider(
        std::make_shared<PacketedBillList>(std::make_shared<BillListProvider>(*SQLConnection1), m_storedHere));
    CDS_SaleMaster->setPacketRecords(kBillListPacket);
    CDS_SaleMaster->setCommandText(kBillListStatement);

    CDS_SaleSub = new data::Dataset(QStringLiteral("CDS_SaleSub"), this);
    CDS_SaleSub->setFieldDefs(lineFieldDefs());
    m_linesProvider = std::make_shared<BillLinesProvider>(*SQLConnection1);
    CDS_SaleSub->setProvider(m_linesProvider);
    CDS_SaleSub->setCommandText(BillLinesProvider::commandText());

    const auto reader = std::make_shared<data::SqlProvider>(*SQLConnection1);
    CDS_CUST = new data::Dataset(QStringLiteral("CDS_CUST"), this);
    CDS_CUST->setFieldDefs({textField("CUST_ID", 10, texts::kCustId, true), textField("CUST_NAME", 50, texts::kCustName)});
    CDS_CUST->setProvider(reader);
    CDS_CUST->setCommandText(QStringLiteral("select CUST_ID, CUST_NAME from CUSTOMER\nORDER BY CUST_ID"));

    CDS_Emp = new data::Dataset(QStringLiteral("CDS_Emp"), this);
    CDS_Emp->setFieldDefs({textField("EMPLOYEE_ID", 10, texts::kEmpId, true), textField("EMPLOYEE_NAME", 20, texts::kEmpName)});
    CDS_Emp->setProvider(reader);
    CDS_Emp->setCommandText(QStringLiteral("select EMPLOYEE_ID, EMPLOYEE_NAME from EMPLOYEE\norder by EMPLOYEE_ID"));

    CDS_PROJ = new data::Dataset(QStringLiteral("CDS_PROJ"), this);
    CDS_PROJ->setFieldDefs({textField("PROJ_ID", 20, QStringLiteral("專案代號"), true),
                            textField("PROJ_NAME", 100, QStringLiteral("專案名稱")),
                            textField("REMARK", 100, QStringLiteral("備註")),
                            textField("CHG_DATE", 10, QStringLiteral("異動日期")),
                            textField("CHG_USER", 10, QStringLiteral("異動人員"))});
    CDS_PROJ->setProvider(reader);
    CDS_PROJ->setCommandText(QStringLiteral("select * from PROJ_ITEM"));

    CDS_Query1 = new data::Dataset(QStringLiteral("CDS_Query1"), this);
    CDS_Query1->setProvider(reader);

    DataSource1->setDataset(CDS_SaleMaster);
    DataSource2 = new data::DataSource(QStringLiteral("DataSource2"), this);
    DataSource2->setDataset(CDS_SaleSub);
    DS_Search = new data::DataSource(QStringLiteral("DS_Search"), this);
    DS_Search->setDataset(CDS_SaleMaster);

    m_context.master = CDS_SaleMaster;
    m_context.lines = CDS_SaleSub;
    m_context.reading = SQLConnection1;
    m_context.writing = SQLConnection2;
    m_context.query1 = SQLQuery1;
    m_context.query2 = SQLQuery2;
    m_context.messages = m_messages.get();
}

void TFormOrvane::attachRules()
{
    m_numbering = std::make_unique<BillNumbering>(*SQLConnection2, *SQL_ID);
    m_header = std::make_unique<HeaderRules>(m_context, *this, *m_numbering, *m_linesProvider);
    m_saving = std::make_unique<BillSaving>(m_context, *this, *m_numbering, *m_header, *SQL_Master, *SQL_Sub);
    m_header->attach();
    m_saving->attach();
    m_lineRules = std::make_unique<LineRules>(m_context);
    m_lineRules->attach();
    m_lineRules->setCodeType(CodeType::Any);
    connectLineRules(*bsSkinDBGrid1, *m_lineRules);
}

void TFormOrvane::attachLookups()
{
    m_lookups = std::make_unique<search::BillLookups>(this, m_context, *DS_Search, *CDS_PROJ);

    const auto stored = CDS_SaleMaster->afterPost;
    CDS_SaleMaster->afterPost = [stored, storedHere = m_storedHere](data::Dataset& list) {
        if (list.canFetchMore())
            storedHere->insert(list.fieldByName(QStringLiteral("MASTERBILLID")).asString());
        if (stored)
            stored(list);
    };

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

search::BillLookups& TFormOrvane::lookups()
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
    lookups().searchProducts(int(m_lineRules->codeType()));
}

void TFormOrvane::MenuItem2Click()
{
    lookups().searchSalesBarcode();
}

void TFormOrvane::openLists()
{
    // In the order of the layout: the connection, the bill list (its lines follow), customers, lines, projects.
    SQLConnection1->open();
    CDS_SaleMaster->open();
    CDS_CUST->open();
    if (!CDS_SaleSub->isActive())
        m_header->reloadLines();
    CDS_PROJ->open();
}

void TFormOrvane::FormCreate()
{
    frame::TFormBaseData::FormCreate();
    const QDir folder(hostFolder());
    m_context.host = readHostSettings(folder.filePath(QStringLiteral("Tolmex.ini")));
    readWarehouses();
    m_context.params = readSalesParameters(folder.filePath(QStringLiteral("Tolmex.dat")));
    applyDisplayFormats();
    registerForm(*SQLQuery1, texts::kFormName, texts::kFormCaption, texts::kMasterTable);
}

void TFormOrvane::readWarehouses()
{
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
    const SalesParameters& p = m_context.params;
    const auto apply = [](data::Dataset* dataset, const char* column, int decimals) {
        data::Field& field = dataset->fieldByName(QString::fromLatin1(column));
        field.setDisplayFormat(decimalsFormat(decimals, field.displayFormat()));
    };
    apply(CDS_SaleSub, "V_QTY", p.qtyDot);
    apply(CDS_SaleSub, "V_PRICE", p.priceDot);
    apply(CDS_SaleSub, "AMT", p.priceDot);
    apply(CDS_SaleMaster, "TOTAL_AMT", p.totalDot);
    apply(CDS_SaleMaster, "TOTAL_MONEY", p.totalDot);
    apply(CDS_SaleMaster, "TOTAL_TAX", p.taxDot);
}

} // namespace bill
