// The single-record search dialog "資料查詢擷取": narrows a caller's list by one column and returns the row chosen.
#include "search/Getdata.h"

#include "search/SearchGrid.h"
#include "search/SearchTexts.h"
#include "search/RememberedChoices.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "frame/controls/DbNavButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace search {

namespace {
constexpr int kWidth = 543;
constexpr int kHeight = 415;
constexpr int kMaxColumnWidth = 240;   // a long text column leaves room for the ones after it
}

TFrmgetdata::TFrmgetdata(data::Connection& reading, QWidget* parent) : SearchDialog(reading, kBillSection, parent)
{
    setObjectName(QStringLiteral("Frmgetdata"));
    setWindowTitle(QString::fromUtf8(texts::kGetdataCaption));
    setAttribute(Qt::WA_DeleteOnClose, false);

    QWidget* top = buildSearchPanel();
    QWidget* bottom = buildCommandPanel(QString::fromUtf8(texts::kConfirmY), QString::fromUtf8(texts::kCancelC));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch(1);
    buttons->addWidget(BTCMDOK);
    buttons->addWidget(BDCMDNOT);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(bottom);
    resize(kWidth, kHeight);
    Edit1->setFocus();
}

// Out of line: the guarded pointer needs the dataset's class, which the header only names.
void TFrmgetdata::setInitialList(data::Dataset* list)
{
    m_initial = list;
}

data::Dataset* TFrmgetdata::initialList() const
{
    return m_initial;
}

void TFrmgetdata::FormActivate()
{
    runGuarded([this] {
        if (!m_source)
            return;
        m_source->setDataset(m_initial);
        setSearchSource(m_source);
        if (m_initial) {
            for (int i = 0; i < m_initial->fieldCount(); ++i) {
                const data::Field& f = m_initial->field(i);
                addChooserColumn(f.displayLabel(), f.name(), f.type() == data::FieldType::Text);
            }
        }
        SpeedButton2Click();
    });
    // The remembered choices come back even when the list could not be shown.
    runGuarded([this] { restoreChoices(); });
    // The clerk comes to type what is looked for; the column and the match mode are remembered from last time.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

// Runs no query: it puts the caller's initial list back. m_initial is a QPointer, so showList
// receives null if that dataset has been destroyed.
void TFrmgetdata::SpeedButton2Click()
{
    Edit1->clear();
    showList(m_initial);
}

void TFrmgetdata::showList(data::Dataset* list)
{
    SearchDialog::showList(list);
    DBGrid1->fitColumnsToContents(kMaxColumnWidth);
}

void TFrmgetdata::BTCMDOK1Click()
{
    finishAsConfirmed();
}

// Sets only the trailing clause; the other members of the condition keep their defaults.
SearchCondition TFrmgetdata::searchCondition() const
{
    SearchCondition condition;
    condition.trailingClause = m_trailing;
    return condition;
}

bool TFrmgetdata::searchTextEnter()
{
    if (Edit1->text().isEmpty())
        return false;
    SpeedButton1Click();
    // One row found is the one looked for; among several, Enter on the row chosen takes it.
    if (!CDS_Query->isActive() || CDS_Query->isEmpty() || m_source->dataset() != CDS_Query)
        return true;
    if (CDS_Query->recordCount() == 1)
        BTCMDOK1Click();
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFrmgetdata::gridEnter()
{
    BTCMDOK1Click();
}

// Escape is accepted here and not passed on, because QDialog's own handling would reject the
// dialog.
void TFrmgetdata::keyPressEvent(QKeyEvent* event)
{
    // Only the column chooser's Esc cancels; elsewhere the key does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    SearchDialog::keyPressEvent(event);
}

} // namespace search
