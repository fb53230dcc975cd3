// The bill window's layout: header panel, line grid and footer on one page, the menus and the tab order.
#include "bill/FrmOrvane.h"

#include "bill/Texts.h"
#include "bill/lines/LineRules.h"
#include "bill/rules/HeaderRules.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "frame/controls/DbComboBox.h"
#include "frame/controls/DbDateEdit.h"
#include "frame/controls/DbEdit.h"
#include "frame/controls/DbEditButton.h"
#include "frame/controls/DbGrid.h"
#include "frame/controls/DbLookupCombo.h"
#include "frame/controls/DbMemo.h"
#include "frame/controls/DbRadioGroup.h"
#include "search/RememberedChoices.h"

#include "bill/lines/LineGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bill {

namespace {

// Fixed heights in pixels: buildLayout() gives them to the header and footer with
// setFixedHeight(), so neither panel grows when a row is added to it. A new row has to fit the
// height or the constant must change with it.
constexpr int kHeaderHeight = 169;
constexpr int kFooterHeight = 69;

// Binds a new control to one field and hands the same pointer back in its own type, so creating,
// binding and storing it make one statement. The field name must be plain Latin-1.
template <class Control>
Control* bound(Control* control, data::DataSource* source, const char* field)
{
    control->bind(source, QString::fromLatin1(field));
    return control;
}

// The longest values the boxes must show whole; the boxes are sized from them in the window's own font.
const QString kSampleDate = QStringLiteral("0000/00/00");
// Also sizes the source and home bill boxes, so a change here widens three boxes of the header.
const QString kSampleBillId = QStringLiteral("00000000000000");
// Shared by the customer, sales and project boxes.
const QString kSampleCode = QStringLiteral("C0000000");
const QString kSampleName = QStringLiteral("王王王王");
const QString kSampleAmount = QStringLiteral("0,000,000.00");
const QString kSamplePhone = QStringLiteral("(00)0000-0000");
const QString kSampleInvoice = QStringLiteral("AA00000000");
const QString kSampleInvoiceClass = QStringLiteral("0,000000");
const QString kSampleStock = QStringLiteral("000000");
const QString kReceivedFormat = QStringLiteral("#,0.00");
// Lines a clerk should see at once where the screen has room, and the Search.ini section of the grid's widths.
constexpr int kWantedLines = 20;
// The name without a user; gridWidthsSection() adds the user's id to it when there is one.
constexpr const char* kGridSection = "SAL_GRID";

// Added once by fit(), while kButtonRoom is added for each button. A sample 80 pixels wide in a
// box with one button gives a minimum of 80 + 12 + 26 = 118.
constexpr int kBoxChrome = 12;    // frame, padding and text margins of a line edit or combo
constexpr int kButtonRoom = 26;   // a button inside an edit, or a combo's arrow

QLabel* label(const QString& text, QWidget* parent)
{
    auto* caption = new QLabel(text, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

// Keeps a box wide enough for its longest value, whatever the font the style gives it.
template <class Box>
Box* fit(Box* box, const QString& sample, int buttons = 0)
{
    // The style may change the font when it polishes a widget. Measuring before that could size
    // the box for the wrong font, so polishing is forced first.
    box->ensurePolished();
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(sample) + kBoxChrome + buttons * kButtonRoom);
    return box;
}

// For boxes that only display a value: Tab passes them by, yet a click still gives them the focus,
// so the clerk can select and copy the text.
void readOnlyNoTab(frame::DbEdit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

// Builds the page from top to bottom, then the menus. bsSkinPanel1, bsSkinPanel4, SpeedButton1,
// DataSource1 and m_wiring are used here and not created, so they must exist before the call.
void TFormOrvane::buildLayout()
{
    auto* client = new QVBoxLayout(bsSkinPanel4);
    client->setContentsMargins(0, 0, 0, 0);
    bsSkinPageControl1 = new QTabWidget(bsSkinPanel4);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    bsSkinPageControl1->setTabPosition(QTabWidget::South);
    client->addWidget(bsSkinPageControl1);

    bsSkinTabSheet1 = new QWidget;
    bsSkinTabSheet1->setObjectName(QStringLiteral("bsSkinTabSheet1"));
    bsSkinPageControl1->addTab(bsSkinTabSheet1, texts::kTabBasic);
    auto* page = new QVBoxLayout(bsSkinTabSheet1);
    page->setContentsMargins(2, 2, 2, 2);
    page->setSpacing(2);

    bsSkinPanel6 = new QWidget(bsSkinTabSheet1);
    bsSkinPanel6->setObjectName(QStringLiteral("bsSkinPanel6"));
    bsSkinPanel6->setFixedHeight(kHeaderHeight);
    page->addWidget(bsSkinPanel6);
    buildHeaderPanel(bsSkinPanel6);

    bsSkinDBGrid1 = new frame::DbGrid(QStringLiteral("bsSkinDBGrid1"), bsSkinTabSheet1);
    bsSkinDBGrid1->setDataSource(m_wiring->DataSource2);
    // The result is kept because the Ctrl+W action from buildMenus() reaches the price write-back
    // through it.
    m_lineGrid = setupLineGrid(*bsSkinDBGrid1, context());
    // The grid is the only part of the page with a stretch factor, and its neighbours have fixed
    // heights. Any height the window gains in fitToScreen() therefore becomes room for lines.
    page->addWidget(bsSkinDBGrid1, 1);

    bsSkinPanel8 = new QWidget(bsSkinTabSheet1);
    bsSkinPanel8->setObjectName(QStringLiteral("bsSkinPanel8"));
    bsSkinPanel8->setFixedHeight(kFooterHeight);
    page->addWidget(bsSkinPanel8);
    buildFooterPanel(bsSkinPanel8);

    buildMenus();
}

void TFormOrvane::buildHeaderPanel(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    bsSkinButton1 = new QPushButton(texts::kTerminalRead, panel);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setEnabled(false);
    bsSkinButton2 = new QPushButton(texts::kCopyBill, panel);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFormOrvane::bsSkinButton2Click);
    bsSkinButton1->installEventFilter(this);
    bsSkinButton2->installEventFilter(this);

    bsSkinDBDateEdit1 = bound(new frame::DbDateEdit(QStringLiteral("bsSkinDBDateEdit1"), panel), DataSource1, "BILL_DATE");
    bsSkinDBDateEdit1->setMaxLength(10);
    bsSkinDBEdit1 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit1"), panel), DataSource1, "MASTERBILLID");
    readOnlyNoTab(bsSkinDBEdit1);
    wwDBLookupCombo1 = bound(new frame::DbLookupCombo(QStringLiteral("wwDBLookupCombo1"), panel), DataSource1, "CUST_ID");
    wwDBLookupCombo1->setUpperCase(true);
    wwDBLookupCombo1->setLookup(m_wiring->CDS_CUST, QStringLiteral("CUST_ID"), {QStringLiteral("CUST_NAME")});
    wwDBLookupCombo1->setMarkColumn(texts::kStoppedTitle, texts::kStoppedMark);
    wwDBLookupCombo1->setBeforeDropDown([this] { wwDBLookupCombo1BeforeDropDown(); });
    bsSkinDBComboBox2 = bound(new frame::DbComboBox(QStringLiteral("bsSkinDBComboBox2"), frame::DbComboBox::Style::DropDown, panel),
                              DataSource1, "SOURCEID");
    bsSkinDBEdit4 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit4"), panel), DataSource1, "CUST_NAME");
    readOnlyNoTab(bsSkinDBEdit4);
    bsSkinDBComboBox1 = bound(new frame::DbComboBox(QStringLiteral("bsSkinDBComboBox1"), frame::DbComboBox::Style::DropDownList, panel),
                              DataSource1, "STOCK_ID");
    wwDBLookupCombo3 = bound(new frame::DbLookupCombo(QStringLiteral("wwDBLookupCombo3"), panel), DataSource1, "SALES_ID");
    wwDBLookupCombo3->setLookup(m_wiring->CDS_Emp, QStringLiteral("EMPLOYEE_ID"), {QStringLiteral("EMPLOYEE_NAME")});
    wwDBLookupCombo3->setBeforeDropDown([this] { wwDBLookupCombo3BeforeDropDown(); });
    bsSkinDBEdit7 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit7"), panel), DataSource1, "SALES_NAME");
    readOnlyNoTab(bsSkinDBEdit7);

    bsSkinDBRadioGroup2 = new frame::DbRadioGroup(QStringLiteral("bsSkinDBRadioGroup2"), texts::kTaxKind, panel);
    bsSkinDBRadioGroup2->setItems({texts::kTaxAdded, texts::kTaxIncluded, texts::kTaxFree},
                                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    bsSkinDBRadioGroup2->setColumns(3);
    bsSkinDBRadioGroup2->bind(DataSource1, QStringLiteral("TAX_KIND"));
    bsSkinDBRadioGroup1 = new frame::DbRadioGroup(QStringLiteral("bsSkinDBRadioGroup1"), texts::kDelivery, panel);
    bsSkinDBRadioGroup1->setItems({texts::kDeliverySelf, texts::kDeliveryMail, texts::kDeliveryPickup});
    bsSkinDBRadioGroup1->setColumns(3);
    bsSkinDBRadioGroup1->bind(DataSource1, QStringLiteral("FR_FLAG"));
    connect(bsSkinDBRadioGroup1, &frame::DbRadioGroup::changed, this, &TFormOrvane::bsSkinDBRadioGroup1Change);

    bsSkinGroupBox1 = new QGroupBox(texts::kDesignated, panel);
    bsSkinGroupBox1->setObjectName(QStringLiteral("bsSkinGroupBox1"));
    bsSkinGroupBox1->setCheckable(true);
    bsSkinGroupBox1->setChecked(true);
    auto* shipment = new QGridLayout(bsSkinGroupBox1);
    shipment->setContentsMargins(4, 2, 4, 4);
    shipment->setHorizontalSpacing(4);
    bsSkinDBEdit6 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit6"), bsSkinGroupBox1), DataSource1, "REC_MEM");
    bsSkinDBEdit8 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit8"), bsSkinGroupBox1), DataSource1, "REC_PHONE");
    bsSkinDBEdit9 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit9"), bsSkinGroupBox1), DataSource1, "REC_ADD");
    shipment->addWidget(label(texts::kLabelReceiver, bsSkinGroupBox1), 0, 0);
    shipment->addWidget(bsSkinDBEdit6, 0, 1);
    shipment->addWidget(label(texts::kLabelPhone, bsSkinGroupBox1), 0, 2);
    shipment->addWidget(bsSkinDBEdit8, 0, 3);
    shipment->addWidget(label(texts::kLabelAddress, bsSkinGroupBox1), 1, 0);
    shipment->addWidget(bsSkinDBEdit9, 1, 1, 1, 3);
    shipment->setColumnStretch(1, 2);
    shipment->setColumnStretch(3, 3);

    bsSkinDBEdit2 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit2"), panel), DataSource1, "INVOICE_NUM");
    bsSkinDBEdit2->setUpperCase(true);
    bsSkinDBEdit2->setAttribute(Qt::WA_InputMethodEnabled, false);
    DBComboBox1 = bound(new frame::DbComboBox(QStringLiteral("DBComboBox1"), frame::DbComboBox::Style::DropDown, panel),
                        DataSource1, "INVOICE_CLASS");
    DBComboBox1->addItems({texts::kInvoiceClass0, texts::kInvoiceClass1, texts::kInvoiceClass2, texts::kInvoiceClass3});
    bsSkinDBEdit3 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit3"), panel), DataSource1, "HOME_BILLID");
    bsSkinDBEdit13 = bound(new frame::DbEditButton(QStringLiteral("bsSkinDBEdit13"), panel), DataSource1, "PROJ_ID");
    bsSkinDBEdit13->setUpperCase(true);
    bsSkinDBEdit13->setAttribute(Qt::WA_InputMethodEnabled, false);
    bsSkinEdit1 = new QLineEdit(panel);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));

    fit(bsSkinDBDateEdit1, kSampleDate, 1);
    fit(bsSkinDBEdit1, kSampleBillId);
    fit(wwDBLookupCombo1, kSampleCode, 1);
    fit(bsSkinDBComboBox2, kSampleBillId, 1);
    fit(bsSkinDBComboBox1, kSampleStock, 1);
    fit(wwDBLookupCombo3, kSampleCode, 1);
    fit(bsSkinDBEdit6, kSampleName);
    fit(bsSkinDBEdit8, kSamplePhone);
    fit(bsSkinDBEdit2, kSampleInvoice);
    fit(DBComboBox1, kSampleInvoiceClass, 1);
    fit(bsSkinDBEdit3, kSampleBillId);
    fit(bsSkinDBEdit13, kSampleCode, 1);

    // Left: three label and box column pairs; right: the shipment box over the invoice row.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(bsSkinButton1, 1);
    buttons->addWidget(bsSkinButton2, 1);
    grid->addLayout(buttons, 0, 0, 1, 2);
    grid->addWidget(label(texts::kLabelBillDate, panel), 0, 2);
    grid->addWidget(bsSkinDBDateEdit1, 0, 3);
    grid->addWidget(label(texts::kLabelBillId, panel), 0, 4);
    grid->addWidget(bsSkinDBEdit1, 0, 5);
    grid->addWidget(label(texts::kLabelCustomer, panel), 1, 0);
    grid->addWidget(wwDBLookupCombo1, 1, 1);
    grid->addWidget(bsSkinDBEdit4, 1, 2, 1, 2);
    grid->addWidget(label(texts::kLabelSource, panel), 1, 4);
    grid->addWidget(bsSkinDBComboBox2, 1, 5);
    grid->addWidget(label(texts::kLabelStock, panel), 2, 0);
    grid->addWidget(bsSkinDBComboBox1, 2, 1);
    grid->addWidget(label(texts::kLabelSales, panel), 2, 2);
    grid->addWidget(wwDBLookupCombo3, 2, 3);
    grid->addWidget(bsSkinDBEdit7, 2, 4, 1, 2);
    grid->addWidget(bsSkinDBRadioGroup2, 3, 0, 1, 3);
    grid->addWidget(bsSkinDBRadioGroup1, 3, 3, 1, 3);
    grid->addWidget(label(texts::kLabelHomeBill, panel), 4, 0);
    grid->addWidget(bsSkinDBEdit3, 4, 1);
    grid->addWidget(label(texts::kLabelProject, panel), 4, 2);
    grid->addWidget(bsSkinDBEdit13, 4, 3);
    grid->addWidget(bsSkinEdit1, 4, 4, 1, 2);
    grid->addWidget(bsSkinGroupBox1, 0, 6, 3, 3);
    grid->addWidget(label(texts::kLabelInvoice, panel), 3, 6);
    grid->addWidget(bsSkinDBEdit2, 3, 7);
    grid->addWidget(DBComboBox1, 3, 8);
    grid->setColumnStretch(7, 1);

    // The Enter/Esc rule and the tab order.
    m_navigation = {bsSkinButton1, bsSkinButton2, bsSkinDBDateEdit1, wwDBLookupCombo1, bsSkinDBComboBox2,
                    bsSkinDBComboBox1, wwDBLookupCombo3, bsSkinDBRadioGroup2, bsSkinDBRadioGroup1,
                    bsSkinDBEdit6, bsSkinDBEdit8, bsSkinDBEdit9, bsSkinDBEdit2, DBComboBox1, bsSkinDBEdit3,
                    bsSkinDBEdit13, bsSkinEdit1};
    for (int i = 1; i < m_navigation.size(); ++i)
        setTabOrder(m_navigation[i - 1], m_navigation[i]);
    const QList<QWidget*> keyRule{bsSkinDBDateEdit1, bsSkinDBEdit1, wwDBLookupCombo1, bsSkinDBEdit4,
                                  bsSkinDBComboBox1, wwDBLookupCombo3, bsSkinDBEdit7, bsSkinDBEdit6, bsSkinDBEdit8,
                                  bsSkinDBEdit9, bsSkinDBEdit3, bsSkinDBEdit2, bsSkinDBComboBox2, DBComboBox1,
                                  bsSkinDBEdit13, bsSkinEdit1};
    for (QWidget* widget : keyRule) {
        widget->installEventFilter(this);
        // Keys typed into a combo reach its line edit first.
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

// Lays out the note, the amounts, the price choice and the product code choice in two rows. It
// reads the NOW_REC field of the master data set directly, so that data set must already have its
// fields when this runs.
void TFormOrvane::buildFooterPanel(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    bsSkinDBMemo1 = bound(new frame::DbMemo(QStringLiteral("bsSkinDBMemo1"), panel), DataSource1, "NOTE");
    bsSkinDBEdit11 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit11"), panel), DataSource1, "TOTAL_MONEY");
    bsSkinDBEdit10 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit10"), panel), DataSource1, "TOTAL_TAX");
    bsSkinDBEdit5 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit5"), panel), DataSource1, "TOTAL_AMT");
    // Tab passes over the three totals, which still take the focus on a click. The money received,
    // created further down, is left out of this loop because the clerk types it.
    for (frame::DbEdit* total : {bsSkinDBEdit11, bsSkinDBEdit10, bsSkinDBEdit5})
        total->setFocusPolicy(Qt::ClickFocus);

    bsSkinDBRadioGroup3 = new frame::DbRadioGroup(QStringLiteral("bsSkinDBRadioGroup3"), texts::kPriceFlag, panel);
    // Paired by position as in the tax group: the third caption, kPriceDiscount, goes with "2" in
    // PRICE_FLAG.
    bsSkinDBRadioGroup3->setItems({texts::kPriceList, texts::kPriceHistory, texts::kPriceDiscount},
                                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    bsSkinDBRadioGroup3->setColumns(3);
    bsSkinDBRadioGroup3->bind(DataSource1, QStringLiteral("PRICE_FLAG"));

    // Which product code a typed code is compared with; the line rules ask it through their code type.
    bsSkinRadioGroup1 = new QGroupBox(texts::kProductChoice, panel);
    bsSkinRadioGroup1->setObjectName(QStringLiteral("bsSkinRadioGroup1"));
    auto* choices = new QGridLayout(bsSkinRadioGroup1);
    choices->setContentsMargins(4, 0, 4, 0);
    auto* choiceGroup = new QButtonGroup(bsSkinRadioGroup1);
    const QStringList captions{texts::kChoiceCode, texts::kChoiceSecond, texts::kChoiceBarcode, texts::kChoiceAny};
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], bsSkinRadioGroup1);
        // The index becomes the button's id and is later cast to CodeType, so the captions must
        // stay in the order of that enumeration's values. Ids 0 to 3 fill two columns row by row:
        // id 2 lands in row 1, column 0.
        choiceGroup->addButton(button, i);
        choices->addWidget(button, i / 2, i % 2);
        button->setChecked(i == int(CodeType::Any));
    }
    // idClicked is emitted for a user's click and not for setChecked(), so the initial choice
    // above is not passed on. The line rules must therefore start with CodeType::Any themselves
    // for the buttons and the rules to agree.
    connect(choiceGroup, &QButtonGroup::idClicked, this,
            [this](int id) { lineRules().setCodeType(static_cast<CodeType>(id)); });

    // The money received reads like the amounts beside it, with thousands separated.
    m_wiring->CDS_SaleMaster->fieldByName(QStringLiteral("NOW_REC")).setDisplayFormat(kReceivedFormat);
    bsSkinDBEdit12 = bound(new frame::DbEdit(QStringLiteral("bsSkinDBEdit12"), panel), DataSource1, "NOW_REC");
    bsSkinDBDateEdit2 = bound(new frame::DbDateEdit(QStringLiteral("bsSkinDBDateEdit2"), panel), DataSource1, "ACC_DATE");
    bsSkinDBDateEdit2->setMaxLength(10);
    bsSkinDBDateEdit2->setToolTip(texts::kHintAccDate);

    // The money received joins the three totals here, so all four boxes share one minimum width
    // and their digits line up on the right.
    for (frame::DbEdit* amount : {bsSkinDBEdit11, bsSkinDBEdit10, bsSkinDBEdit5, bsSkinDBEdit12}) {
        fit(amount, kSampleAmount);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    fit(bsSkinDBDateEdit2, kSampleDate, 1);

    // The account date sits under the price choice, on the row of the money received that it dates.
    grid->addWidget(label(texts::kLabelNote, panel), 0, 0, Qt::AlignRight | Qt::AlignTop);
    // The note spans both rows, and its column is the only one that stretches, so a wider window
    // gives the room to the text and not to the amounts.
    grid->addWidget(bsSkinDBMemo1, 0, 1, 2, 1);
    grid->addWidget(label(texts::kLabelTotal, panel), 0, 2);
    grid->addWidget(bsSkinDBEdit11, 0, 3);
    grid->addWidget(label(texts::kLabelTax, panel), 1, 2);
    grid->addWidget(bsSkinDBEdit10, 1, 3);
    grid->addWidget(label(texts::kLabelSubtotal, panel), 0, 4);
    grid->addWidget(bsSkinDBEdit5, 0, 5);
    grid->addWidget(label(texts::kLabelReceived, panel), 1, 4);
    grid->addWidget(bsSkinDBEdit12, 1, 5);
    grid->addWidget(bsSkinDBRadioGroup3, 0, 6);
    // Label and date box share one grid cell through a layout of their own. The stretch at the end
    // keeps them together at the left, however wide the price choice above makes the column.
    auto* accDate = new QHBoxLayout;
    accDate->setSpacing(4);
    QLabel* accDateLabel = label(texts::kLabelAccDate, panel);
    accDateLabel->setObjectName(QStringLiteral("LabelAccDate"));
    accDateLabel->setBuddy(bsSkinDBDateEdit2);
    accDate->addWidget(accDateLabel);
    accDate->addWidget(bsSkinDBDateEdit2);
    accDate->addStretch(1);
    grid->addLayout(accDate, 1, 6);
    grid->addWidget(bsSkinRadioGroup1, 0, 7, 2, 1);
    grid->setColumnStretch(1, 1);
    setTabOrder(bsSkinDBMemo1, bsSkinDBRadioGroup3);
    setTabOrder(bsSkinDBRadioGroup3, bsSkinRadioGroup1);
    setTabOrder(bsSkinRadioGroup1, bsSkinDBEdit12);
    setTabOrder(bsSkinDBEdit12, bsSkinDBDateEdit2);
}

// Restoring the widths and fitting the window happen once, on the first show. Later shows leave
// the size and position as the clerk set them.
void TFormOrvane::showEvent(QShowEvent* event)
{
    if (!m_fitted) {
        m_fitted = true;
        // Must come before fitToScreen(), which adds up the column widths to decide how wide the
        // window should be.
        bsSkinDBGrid1->restoreColumnWidths(search::searchIniPath(hostFolder()), gridWidthsSection());
        fitToScreen();
    }
    frame::TFormBaseData::showEvent(event);
}

void TFormOrvane::hideEvent(QHideEvent* event)
{
    // The widths the clerk dragged are kept for the next window, beside the search dialogs' remembered choices.
    if (m_fitted) {
        // Narrowed for this screen only: the clerk's own widths are the ones kept.
        const int name = bsSkinDBGrid1->columnOfField(QStringLiteral("PROD_NAME"));
        if (m_nameNarrowed.second > 0 && name >= 0 && bsSkinDBGrid1->columnWidth(name) == m_nameNarrowed.second)
            bsSkinDBGrid1->setColumnWidth(name, m_nameNarrowed.first);
        bsSkinDBGrid1->saveColumnWidths(search::searchIniPath(hostFolder()), gridWidthsSection());
    }
    frame::TFormBaseData::hideEvent(event);
}

// Gives each user a section of their own: user "A01" gets "SAL_GRID_A01", and without a user id it
// is plain "SAL_GRID". Saving and restoring both ask here, so the two stay in step as long as the
// user does not change in between.
QString TFormOrvane::gridWidthsSection() const
{
    const QString& user = m_wiring->context().host.userId;
    return user.isEmpty() ? QString::fromLatin1(kGridSection) : QString::fromLatin1(kGridSection) + QLatin1Char('_') + user;
}

void TFormOrvane::fitToScreen()
{
    // The standard size shows a handful of lines: on a screen with room the window grows until the grid shows
    // twenty lines (and all its columns), centred as before; a smaller screen gets what it has.
    const QScreen* shown = screen();
    if (!shown)
        return;
    if (QLayout* root = layout())
        root->activate();
    const QRect room = shown->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const int rowHeight = bsSkinDBGrid1->verticalHeader()->defaultSectionSize();
    const int wantedRows = kWantedLines * rowHeight - bsSkinDBGrid1->viewport()->height();
    int columnsWidth = 0;
    for (int c = 0; bsSkinDBGrid1->model() && c < bsSkinDBGrid1->model()->columnCount(); ++c)
        columnsWidth += bsSkinDBGrid1->columnWidth(c);
    const int wantedColumns = columnsWidth - bsSkinDBGrid1->viewport()->width();
    const QSize wanted(std::min(width() + std::max(wantedColumns, 0), room.width() - frame.width()),
                       std::min(height() + std::max(wantedRows, 0), room.height() - frame.height()));
    const QSize grown = wanted.expandedTo(size());
    if (grown != size()) {
        resize(grown);
        move(room.center() - QPoint(grown.width() + frame.width(), grown.height() + frame.height()) / 2);
    }
    if (QLayout* root = layout())
        root->activate();
    showPricesWhole();
}

void TFormOrvane::showPricesWhole()
{
    // A screen too narrow for every column (1024 pixels) still shows the columns up to the list price whole: the
    // product name, the widest, gives up what they lack, down to a name of a few characters.
    frame::DbGrid& grid = *bsSkinDBGrid1;
    const int price = grid.columnOfField(QStringLiteral("SALE_PRICE"));
    const int name = grid.columnOfField(QStringLiteral("PROD_NAME"));
    if (price < 0 || name < 0)
        return;
    // Room for the vertical scroll bar that a longer bill brings.
    const int bar = grid.verticalScrollBar()->isVisible() ? 0 : grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int overflow = grid.horizontalHeader()->sectionPosition(price) + grid.columnWidth(price)
        - (grid.viewport()->width() - bar);
    const int narrowest = grid.columnWidthFor(QStringLiteral("PROD_NAME"), kSampleName);
    const int before = grid.columnWidth(name);
    const int after = std::max(narrowest, before - std::max(overflow, 0));
    if (after == before)
        return;
    grid.setColumnWidth(name, after);
    m_nameNarrowed = {before, after};
}

void TFormOrvane::focusLines()
{
    // The header's typing is stored as any move of the focus stores it; the grid then takes the keys.
    bsSkinDBGrid1->setFocus(Qt::ShortcutFocusReason);
}

void TFormOrvane::buildMenus()
{
    // The search menu sits over the upper part of "查詢F1"; its items are wired to the look-ups at start-up.
    bsSkinPopupMenu4 = new QMenu(this);
    bsSkinPopupMenu4->setObjectName(QStringLiteral("bsSkinPopupMenu4"));
    N12 = bsSkinPopupMenu4->addAction(texts::kSearchMaster);
    N12->setObjectName(QStringLiteral("N12"));
    N13 = bsSkinPopupMenu4->addAction(texts::kSearchLines);
    N13->setObjectName(QStringLiteral("N13"));
    bsSkinMenuSpeedButton2 = new QToolButton(SpeedButton1);
    bsSkinMenuSpeedButton2->setObjectName(QStringLiteral("bsSkinMenuSpeedButton2"));
    bsSkinMenuSpeedButton2->setGeometry(0, 0, 44, 25);
    bsSkinMenuSpeedButton2->setMenu(bsSkinPopupMenu4);
    bsSkinMenuSpeedButton2->setPopupMode(QToolButton::InstantPopup);
    bsSkinMenuSpeedButton2->setAutoRaise(true);

    bsSkinPopupMenu2 = new QMenu(this);
    bsSkinPopupMenu2->setObjectName(QStringLiteral("bsSkinPopupMenu2"));
    N4 = bsSkinPopupMenu2->addAction(texts::kSalesHistory);
    N4->setObjectName(QStringLiteral("N4"));
    bsSkinMenuSpeedButton1 = new QToolButton(bsSkinPanel1);
    bsSkinMenuSpeedButton1->setObjectName(QStringLiteral("bsSkinMenuSpeedButton1"));
    bsSkinMenuSpeedButton1->setText(texts::kOtherFunctions);
    bsSkinMenuSpeedButton1->setMenu(bsSkinPopupMenu2);
    bsSkinMenuSpeedButton1->setPopupMode(QToolButton::InstantPopup);
    if (QLayout* bar = bsSkinPanel1->layout())
        bar->addWidget(bsSkinMenuSpeedButton1);

    // Its mnemonic (Alt+O) presses it, and a press opens its menu.
    ActionToLines = new QAction(this);
    ActionToLines->setObjectName(QStringLiteral("ActionToLines"));
    ActionToLines->setShortcut(QKeySequence(Qt::Key_F12));
    addAction(ActionToLines);
    connect(ActionToLines, &QAction::triggered, this, [this] {
        if (isKeyForMe())
            focusLines();
    });
    bsSkinPanel6->setToolTip(texts::kHintToLines);

    Action4 = new QAction(this);
    Action4->setObjectName(QStringLiteral("Action4"));
    Action4->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    addAction(Action4);
    // The price write-back belongs to the line grid, which offers it as its Action4.
    connect(Action4, &QAction::triggered, this, [this] {
        if (!isKeyForMe())
            return;
        runGuarded([this] {
            if (m_lineGrid && m_lineGrid->Action4)
                m_lineGrid->Action4();
        });
    });
}

} // namespace bill
