// What both search dialogs share: the column chooser, match mode, search text, record buttons, grid and the
// remembered choices.
#include "search/SearchDialog.h"

#include "search/RememberedChoices.h"
#include "search/SearchGrid.h"
#include "search/SearchProvider.h"
#include "search/SearchTexts.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "frame/FrameStyle.h"
#include "frame/WidgetMessages.h"
#include "frame/controls/DbNavButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace search {

namespace {

// The name becomes the object name and the caption is read as UTF-8. The button draws text only
// and is raised only under the mouse.
QToolButton* flatButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);   // flat buttons leave the focus where it is, as the exit rule expects
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Same look and focus rule as flatButton(), but the returned button can follow a data source,
// which it gets later in setSearchSource().
frame::DbNavButton* navButton(frame::NavKind kind, const char* name, const char* caption, const char* hint,
                              QWidget* parent)
{
    auto* button = new frame::DbNavButton(kind, QString::fromLatin1(name), parent);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Qt reports the main Return key and the keypad's Enter as different keys; both count here.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// Creates only the query chain and the grid. The panels come from the build functions the subclass
// calls, so RadioGroup1 stays null until buildSearchPanel() has run. The reading connection is
// held by reference and must outlive the dialog.
SearchDialog::SearchDialog(data::Connection& reading, const char* section, QWidget* parent)
    : QDialog(parent), m_reading(reading), m_section(QString::fromLatin1(section))
{
    setStyleSheet(frame::frameStyleSheet());
    m_queryProvider = std::make_shared<SearchProvider>(reading);
    CDS_Query = new data::Dataset(QStringLiteral("CDS_Query"), this);
    CDS_Query->setProvider(m_queryProvider);
    // A search may find many rows: the result list reads on as it is scrolled.
    CDS_Query->setPacketRecords(kResultPacket);
    DBGrid1 = new SearchGrid(QStringLiteral("DBGrid1"), this);
    connect(DBGrid1, &SearchGrid::enterPressed, this, [this] { runGuarded([this] { gridEnter(); }); });
    // focusChanged reports every focus move in the application, so the test picks out real exits
    // from the match mode group: the old widget lies inside it and the new one does not. Moving
    // from one radio button to another is no exit, while a null new widget, when focus leaves the
    // application, is one.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || !RadioGroup1 || !RadioGroup1->isAncestorOf(old) || (now && RadioGroup1->isAncestorOf(now)))
            return;
        // After the focus has settled, so that a message box of the search does not open inside the change.
        QTimer::singleShot(0, this, [this] {
            // The call is queued, so the dialog may have been hidden or closed by the time it
            // runs; no search may start then.
            if (isVisible() && !m_closed)
                RadioGroup1Exit();
        });
    });
}

SearchDialog::~SearchDialog()
{
    // The focus moves while the child widgets are destroyed; the watch must not look at them then.
    disconnect(m_focusWatch);
}

// Both buttons are created without a layout. Confirming goes through runGuarded() because the
// subclass's action may throw; cancelling only closes.
QWidget* SearchDialog::buildCommandPanel(const QString& confirmText, const QString& cancelText)
{
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bsSkinPanel2"));
    bottom->setAutoFillBackground(true);
    QPalette white = bottom->palette();
    white.setColor(QPalette::Window, Qt::white);
    bottom->setPalette(white);
    BTCMDOK = new QToolButton(bottom);
    BTCMDOK->setObjectName(QStringLiteral("BTCMDOK"));
    BTCMDOK->setText(confirmText);
    BDCMDNOT = new QToolButton(bottom);
    BDCMDNOT->setObjectName(QStringLiteral("BDCMDNOT"));
    BDCMDNOT->setText(cancelText);
    for (QToolButton* button : {BTCMDOK, BDCMDNOT}) {
        button->setAutoRaise(true);
        // Without focus of their own, a click on these buttons does not take the focus out of the
        // match mode group, which would queue a search just as the user confirms or cancels.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(BTCMDOK, &QToolButton::clicked, this, [this] { runGuarded([this] { BTCMDOK1Click(); }); });
    connect(BDCMDNOT, &QToolButton::clicked, this, [this] { BDCMDNOTClick(); });
    return bottom;
}

QWidget* SearchDialog::buildSearchPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("bsSkinPanel1"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    Label1 = new QLabel(QString::fromUtf8(texts::kColumnChooserTitle), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumContentsLength(12);
    ComboBox2 = new QComboBox(panel);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->hide();

    RadioGroup1 = new QGroupBox(panel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* modes = new QHBoxLayout(RadioGroup1);
    modes->setContentsMargins(4, 2, 4, 2);
    m_modes = new QButtonGroup(this);
    int id = 0;
    for (const char* caption : {texts::kExact, texts::kPrefix, texts::kContains}) {
        auto* radio = new QRadioButton(QString::fromUtf8(caption), RadioGroup1);
        modes->addWidget(radio);
        m_modes->addButton(radio, id++);
    }
    setMatchModeIndex(0);

    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(StatementBuilder::kMaxSearchText);
    SpeedButton1 = flatButton("SpeedButton1", texts::kFind, panel);
    SpeedButton2 = flatButton("SpeedButton2", texts::kReset, panel);
    SpeedButton2->setToolTip(QString::fromUtf8(texts::kResetHint));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton2Click(); }); });

    using frame::NavKind;
    dbSBtnFirst = navButton(NavKind::First, "dbSBtnFirst", texts::kFirst, texts::kFirstHint, panel);
    dbSBtnPrior = navButton(NavKind::Prior, "dbSBtnPrior", texts::kPrior, texts::kPriorHint, panel);
    dbSBtnNext = navButton(NavKind::Next, "dbSBtnNext", texts::kNext, texts::kNextHint, panel);
    dbSBtnLast = navButton(NavKind::Last, "dbSBtnLast", texts::kLast, texts::kLastHint, panel);

    auto* rows = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1, 1);
    top->addWidget(RadioGroup1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Edit1, 1);
    bottom->addWidget(SpeedButton1);
    bottom->addWidget(SpeedButton2);
    for (QWidget* nav : {dbSBtnFirst, dbSBtnPrior, dbSBtnNext, dbSBtnLast})
        bottom->addWidget(nav);
    rows->addLayout(top);
    rows->addLayout(bottom);

    for (QObject* watched : {static_cast<QObject*>(ComboBox1), static_cast<QObject*>(ComboBox1->lineEdit()),
                             static_cast<QObject*>(Edit1)})
        watched->installEventFilter(this);
    for (QAbstractButton* mode : m_modes->buttons())
        mode->installEventFilter(this);
    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, m_modes->button(0));
    setTabOrder(m_modes->button(0), DBGrid1);
    return panel;
}

// Call after buildSearchPanel(), as the record buttons must exist. The source is not owned:
// m_source is a QPointer and turns null if the source is destroyed first.
void SearchDialog::setSearchSource(data::DataSource* source)
{
    m_source = source;
    DBGrid1->setDataSource(source);
    for (frame::DbNavButton* nav : {dbSBtnFirst, dbSBtnPrior, dbSBtnNext, dbSBtnLast})
        nav->setDataSource(source);
}

// Out of line: reading the guarded pointer needs the data source's class, which the header only names.
data::DataSource* SearchDialog::searchSource() const
{
    return m_source;
}

QString SearchDialog::hostFolder() const
{
    return m_hostFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_hostFolder;
}

frame::Messages& SearchDialog::messages() const
{
    if (m_messages)
        return *m_messages;
    // The dialog's own message boxes are made on first use and kept. The const_cast is needed
    // because this accessor is const yet fills the member.
    if (!m_ownMessages)
        const_cast<SearchDialog*>(this)->m_ownMessages =
            std::make_unique<frame::WidgetMessages>(const_cast<SearchDialog*>(this));
    return *m_ownMessages;
}

int SearchDialog::matchModeIndex() const
{
    // checkedId() is -1 when no button is checked, which then counts as 0, the exact match.
    return qMax(0, m_modes->checkedId());
}

void SearchDialog::setMatchModeIndex(int index)
{
    // An index without a button, such as 7 from an edited ini file, leaves the current mode
    // checked.
    if (QAbstractButton* button = m_modes->button(index))
        button->setChecked(true);
}

// Title, column name and text flag share one position across three lists, so they must only be
// added together. Add columns in the field order of the table, because titleColumns() gives title
// i to field i.
void SearchDialog::addChooserColumn(const QString& title, const QString& name, bool isText)
{
    ComboBox1->addItem(title);
    ComboBox2->addItem(name);
    m_columnIsText << isText;
}

// Call after the columns have been added: the remembered index is checked against the entries
// present now.
void SearchDialog::restoreChoices()
{
    const RememberedChoices choices = RememberedChoices::read(searchIniPath(hostFolder()), m_section);
    // An index beyond the entries selects none, and the next search asks for a column.
    ComboBox1->setCurrentIndex(choices.combo >= 0 && choices.combo < ComboBox1->count() ? choices.combo : -1);
    // The column is looked up by the chooser's text, so text left standing would still count as a
    // choice.
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setEditText(QString());
    setMatchModeIndex(choices.radio);
    Edit1->setText(choices.edit);
}

// Returns -1 when the text is no title. With entries Name, Code, Name, picking the last gives 2,
// while typing Name when Code is current gives 0.
int SearchDialog::chosenColumnIndex() const
{
    const QString text = ComboBox1->currentText();
    const int current = ComboBox1->currentIndex();
    // Two columns may share a title; the entry picked from the list wins over the first of that title.
    if (current >= 0 && ComboBox1->itemText(current) == text)
        return current;
    return ComboBox1->findText(text, Qt::MatchExactly);
}

void SearchDialog::SpeedButton1Click()
{
    runGuarded([this] { search(); });
}

// Errors leave as exceptions, so it must be called through runGuarded(), as SpeedButton1Click()
// does.
void SearchDialog::search()
{
    if (ComboBox1->currentText().isEmpty()) {
        messages().plain(QString::fromUtf8(texts::kNoColumnChosen));
        return;
    }
    const int index = chosenColumnIndex();
    // Text typed into the chooser that matches no title arrives here as -1 and ends as an error
    // message, before the open list is touched.
    if (index < 0 || index >= ComboBox2->count())
        throw data::Error(QString::fromUtf8(texts::kListIndexError).arg(index));

    // The builder accepts only a column found among these names, since the name goes into the
    // statement as plain text.
    QStringList offered;
    for (int i = 0; i < ComboBox2->count(); ++i)
        offered << ComboBox2->itemText(i);
    const SearchStatement statement =
        StatementBuilder::search(m_table, ComboBox2->itemText(index), offered, m_columnIsText.value(index, true),
                                 matchModeOf(matchModeIndex()), Edit1->text(), searchCondition());
    // The statement is built before closing, so a rejected table or column leaves the previous
    // result open. The parameters must be in place before open(), which runs the select.
    CDS_Query->close();
    m_queryProvider->setKeyedReads({}, {}, {});
    m_queryProvider->setParams(statement.params);
    CDS_Query->setCommandText(statement.text);
    CDS_Query->open();
    // With no rows the source is not switched and keeps the dataset it already had.
    if (!CDS_Query->isEmpty())
        showList(CDS_Query);
    else
        messages().plain(QString::fromUtf8(texts::kNothingFound));
    titleColumns();
}

void SearchDialog::titleColumns()
{
    if (!CDS_Query->isActive())
        return;
    // Fields and titles are paired by position. With 12 fields and 5 titles, the first 5 are
    // relabelled and the other 7 keep their labels.
    const int count = qMin(CDS_Query->fieldCount(), ComboBox1->count());
    for (int i = 0; i < count; ++i)
        CDS_Query->field(i).setDisplayLabel(ComboBox1->itemText(i));
    DBGrid1->refreshTitles();
}

void SearchDialog::showList(data::Dataset* list)
{
    if (m_source)
        m_source->setDataset(list);
}

void SearchDialog::BDCMDNOTClick()
{
    m_confirmed = false;
    reject();
}

// The flag is set before accept() because done() clears it for any other result but leaves it
// alone for Accepted.
void SearchDialog::finishAsConfirmed()
{
    m_confirmed = true;
    accept();
}

// Requires both a text and a column, so merely tabbing through an unfilled dialog neither searches
// nor brings up the message asking for a column.
void SearchDialog::RadioGroup1Exit()
{
    if (!Edit1->text().isEmpty() && !ComboBox1->currentText().isEmpty())
        SpeedButton1Click();
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ComboBox1 || watched == ComboBox1->lineEdit()) {
        if (isEnter(key)) {
            DBGrid1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            BDCMDNOTClick();
            return true;
        }
    } else if (watched == Edit1 && isEnter(key)) {
        runGuarded([this] { searchTextEnter(); });
        return true;
    } else if (watched == Edit1 && key->key() == Qt::Key_Escape) {
        // The dialog opens in the search text: Esc gives up there as it does in the column chooser.
        BDCMDNOTClick();
        return true;
    } else if (auto* radio = qobject_cast<QAbstractButton*>(watched); radio && m_modes->buttons().contains(radio)) {
        // The match mode is one stop: Shift+Tab goes back to the search text and Tab on to the rows, from
        // whichever mode has the focus.
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            Edit1->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Tab) {
            DBGrid1->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events, for example when hidden and shown again;
    // FormActivate() runs only for the first.
    if (m_activated)
        return;
    m_activated = true;
    FormActivate();
}

void SearchDialog::done(int result)
{
    if (result != Accepted)
        m_confirmed = false;
    // The choices are written once, and m_closed is set first so that neither a queued search nor
    // a second close during an error message repeats the work. An empty chooser is stored as -1,
    // which restoreChoices() reads back as no column.
    if (!m_closed) {
        m_closed = true;
        const int combo = chosenColumnIndex();
        const RememberedChoices choices{ComboBox1->currentText().isEmpty() ? -1 : combo, matchModeIndex(),
                                        Edit1->text()};
        // A failed write is reported through the guard, and the dialog still closes.
        runGuarded([&] { choices.write(searchIniPath(hostFolder()), m_section); });
    }
    QDialog::done(result);
}

} // namespace search
