// The multi-record product search dialog "資料查詢擷取(覆選)": collects the codes of several products at once.
#include "search/GetdataMuti.h"

#include "search/LookupLists.h"
#include "search/ProductChoice.h"
#include "search/RememberedChoices.h"
#include "search/SearchGrid.h"
#include "search/SearchProvider.h"
#include "search/SearchTexts.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace search {

namespace {
constexpr int kWidth = 639;
constexpr int kHeight = 375;
constexpr int kListWidth = 130;
constexpr const char* kJumpColumn = "PROD_ID";
constexpr int kJumpRecords = 50;
}

TFrmgetdataMuti::TFrmgetdataMuti(data::Connection& reading, QWidget* parent)
    : SearchDialog(reading, kProductSection, parent)
{
    setObjectName(QStringLiteral("FrmgetdataMuti"));
    setWindowTitle(QString::fromUtf8(texts::kGetdataMutiCaption));

    m_productProvider = std::make_shared<SearchProvider>(reading);
    m_productProvider->setParams({{QStringLiteral("FLAG"), QString::fromUtf8("原料")}});
    CDS_PRODUCT = new data::Dataset(QStringLiteral("CDS_PRODUCT"), this);
    CDS_PRODUCT->setFieldDefs(productListFieldDefs());
    CDS_PRODUCT->setProvider(m_productProvider);
    // In code order and read by code, so that the jump box finds a code by an index look-up.
    m_productProvider->setKeyedReads(QStringLiteral("select * from PRODUCT"), QStringLiteral("FLAG = :FLAG"),
                                     QStringLiteral("PROD_ID"));
    CDS_PRODUCT->setCommandText(QStringLiteral("select * from PRODUCT\nwhere FLAG = :FLAG\norder by PROD_ID"));
    CDS_PRODUCT->setPacketRecords(kPacketRecords);
    CDS_Query->setPacketRecords(kPacketRecords);
    // The jump box locates at every key typed: around the product found a jump reads a few screens of the grid,
    // the rest of the packet comes as the grid scrolls on.
    CDS_PRODUCT->setJumpRecords(kJumpRecords);
    CDS_Query->setJumpRecords(kJumpRecords);
    DS_PRODUCT = new data::DataSource(QStringLiteral("DS_PRODUCT"), this);
    DS_PRODUCT->setDataset(CDS_PRODUCT);

    QWidget* top = buildSearchPanel();
    SearchEdit1 = new QLineEdit(top);
    SearchEdit1->setObjectName(QStringLiteral("SearchEdit1"));
    SearchEdit1->installEventFilter(this);
    connect(SearchEdit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { runGuarded([&] { SearchEdit1Change(text); }); });
    static_cast<QVBoxLayout*>(top->layout())->addWidget(SearchEdit1);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(kListWidth);
    ListBox1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    QWidget* bottom = buildCommandPanel(QString::fromUtf8(texts::kConfirmF3), QString::fromUtf8(texts::kCancelEsc));
    Label3 = new QLabel(QString::fromUtf8(texts::kChosenPrefix), bottom);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(QStringLiteral("0"), bottom);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(QString::fromUtf8(texts::kChosenSuffix), bottom);
    Label4->setObjectName(QStringLiteral("Label4"));
    fcImageBtn1 = new QToolButton(bottom);
    fcImageBtn1->setObjectName(QStringLiteral("fcImageBtn1"));
    fcImageBtn1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    fcImageBtn1->setToolTip(QString::fromUtf8(texts::kChooseAgainHint));
    fcImageBtn1->setFocusPolicy(Qt::NoFocus);
    connect(fcImageBtn1, &QToolButton::clicked, this, [this] { fcImageBtn1Click(); });

    ActionClose = new QAction(this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcut(Qt::Key_F3);
    ActionClose->setShortcutContext(Qt::WindowShortcut);
    connect(ActionClose, &QAction::triggered, this, [this] { runGuarded([this] { BTCMDOK1Click(); }); });
    ActionCancel = new QAction(this);
    ActionCancel->setObjectName(QStringLiteral("ActionCancel"));
    ActionCancel->setShortcut(Qt::Key_Escape);
    ActionCancel->setShortcutContext(Qt::WindowShortcut);
    connect(ActionCancel, &QAction::triggered, this, [this] { BDCMDNOTClick(); });
    addAction(ActionClose);
    addAction(ActionCancel);

    auto* footer = new QHBoxLayout(bottom);
    footer->addWidget(Label3);
    footer->addWidget(Label2);
    footer->addWidget(Label4);
    footer->addWidget(fcImageBtn1);
    footer->addStretch(1);
    footer->addWidget(BTCMDOK);
    footer->addWidget(BDCMDNOT);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(DBGrid1, 1);
    middle->addWidget(ListBox1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addLayout(middle, 1);
    layout->addWidget(bottom);
    resize(kWidth, kHeight);
    setSearchSource(DS_PRODUCT);
    Edit1->setFocus();
}

// The list is shown before the chooser is filled, because the chooser entries come from the grid's
// model: fieldIndexOfColumn turns each grid column into the index of its field. If there is no
// model or list, no columns are added, but the remembered choices are still restored.
void TFrmgetdataMuti::FormActivate()
{
    runGuarded([this] {
        setSearchSource(m_source);
        showList(m_source ? m_source->dataset() : nullptr);
        data::DatasetModel* model = DBGrid1->datasetModel();
        data::Dataset* list = m_source ? m_source->dataset() : nullptr;
        if (!model || !list)
            return;
        for (int column = 0; column < model->columnCount(); ++column) {
            const data::Field& f = list->field(model->fieldIndexOfColumn(column));
            addChooserColumn(f.displayLabel(), f.name(), f.type() == data::FieldType::Text);
        }
    });
    runGuarded([this] { restoreChoices(); });
    Edit1->setFocus();
}

// Extends the base display with column order and the link to the jump box. moveSection changes
// only visual positions; the logical column numbers used by the model stay as they were.
void TFrmgetdataMuti::showList(data::Dataset* list)
{
    SearchDialog::showList(list);
    DBGrid1->fitColumnsToFields();
    // What a clerk looks for first stands first; the list's own column order (the chooser's) stays.
    QHeaderView* header = DBGrid1->horizontalHeader();
    // Advances only for columns that exist, so a missing one leaves no gap: without PROD_SCALE,
    // PROD_ID and PROD_NAME take places 0 and 1, UNITNAME takes 2 and SALE_PRICE 3.
    int place = 0;
    for (const char* name : {"PROD_ID", "PROD_NAME", "PROD_SCALE", "UNITNAME", "SALE_PRICE"}) {
        const int column = DBGrid1->columnOfField(QLatin1String(name));
        if (column >= 0)
            header->moveSection(header->visualIndex(column), place++);
    }
    // The jump box follows whatever list the grid shows.
    disconnect(m_follow);
    // The earlier connection is dropped first; otherwise each call would add another one and
    // followCurrentRow would run several times per change.
    if (m_source)
        m_follow = connect(m_source, &data::DataSource::dataChanged, this, [this] { followCurrentRow(); });
    // The connection reports later changes only, so the box is filled once directly.
    followCurrentRow();
}

// Shows the current row's PROD_ID, or nothing when the list is absent, inactive or lacks that
// column. While the box has the focus it is left alone, as a jump moves the cursor and would
// otherwise overwrite the text being typed.
void TFrmgetdataMuti::followCurrentRow()
{
    if (SearchEdit1->hasFocus())
        return;
    data::Dataset* list = m_source ? m_source->dataset() : nullptr;
    const data::Field* f = list && list->isActive() ? list->findField(QLatin1String(kJumpColumn)) : nullptr;
    SearchEdit1->setText(f ? f->asString() : QString());
    SearchEdit1->selectAll();
}

// The result of locatePrefix is ignored, so text without a match leaves the cursor in place. Every
// code begins with an empty prefix, so clearing the box moves to the first row of an active list
// that has rows.
void TFrmgetdataMuti::SearchEdit1Change(const QString& text)
{
    data::Dataset* list = m_source ? m_source->dataset() : nullptr;
    if (list)
        locatePrefix(*list, QLatin1String(kJumpColumn), text);
}

// Unlike the single-record dialog, this runs a new query built from the table name and the reset
// condition. CDS_Query is closed first, and reads, parameters and text are all set before it is
// opened again.
void TFrmgetdataMuti::SpeedButton2Click()
{
    Edit1->clear();
    const SearchStatement statement = StatementBuilder::list(m_table, m_resetCondition);
    CDS_Query->close();
    // The list by code is read by code too, so that the jump box finds a code by an index look-up.
    const bool byCode = m_resetCondition.orderBy == QStringList{QLatin1String(kJumpColumn)}
                        && m_resetCondition.trailingClause.isEmpty();
    m_queryProvider->setKeyedReads(byCode ? QStringLiteral("select * from ") + m_table : QString(),
                                   m_resetCondition.filter, byCode ? QLatin1String(kJumpColumn) : QString());
    m_queryProvider->setParams(statement.params);
    CDS_Query->setCommandText(statement.text);
    CDS_Query->open();
    showList(CDS_Query);
    // Captions are matched by position, not by name. The smaller count keeps i inside both lists:
    // 60 fields against 50 chooser entries relabel only the first 50.
    const int count = qMin(CDS_Query->fieldCount(), ComboBox1->count());
    for (int i = 0; i < count; ++i)
        CDS_Query->field(i).setDisplayLabel(ComboBox1->itemText(i));
    // The grid already shows the list, so its titles have to be read again after the captions
    // change.
    DBGrid1->refreshTitles();
}

// Stores the current row's code apart from the collected ones, giving the caller a result when
// nothing was collected. It must be stored before the dialog finishes.
void TFrmgetdataMuti::BTCMDOK1Click()
{
    data::Dataset* list = m_source ? m_source->dataset() : nullptr;
    m_returned = list ? currentCode(*list, m_codeType) : QString();
    finishAsConfirmed();
}

// Adds the current row's code without a check for duplicates: taking the same row twice gives two
// entries and a count of 2.
void TFrmgetdataMuti::takeCurrent()
{
    data::Dataset* list = m_source ? m_source->dataset() : nullptr;
    if (!list || !list->isActive() || list->isEmpty())
        return;
    m_chosen << currentCode(*list, m_codeType);
    Label2->setText(QString::number(m_chosen.size()));
    showChosen();
}

// Rebuilds the box from m_chosen, so that row n of the box is entry n of the list. The Delete key
// in eventFilter relies on this to remove the right code.
void TFrmgetdataMuti::showChosen()
{
    ListBox1->clear();
    ListBox1->addItems(m_chosen);
}

void TFrmgetdataMuti::DBGrid1DblClick()
{
    runGuarded([this] { takeCurrent(); });
}

// Moves on after taking a row, so pressing Enter repeatedly collects consecutive rows.
void TFrmgetdataMuti::gridEnter()
{
    takeCurrent();
    if (data::Dataset* list = m_source ? m_source->dataset() : nullptr; list && list->isActive())
        list->next();
}

void TFrmgetdataMuti::fcImageBtn1Click()
{
    m_chosen.clear();
    ListBox1->clear();
    Label2->setText(QStringLiteral("0"));
}

bool TFrmgetdataMuti::searchTextEnter()
{
    SpeedButton1Click();   // also with an empty text
    return true;
}

bool TFrmgetdataMuti::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // A current row alone is not enough; it must also be selected and lie within m_chosen. The
        // key is consumed even when nothing is removed.
        const int row = ListBox1->currentRow();
        if (row >= 0 && row < m_chosen.size() && ListBox1->currentItem() && ListBox1->currentItem()->isSelected()) {
            m_chosen.removeAt(row);
            showChosen();
            // Rebuilding the box loses its current row, so the one before is made current: after
            // removing row 2 it is row 1, after removing row 0 the new row 0.
            if (!m_chosen.isEmpty())
                ListBox1->setCurrentRow(qMax(0, row - 1));
        }
        return true;
    }
    // Leaving the box replaces any typed text with the current row's code. The call is queued, so
    // it runs after this event has been delivered.
    if (watched == SearchEdit1 && event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, [this] { followCurrentRow(); }, Qt::QueuedConnection);
    return SearchDialog::eventFilter(watched, event);
}

} // namespace search
