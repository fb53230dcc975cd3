// What the bill window runs on, without its widgets: connections, statements, lists, providers and rules, wired.
#include "bill/BillWiring.h"

#include "bill/MasterFields.h"
#include "bill/Texts.h"
#include "bill/lines/LineRules.h"
#include "bill/rules/BillNumbering.h"
#include "bill/rules/BillProviders.h"
#include "bill/rules/BillSaving.h"
#include "bill/rules/HeaderRules.h"
#include "bill/rules/OrderImport.h"
#include "bill/rules/PacketedBillList.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Query.h"
#include "data/SqlProvider.h"

namespace bill {

namespace {

// Builds one column definition for the small look-up lists. The type is not set, so these columns
// depend on FieldDef's default type, unlike text() in MasterFields.cpp, which sets it. `name` goes
// through fromLatin1 and must stay plain Latin-1; a Chinese caption belongs in `label`. Only the
// code column of each list passes `required`.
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

// In the order they must go: the lists of a wiring without owner, then the statements, then the connections.
struct BillWiring::Owners {
    // Members are destroyed from the bottom up, which gives the order above: `lists` deletes its
    // children first, then the queries go, then the connections they were built on. A new member
    // belongs below whatever it uses.
    data::Connection reading{QStringLiteral("SQLConnection1"), data::Connection::Role::Reading};
    data::Connection writing{QStringLiteral("SQLConnection2"), data::Connection::Role::Writing};
    std::unique_ptr<data::Query> query1, query2, sqlId, sqlMaster, sqlSub;
    QObject lists;
};

BillWiring::BillWiring(std::function<data::ConnectionParams()> params, frame::Messages& messages, HeaderView& view,
                       Rules rules, QObject* owner)
    : m_owners(std::make_unique<Owners>())
{
    Owners& o = *m_owners;
    SQLConnection1 = &o.reading;
    SQLConnection2 = &o.writing;
    SQLConnection1->setParamsSource(params);
    SQLConnection2->setParamsSource(params);
    const auto statement = [](std::unique_ptr<data::Query>& holder, data::Connection& connection, const char* name) {
        holder = std::make_unique<data::Query>(connection, QString::fromLatin1(name));
        return holder.get();
    };
    SQLQuery1 = statement(o.query1, *SQLConnection1, "SQLQuery1");
    SQLQuery2 = statement(o.query2, *SQLConnection1, "SQLQuery2");
    SQL_ID = statement(o.sqlId, *SQLConnection2, "SQL_ID");
    SQL_Master = statement(o.sqlMaster, *SQLConnection2, "SQL_Master");
    SQL_Sub = statement(o.sqlSub, *SQLConnection2, "SQL_Sub");

    QObject* const parent = owner ? owner : &o.lists;
    CDS_SaleMaster = new data::Dataset(QStringLiteral("CDS_SaleMaster"), parent);
    CDS_SaleMaster->setFieldDefs(masterFieldDefs());

    CDS_SaleSub = new data::Dataset(QStringLiteral("CDS_SaleSub"), parent);
    CDS_SaleSub->setFieldDefs(lineFieldDefs());
    const auto linesProvider = std::make_shared<BillLinesProvider>(*SQLConnection1);
    CDS_SaleSub->setProvider(linesProvider);
    CDS_SaleSub->setCommandText(BillLinesProvider::commandText());

    const auto reader = std::make_shared<data::SqlProvider>(*SQLConnection1);
    CDS_CUST = new data::Dataset(QStringLiteral("CDS_CUST"), parent);
    CDS_CUST->setFieldDefs({textField("CUST_ID", 10, texts::kCustId, true), textField("CUST_NAME", 50, texts::kCustName)});
    CDS_CUST->setProvider(reader);
    CDS_CUST->setCommandText(QStringLiteral("select CUST_ID, CUST_NAME from CUSTOMER\nORDER BY CUST_ID"));

    CDS_Emp = new data::Dataset(QStringLiteral("CDS_Emp"), parent);
    CDS_Emp->setFieldDefs({textField("EMPLOYEE_ID", 10, texts::kEmpId, true), textField("EMPLOYEE_NAME", 20, texts::kEmpName)});
    CDS_Emp->setProvider(reader);
    CDS_Emp->setCommandText(QStringLiteral("select EMPLOYEE_ID, EMPLOYEE_NAME from EMPLOYEE\norder by EMPLOYEE_ID"));

    CDS_PROJ = new data::Dataset(QStringLiteral("CDS_PROJ"), parent);
    CDS_PROJ->setFieldDefs({textField("PROJ_ID", 20, QStringLiteral("專案代號"), true),
                            textField("PROJ_NAME", 100, QStringLiteral("專案名稱")),
                            textField("REMARK", 100, QStringLiteral("備註")),
                            textField("CHG_DATE", 10, QStringLiteral("異動日期")),
                            textField("CHG_USER", 10, QStringLiteral("異動人員"))});
    CDS_PROJ->setProvider(reader);
    CDS_PROJ->setCommandText(QStringLiteral("select * from PROJ_ITEM"));

    CDS_Query1 = new data::Dataset(QStringLiteral("CDS_Query1"), parent);
    CDS_Query1->setProvider(reader);

    DataSource2 = new data::DataSource(QStringLiteral("DataSource2"), parent);
    DataSource2->setDataset(CDS_SaleSub);
    DS_Search = new data::DataSource(QStringLiteral("DS_Search"), parent);
    DS_Search->setDataset(CDS_SaleMaster);

    m_context.master = CDS_SaleMaster;
    m_context.lines = CDS_SaleSub;
    m_context.reading = SQLConnection1;
    m_context.writing = SQLConnection2;
    m_context.query1 = SQLQuery1;
    m_context.query2 = SQLQuery2;
    m_context.messages = &messages;

    m_numbering = std::make_unique<BillNumbering>(*SQLConnection2, *SQL_ID);
    m_numbering->lookForCountersOn(*SQLConnection1);
    m_header = std::make_unique<HeaderRules>(m_context, view, *m_numbering, *linesProvider);
    m_saving = std::make_unique<BillSaving>(m_context, view, *m_numbering, *m_header, *SQL_Master, *SQL_Sub);
    m_header->attach();
    m_saving->attach();
    m_orderImport = std::make_unique<OrderImport>(m_context, *m_header);
    m_orderImport->attach();
    // After the save: a bill is noted as stored before the save's own afterPost runs.
    PacketedBillList::attach(*CDS_SaleMaster, *SQLConnection1);
    if (rules == Rules::WithoutLineRules)
        return;
    m_lineRules = std::make_unique<LineRules>(m_context);
    m_lineRules->attach();
    m_lineRules->setCodeType(CodeType::Any);
}

// The body runs before any member is destroyed, so the lists close while rules, statements and
// connections still exist. This matters most with an owner, whose lists live on after the wiring.
BillWiring::~BillWiring()
{
    closeLists();
}

// Opens only the reading connection; the writing one is not opened here. CDS_Emp and CDS_Query1
// also stay closed.
void BillWiring::openLists()
{
    SQLConnection1->open();
    CDS_SaleMaster->open();
    CDS_CUST->open();
    // Opening the bill list may already have brought in its lines. The check avoids a second read
    // and still loads them when that did not happen.
    if (!CDS_SaleSub->isActive())
        m_header->reloadLines();
    CDS_PROJ->open();
}

// Can be called ahead of destruction; the destructor then goes over the same lists again.
void BillWiring::closeLists()
{
    // The lists read through the statements and connections, which go with the wiring after this.
    for (data::Dataset* list : {CDS_SaleSub, CDS_SaleMaster, CDS_CUST, CDS_Emp, CDS_PROJ, CDS_Query1}) {
        if (list)
            list->close();
    }
}

} // namespace bill
