// The bill window's own wiring without widgets, over a fresh embedded database.
#include "WiringFixture.h"

#include "bill/rules/HeaderRules.h"

namespace billtest {

WiringFixture::WiringFixture(const QString& rows, bill::BillWiring::Rules rules)
    : wiring([params = db.params()] { return params; }, messages, view, rules),
      reading(*wiring.SQLConnection1),
      query1(wiring.SQLQuery1),
      master(*wiring.CDS_SaleMaster),
      lines(*wiring.CDS_SaleSub),
      projects(*wiring.CDS_PROJ),
      searchSource(*wiring.DS_Search),
      context(wiring.context()),
      numbering(&wiring.numbering()),
      header(&wiring.header())
{
    // The rows go in before openLists() so that the lists opened below can hold them.
    db.execute(rows);
    // FakeView reads the header's dates through this pointer, so it must be set before either date
    // is asked for while its blank flags are off.
    view.master = &master;
    context.host = {QStringLiteral("U01"), QStringLiteral("S01"), QStringLiteral("01")};
    header->today = [] { return QDate(2005, 3, 29); };
    wiring.openLists();
}

} // namespace billtest
