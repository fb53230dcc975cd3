// The base maintenance window: command bar, function keys, state caption, rights check and the automatic close.
#include "frame/FrmBaseData.h"

#include "data/DataPacket.h"
#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/FirebirdEnv.h"
#include "frame/FrameStyle.h"
#include "frame/FrameTexts.h"
#include "frame/Rights.h"
#include "frame/WidgetMessages.h"
#include "frame/controls/DbNavButton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace frame {
namespace {

// Builds the base window and routes clicks, function keys, the timer and state changes to its
// handler methods. Rights are the common thread: FormCreate loads them into CDS_Power, the
// handlers check them there, and showing the window reads the browse right and starts the delayed
// close if it is not granted. FormCreate must therefore run before the window is shown, and
// setHostFolder before FormCreate. The navigation buttons and the status caption follow the
// dataset behind DataSource1, and guardRecordChanges extends the rights check to that dataset's
// own hooks.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 487;
// With the bar's margins of 4 above and below, 53 leaves exactly the 45 of a button.
constexpr int kTopPanelHeight = 53;
constexpr int kButtonSize = 45;
constexpr int kIconSize = 20;
constexpr int kMarginWidth = 11;
constexpr int kStatusHeight = 21;
constexpr int kCloseDelayMs = 1000;
constexpr int kOpacityStart = 255;
constexpr int kOpacityStep = 10;
// One more than the step, so the last subtraction still leaves a positive opacity: 11 would become
// 1, and in the actual run 15 becomes 5.
constexpr int kOpacityFloor = 11;
const char* const kRightsFile = "Power.dat";

// The icon is a QStyle::StandardPixmap passed as an int, and its picture comes from the button's
// current style.
void shapeButton(QToolButton* button, const char* caption, int icon)
{
    button->setText(QString::fromUtf8(caption));
    button->setIcon(button->style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);   // a click must not pull the focus (and its pending text) away
}

QWidget* marginPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFixedWidth(kMarginWidth);
    return panel;
}

} // namespace

TFormBaseData::TFormBaseData(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , m_defaultMessages(std::make_unique<WidgetMessages>(this))
{
    setStyleSheet(frameStyleSheet());

    DataSource1 = new data::DataSource(QStringLiteral("DataSource1"), this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    CDS_Power = new data::Dataset(QStringLiteral("CDS_Power"), this);
    CDS_Power->setObjectName(QStringLiteral("CDS_Power"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kCloseDelayMs);
    connect(Timer1, &QTimer::timeout, this, [this] { runGuarded([this] { Timer1Timer(); }); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    bsSkinPanel1 = new QWidget(this);
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    bsSkinPanel1->setAttribute(Qt::WA_StyledBackground);
    bsSkinPanel1->setFixedHeight(kTopPanelHeight);
    auto* bar = new QHBoxLayout(bsSkinPanel1);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(1);
    root->addWidget(bsSkinPanel1);

    using S = QStyle;
    dbSBtnNew1 = addNavButton(bar, int(NavKind::Insert), "dbSBtnNew1", texts::kNew, nullptr, S::SP_FileIcon,
                              &TFormBaseData::dbSBtnNew1Click);
    dbSBtnDelete1 = addNavButton(bar, int(NavKind::Delete), "dbSBtnDelete1", texts::kDelete, nullptr,
                                 S::SP_TrashIcon, &TFormBaseData::dbSBtnDelete1Click);
    dbSBtnEdit = addNavButton(bar, int(NavKind::Edit), "dbSBtnEdit", texts::kEdit, nullptr,
                              S::SP_FileDialogDetailedView, &TFormBaseData::dbSBtnEditClick);
    dbSBtnSave = addNavButton(bar, int(NavKind::Post), "dbSBtnSave", texts::kSave, nullptr, S::SP_DialogSaveButton,
                              &TFormBaseData::dbSBtnSaveClick);
    dbSBtnCancel = addNavButton(bar, int(NavKind::Cancel), "dbSBtnCancel", texts::kCancel, nullptr,
                                S::SP_DialogResetButton, &TFormBaseData::dbSBtnCancelClick);
    dbSBtnRefresh = addNavButton(bar, int(NavKind::Refresh), "dbSBtnRefresh", texts::kRefresh, nullptr,
                                 S::SP_BrowserReload, &TFormBaseData::dbSBtnRefreshClick);
    bar->addSpacing(6);
    dbSBtnFirst = addNavButton(bar, int(NavKind::First), "dbSBtnFirst", texts::kFirst, texts::kFirstHint,
                               S::SP_MediaSkipBackward, &TFormBaseData::dbSBtnFirstClick);
    dbSBtnPrior = addNavButton(bar, int(NavKind::Prior), "dbSBtnPrior", texts::kPrior, texts::kPriorHint,
                               S::SP_MediaSeekBackward, &TFormBaseData::dbSBtnPriorClick);
    dbSBtnNext = addNavButton(bar, int(NavKind::Next), "dbSBtnNext", texts::kNext, texts::kNextHint,
                              S::SP_MediaSeekForward, &TFormBaseData::dbSBtnNextClick);
    dbSBtnLast = addNavButton(bar, int(NavKind::Last), "dbSBtnLast", texts::kLast, texts::kLastHint,
                              S::SP_MediaSkipForward, &TFormBaseData::dbSBtnLastClick);
    bar->addSpacing(6);
    SpeedButton1 = addSpeedButton(bar, "SpeedButton1", texts::kSearch, S::SP_FileDialogContentsView,
                                  &TFormBaseData::SpeedButton1Click);
    SpeedButton2 = addSpeedButton(bar, "SpeedButton2", texts::kPrint, S::SP_FileDialogInfoView,
                                  &TFormBaseData::SpeedButton2Click);
    SpeedButtonN = addSpeedButton(bar, "SpeedButtonN", texts::kClose, S::SP_DialogCloseButton,
                                  &TFormBaseData::SpeedButtonNClick);
    bar->addStretch(1);
    const std::pair<QToolButton*, const char*> tips[] = {
        {dbSBtnNew1, texts::kNewTip},       {dbSBtnDelete1, texts::kDeleteTip}, {dbSBtnEdit, texts::kEditTip},
        {dbSBtnSave, texts::kSaveTip},      {dbSBtnCancel, texts::kCancelTip},  {dbSBtnRefresh, texts::kRefreshTip},
        {SpeedButton1, texts::kSearchTip},  {SpeedButton2, texts::kPrintTip},   {SpeedButtonN, texts::kCloseTip}};
    for (const auto& [button, tip] : tips)
        button->setToolTip(QString::fromUtf8(tip));

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(marginPanel("bsSkinPanel2", this));
    bsSkinPanel4 = new QWidget(this);
    bsSkinPanel4->setObjectName(QStringLiteral("bsSkinPanel4"));
    middle->addWidget(bsSkinPanel4, 1);
    middle->addWidget(marginPanel("bsSkinPanel3", this));
    root->addLayout(middle, 1);

    bsSkinStatusPanel1 = new QLabel(this);
    bsSkinStatusPanel1->setObjectName(QStringLiteral("bsSkinStatusPanel1"));
    bsSkinStatusPanel1->setFixedHeight(kStatusHeight);
    root->addWidget(bsSkinStatusPanel1);
    // What has just happened stands at the right of the state caption for a few seconds.
    StatusMessage = new QLabel(bsSkinStatusPanel1);
    StatusMessage->setObjectName(QStringLiteral("StatusMessage"));
    auto* status = new QHBoxLayout(bsSkinStatusPanel1);
    status->setContentsMargins(0, 0, 8, 0);
    status->addStretch(1);
    status->addWidget(StatusMessage);

    // Function keys run the button's click even while the button is shown disabled.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ActionNew = addShortcut("ActionNew", Qt::Key_F5, [this] { return dbSBtnNew1->runClick(); });
    ActionDelete = addShortcut("ActionDelete", Qt::Key_F6, [this] { return dbSBtnDelete1->runClick(); });
    ActionEdit = addShortcut("ActionEdit", Qt::Key_F7, [this] { return dbSBtnEdit->runClick(); });
    ActionPost = addShortcut("ActionPost", Qt::Key_F8, [this] { return dbSBtnSave->runClick(); });
    ActionCancel = addShortcut("ActionCancel", Qt::Key_F9, [this] { return dbSBtnCancel->runClick(); });
    ActionSearch = addShortcut("ActionSearch", Qt::Key_F1, [this] { return runGuarded([this] { SpeedButton1Click(); }); });
    ActionPrint = addShortcut("ActionPrint", Qt::Key_F2, [this] { return runGuarded([this] { SpeedButton2Click(); }); });

    connect(DataSource1, &data::DataSource::stateChanged, this, [this] {
        runGuarded([this] { DataSource1StateChange(); });
        updateUnsavedMark();
    });
    connect(DataSource1, &data::DataSource::dataChanged, this, [this] { updateUnsavedMark(); });
    // A message of the status line gives way to the state caption after a while.
    m_statusTimer = new QTimer(this);
    m_statusTimer->setObjectName(QStringLiteral("StatusTimer"));
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(kStatusMessageMs);
    connect(m_statusTimer, &QTimer::timeout, StatusMessage, &QLabel::clear);

    resize(kClientWidth, kClientHeight);
}

// Defaulted in this file, where WidgetMessages is a complete type that its owning pointer can
// delete.
TFormBaseData::~TFormBaseData() = default;

// Creates a button bound to DataSource1. The kind arrives as an int and is turned back into a
// NavKind here; a null hint means no tooltip of its own.
DbNavButton* TFormBaseData::addNavButton(QLayout* bar, int kind, const char* name, const char* caption,
                                         const char* hint, int icon, void (TFormBaseData::*handler)())
{
    auto* button = new DbNavButton(static_cast<NavKind>(kind), QString::fromLatin1(name), bsSkinPanel1);
    shapeButton(button, caption, icon);
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    // The handler is stored in the button, so a function key reaches the same code through
    // runClick.
    button->setClickHandler([this, handler] { (this->*handler)(); });
    button->setDataSource(DataSource1);
    bar->addWidget(button);
    return button;
}

// Unlike addNavButton, this makes a button with no tie to DataSource1, so the dataset's state does
// not affect it.
QToolButton* TFormBaseData::addSpeedButton(QLayout* bar, const char* name, const char* caption, int icon,
                                           void (TFormBaseData::*handler)())
{
    auto* button = new QToolButton(bsSkinPanel1);
    button->setObjectName(QString::fromLatin1(name));
    shapeButton(button, caption, icon);
    connect(button, &QToolButton::clicked, this, [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    bar->addWidget(button);
    return button;
}

// Binds a key to an action of this window. The bool that run returns is dropped, since a triggered
// action has nobody to hand it to.
QAction* TFormBaseData::addShortcut(const char* name, int key, std::function<bool()> run)
{
    auto* action = new QAction(ActionList1);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(key));
    // The key works while this window is active, whichever of its fields has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (!isKeyForMe())
            return;
        run();
    });
    // ActionList1 only owns the action; the shortcut takes effect once the action is added to a
    // widget, here the window itself.
    QWidget::addAction(action);
    return action;
}

bool TFormBaseData::isKeyForMe() const
{
    // The toolkit looks for shortcuts before it blocks a key meant for a window under a modal box; a function key
    // typed while a box or a dialog is coming up must not act in the window behind it.
    QWidget* modal = QApplication::activeModalWidget();
    // A key is accepted when nothing is modal or when this window is itself the modal one.
    return !modal || modal == this;
}

Messages& TFormBaseData::messages() const
{
    return m_messages ? *m_messages : *m_defaultMessages;
}

// The window does not take ownership, so the object must live as long as it is in use here. A null
// pointer brings the built-in message boxes back.
void TFormBaseData::setMessages(Messages* messages)
{
    m_messages = messages;
}

// Falls back to the program's own host folder as long as none has been set.
QString TFormBaseData::hostFolder() const
{
    return m_hostFolder.isEmpty() ? data::hostProgramFolder() : m_hostFolder;
}

void TFormBaseData::setHostFolder(const QString& folder)
{
    m_hostFolder = folder;
}

// The window's objectName is the key to its row of rights, so it must be set before any right is
// asked for. The frame:: prefix is needed because this member hides the free function of the same
// name.
int TFormBaseData::rightValue(const QString& column)
{
    return frame::rightValue(*CDS_Power, objectName(), column);
}

// Returns nothing, so a refusal can hold back the caller's next steps only by leaving as an
// exception.
void TFormBaseData::checkRight(const QString& column)
{
    requireRight(*CDS_Power, objectName(), column, messages());
}

// Puts the rights check in front of the dataset's own edit and insert rules, which covers changes
// that do not begin with a button. Call it once, after the dataset is attached and its rules are
// set: without a dataset it does nothing, a hook assigned later would replace the check, and a
// second call would wrap it twice.
void TFormBaseData::guardRecordChanges()
{
    data::Dataset* records = DataSource1->dataset();
    if (!records)
        return;
    // The previous hook is copied into the new one and so lives on inside it. The new hook also
    // holds this window, which must still exist whenever the dataset calls it.
    const auto guard = [this](const char* right, std::function<void(data::Dataset&)> rules) {
        return [this, right, rules](data::Dataset& dataset) {
            checkRight(QString::fromLatin1(right));
            // The dataset may have had no rule of its own, and calling an empty std::function
            // would throw.
            if (rules)
                rules(dataset);
        };
    };
    records->beforeEdit = guard(kRightEdit, records->beforeEdit);
    records->beforeInsert = guard(kRightInsert, records->beforeInsert);
}

void TFormBaseData::FormCreate()
{
    data::loadFromFile(*CDS_Power, QDir(hostFolder()).filePath(QString::fromLatin1(kRightsFile)));
}

void TFormBaseData::FormShow()
{
    // Rights that cannot be read count as refused: the window closes as for a user without the right.
    bool browse = false;
    // If the lookup throws, the assignment never happens and browse stays false. Any value other
    // than 1 refuses too.
    runGuarded([this, &browse] { browse = rightValue(QString::fromLatin1(kRightBrowse)) == 1; });
    if (!browse)
        Timer1->start();
}

void TFormBaseData::dbSBtnNew1Click() { checkRight(QString::fromLatin1(kRightInsert)); }
void TFormBaseData::dbSBtnDelete1Click() { checkRight(QString::fromLatin1(kRightDelete)); }
void TFormBaseData::dbSBtnEditClick() { checkRight(QString::fromLatin1(kRightEdit)); }
void TFormBaseData::dbSBtnSaveClick() { checkRight(QString::fromLatin1(kRightPost)); }
void TFormBaseData::dbSBtnCancelClick()
{
    // Never refused by a right; but typing is not thrown away by a key beside F8 without a question.
    if (hasUnsavedChanges() && !messages().confirmDefaultNo(QString::fromUtf8(texts::kConfirmCancelUnsaved)))
        throw data::Abort();
}

bool TFormBaseData::hasUnsavedChanges() const
{
    const data::Dataset* record = DataSource1 ? DataSource1->dataset() : nullptr;
    return record && record->isModified();
}

void TFormBaseData::updateUnsavedMark()
{
    const QString shown = windowTitle();
    if (m_title.isEmpty() || !shown.startsWith(m_title))
        m_title = shown.endsWith(QString::fromUtf8(texts::kUnsavedMark))
            ? shown.chopped(int(qstrlen(texts::kUnsavedMark)))
            : shown;
    const QString wanted = hasUnsavedChanges() ? m_title + QString::fromUtf8(texts::kUnsavedMark) : m_title;
    if (wanted != shown)
        setWindowTitle(wanted);
}

void TFormBaseData::showStatusMessage(const QString& text)
{
    StatusMessage->setText(text);
    m_statusTimer->start();
}
void TFormBaseData::dbSBtnRefreshClick() {}
void TFormBaseData::dbSBtnFirstClick() { checkRight(QString::fromLatin1(kRightBrowse)); }
void TFormBaseData::dbSBtnPriorClick() { checkRight(QString::fromLatin1(kRightBrowse)); }
void TFormBaseData::dbSBtnNextClick() { checkRight(QString::fromLatin1(kRightBrowse)); }
void TFormBaseData::dbSBtnLastClick() { checkRight(QString::fromLatin1(kRightBrowse)); }
void TFormBaseData::SpeedButton1Click() { checkRight(QString::fromLatin1(kRightBrowse)); }
void TFormBaseData::SpeedButton2Click() { checkRight(QString::fromLatin1(kRightPrint)); }
void TFormBaseData::SpeedButtonNClick() { close(); }

void TFormBaseData::DataSource1StateChange()
{
    switch (DataSource1->state()) {
    case data::DatasetState::Browse:
        bsSkinStatusPanel1->setText(QString::fromUtf8(texts::kStateBrowse));
        return;
    case data::DatasetState::Edit:
        bsSkinStatusPanel1->setText(QString::fromUtf8(texts::kStateEdit));
        return;
    case data::DatasetState::Insert:
        bsSkinStatusPanel1->setText(QString::fromUtf8(texts::kStateInsert));
        return;
    // Other states, such as a closed dataset, leave the previous caption standing.
    default:
        return;
    }
}

void TFormBaseData::Timer1Timer()
{
    // The timer repeats, so it is stopped first; otherwise it could fire again while close() waits
    // for an answer in a message box.
    Timer1->stop();
    // The fade runs in one go, without pauses between the steps: 255, 245, ... down to 5.
    int opacity = kOpacityStart;
    setWindowOpacity(1.0);
    // Takes 25 steps: 255 is lowered to 245 first, and at 15 the loop runs once more and ends at
    // 5.
    while (opacity >= kOpacityFloor) {
        opacity -= kOpacityStep;
        // Scales to Qt's range of 0 to 1: 245 gives about 0.96 and the final 5 about 0.02.
        setWindowOpacity(opacity / double(kOpacityStart));
    }
    hide();
    close();
}

// Spontaneous events come from the window system, for example when a minimized window is restored,
// and must not repeat the rights check.
void TFormBaseData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TFormBaseData::closeEvent(QCloseEvent* event)
{
    // A record still being entered or edited is lost with the window: only a Yes closes it.
    const data::Dataset* record = DataSource1 ? DataSource1->dataset() : nullptr;
    // The question is asked only while a record is being edited; without a dataset, or when just
    // browsing, the window closes at once.
    if (record && record->isEditing()
        && !messages().confirmDefaultNo(QString::fromUtf8(texts::kConfirmCloseUnsaved))) {
        // An ignored close event keeps the window open with the record as it was.
        event->ignore();
        return;
    }
    // Every way out of the window ends with Cancel: the host learns nothing from the result.
    setResult(QDialog::Rejected);
    QDialog::closeEvent(event);
}

void TFormBaseData::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc belong to the window's fields (moving the focus), not to the dialog's default button or its
    // Esc-closes rule.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The field with the focus sees the key first; it arrives here only if the field left it
        // unhandled.
        QWidget::keyPressEvent(event);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace frame
