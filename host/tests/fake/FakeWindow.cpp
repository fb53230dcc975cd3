// A small window with one control of each kind the driver handles.
#include "FakeWindow.h"

#include "FakeDataset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace fake {

namespace {

// Builds the modal dialog that the test scripts drive and gives its controls the object names by
// which the scripts find them. Most handlers write their outcome to lblStatus, where a later step
// reads it. Message boxes, the search dialog and the popup run nested event loops inside their
// handlers, so the code after exec() runs only once they are answered. An event filter adds
// double-click behaviour to the two line edits.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QMessageBox* box(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons, QWidget* parent)
{
    auto* b = new QMessageBox(icon, QStringLiteral("Fake"), text, buttons, parent);
    b->setObjectName(QStringLiteral("messageBox"));
    // exec() deletes the box when it ends, so callers use only its return value and must not keep
    // the pointer.
    b->setAttribute(Qt::WA_DeleteOnClose);
    return b;
}

// A strip that tells on a label what the pointer did to it, with a tool tip of its own for each half.
class TrackStrip : public QWidget {
public:
    TrackStrip(QLabel* log, QWidget* parent) : QWidget(parent), m_log(log)
    {
        setObjectName(QStringLiteral("pnlTrack"));
        // Without tracking, move events arrive only while a button is held, and a plain hover
        // would not be logged.
        setMouseTracking(true);
        // The scripts rely on these numbers: x 10 lies in the left half, 150 in the right, and 200
        // is the first column outside.
        setFixedSize(200, 40);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            m_log->setText(QStringLiteral("enter"));
            break;
        case QEvent::MouseMove:
            // Only the first move after an enter changes the text, so the log reads "enter move"
            // however many moves follow.
            if (m_log->text() == QLatin1String("enter"))
                m_log->setText(QStringLiteral("enter move"));
            break;
        case QEvent::Leave:
            m_log->setText(QStringLiteral("left"));
            break;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(event);
            // At x 150 the tip is 右半 and its rectangle starts at 100 with width 100. QToolTip
            // hides a tip once the pointer leaves its rectangle, so each half needs its own.
            QToolTip::showText(help->globalPos(), help->pos().x() < width() / 2 ? QStringLiteral("左半") : QStringLiteral("右半"),
                               this, QRect(help->pos().x() < width() / 2 ? 0 : width() / 2, 0, width() / 2, height()));
            // Handled here; the base class would ignore the event, as no tool tip is set on the
            // widget itself.
            return true;
        }
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    QLabel* m_log;
};

// Puts text and a link on the clipboard in one go, the link's parts each followed by a NUL unless cut short.
void copyWithLink(const QString& text, QByteArray link)
{
    auto* mime = new QMimeData;
    mime->setText(text);
    mime->setData(QStringLiteral("Link"), link);
    // The clipboard takes ownership of mime. Setting both formats in one object matters, since a
    // second call would replace the first.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

FakeWindow::FakeWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFake"));
    setWindowTitle(QStringLiteral("測試視窗"));
    auto* layout = new QVBoxLayout(this);

    m_code = named(new QLineEdit(this), "edtCode");
    layout->addWidget(m_code);
    connect(m_code, &QLineEdit::returnPressed, this, &FakeWindow::edtCodeReturnPressed);
    // Created right after edtCode, which also sets the tab order: Backtab from here returns to
    // edtCode.
    m_name = named(new QLineEdit(this), "edtName");
    layout->addWidget(m_name);
    m_status = named(new QLabel(this), "lblStatus");
    layout->addWidget(m_status);

    auto* save = named(new QPushButton(QStringLiteral("存檔"), this), "btnSave");
    save->setToolTip(QStringLiteral("存檔F8"));
    auto* toggle = named(new QPushButton(QStringLiteral("切換"), this), "btnToggle");
    connect(toggle, &QPushButton::clicked, save, [save] { save->setEnabled(!save->isEnabled()); });
    connect(save, &QPushButton::clicked, this, [this] { m_status->setText(QStringLiteral("saved")); });
    auto* ask = named(new QPushButton(QStringLiteral("詢問"), this), "btnAsk");
    connect(ask, &QPushButton::clicked, this, &FakeWindow::btnAskClick);
    auto* later = named(new QPushButton(QStringLiteral("稍後"), this), "btnLater");
    connect(later, &QPushButton::clicked, this, [this] {
        // The zero timer lets the click handler return first, so the box opens later from the
        // event loop and not inside the click.
        QTimer::singleShot(0, this, [this] {
            box(QMessageBox::Information, QStringLiteral("稍後的訊息"), QMessageBox::Ok, this)->exec();
            m_status->setText(QStringLiteral("later done"));
        });
    });
    auto* search = named(new QPushButton(QStringLiteral("查詢"), this), "btnSearch");
    connect(search, &QPushButton::clicked, this, &FakeWindow::btnSearchClick);
    auto* ok = named(new QPushButton(QStringLiteral("確定"), this), "btnOk");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* copyButton = named(new QPushButton(QStringLiteral("複製"), this), "btnCopy");
    connect(copyButton, &QPushButton::clicked, this, [] {
        // The length is given because the text contains NULs and would otherwise end at the first:
        // 12 + 14 + 19 = 45 bytes, each part counted with its NUL.
        copyWithLink(QStringLiteral("C001"), QByteArray("orvane-host\0DdeServerSale\0DdeServerSaleItem1\0", 45));
    });
    auto* copyCut = named(new QPushButton(QStringLiteral("截斷"), this), "btnCopyCut");
    connect(copyCut, &QPushButton::clicked, this, [] {
        // One byte fewer drops the NUL after the last part.
        copyWithLink(QStringLiteral("C001"), QByteArray("orvane-host\0DdeServerSale\0DdeServerSaleItem1", 44));
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save, toggle, ask, later, search, ok, copyButton, copyCut}) {
        // Push buttons in a dialog are auto-default, so Enter in edtCode would also click one of
        // them and overwrite the status.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto* kind = named(new QGroupBox(QStringLiteral("稅別"), this), "grpKind");
    auto* kindLayout = new QHBoxLayout(kind);
    const QStringList kinds{QStringLiteral("應稅"), QStringLiteral("零稅"), QStringLiteral("免稅")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* item = new QRadioButton(kinds.at(i), kind);
        kindLayout->addWidget(item);
        connect(item, &QRadioButton::toggled, this, [this, i](bool on) {
            // Choosing another radio button also fires toggled for the one switched off; without
            // this test it would write its index too.
            if (on)
                m_status->setText(QStringLiteral("kind %1").arg(i));
        });
    }
    layout->addWidget(kind);

    auto* unit = named(new QComboBox(this), "cmbUnit");
    unit->addItems({QStringLiteral("個"), QStringLiteral("盒")});
    layout->addWidget(unit);

    m_lines = new QStandardItemModel(2, 2, this);
    m_lines->setHorizontalHeaderLabels({QStringLiteral("商品代號"), QStringLiteral("數量")});
    m_lines->setItem(0, 0, new QStandardItem(QStringLiteral("A0001")));
    // Only this cell has a tip, so hovering over the same column in row 1 must show none.
    m_lines->item(0, 0)->setToolTip(QStringLiteral("商品 A0001"));
    m_lines->setItem(0, 1, new QStandardItem(QStringLiteral("1")));
    // The cell is empty but still needs an item, because the dump calls text() on it.
    m_lines->setItem(1, 0, new QStandardItem(QString()));
    m_lines->setItem(1, 1, new QStandardItem(QStringLiteral("0")));
    auto* grid = named(new QTableView(this), "grdLines");
    grid->setModel(m_lines);
    // A key typed on the current cell opens its editor, which is how a type step fills a cell
    // without a double click first.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // Field names by column position, so their order must match the header labels.
    grid->setProperty("fieldNames", QStringList{QStringLiteral("PROD_ID"), QStringLiteral("V_QTY")});
    layout->addWidget(grid);
    new FakeDataset(m_lines, this);

    // A read-only list whose double click takes the row, as the search dialogs' grids do.
    // Rows enough to fill it, so that its centre is on a row.
    auto* picks = new QStandardItemModel(40, 1, this);
    for (int row = 0; row < picks->rowCount(); ++row)
        picks->setItem(row, 0, new QStandardItem(QStringLiteral("P%1").arg(row + 1)));
    picks->setHorizontalHeaderLabels({QStringLiteral("代號")});
    auto* pickGrid = named(new QTableView(this), "grdPick");
    pickGrid->setModel(picks);
    pickGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widens the only column to the full grid, so the centre lies on a cell horizontally as well.
    pickGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(pickGrid);
    auto* picked = named(new QLabel(this), "lblPicked");
    layout->addWidget(picked);
    connect(pickGrid, &QAbstractItemView::doubleClicked, this, [this, picked] {
        // A running count and not the row, so two double clicks on the same row can be told apart.
        ++m_picks;
        picked->setText(QStringLiteral("picked %1").arg(m_picks));
    });

    // Created before the strip, which needs it as its log, though it is laid out below.
    auto* pointerLog = named(new QLabel(this), "lblPointer");
    layout->addWidget(new TrackStrip(pointerLog, this));
    layout->addWidget(pointerLog);

    // F5 acts from anywhere in the window, like the command bar's function keys.
    auto* insert = named(new QAction(QStringLiteral("新增"), this), "actInsert");
    insert->setShortcut(Qt::Key_F5);
    connect(insert, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("F5")); });
    // A shortcut works only for an action added to a widget; having the window as parent is not
    // enough.
    addAction(insert);

    auto* menu = named(new QMenu(this), "pmLines");
    auto* copy = named(menu->addAction(QStringLiteral("複製")), "N21");
    auto* paste = named(menu->addAction(QStringLiteral("貼上")), "N22");
    // Decided each time the menu opens: N22 is enabled right after F5 and disabled in a new
    // window, whose status is empty.
    connect(menu, &QMenu::aboutToShow, this, [this, paste] { paste->setEnabled(m_status->text() == QLatin1String("F5")); });
    connect(copy, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("N21")); });
    connect(paste, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("N22")); });
    // A popup run by exec, whose caller acts on the item chosen.
    auto* popup = named(new QPushButton(QStringLiteral("選單"), this), "btnPopup");
    popup->setAutoDefault(false);
    buttons->addWidget(popup);
    connect(popup, &QPushButton::clicked, this, [this, menu, popup] {
        // The item's own handler runs first and writes "N21", then this line replaces it with
        // "chose N21". Null means the menu was dismissed.
        QAction* chosen = menu->exec(popup->mapToGlobal(QPoint(0, popup->height())));
        m_status->setText(chosen ? QStringLiteral("chose ") + chosen->objectName() : QStringLiteral("chose nothing"));
    });

    m_code->installEventFilter(this);
    m_name->installEventFilter(this);
    // Typing at the start of a script reaches edtCode without a focus step.
    m_code->setFocus();
}

bool FakeWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Not consumed: the line edit still gets the double click.
    if (watched == m_code && event->type() == QEvent::MouseButtonDblClick)
        m_status->setText(QStringLiteral("double click"));
    // A double click that opens a modal window from its handler, as a look-up box's does.
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        // Blocks until the search dialog is closed, so the double click is still being delivered
        // while later steps run.
        btnSearchClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FakeWindow::edtCodeReturnPressed()
{
    if (m_code->text() == QLatin1String("BAD")) {
        box(QMessageBox::Warning, QStringLiteral("客戶代號輸入錯誤..!"), QMessageBox::Ok, this)->exec();
        // Runs after the box is answered; the status keeps its old text.
        m_code->clear();
        return;
    }
    m_status->setText(QStringLiteral("code ") + m_code->text());
}

void FakeWindow::btnAskClick()
{
    const int answer = box(QMessageBox::Question, QStringLiteral("確定刪除?"), QMessageBox::Yes | QMessageBox::No, this)
                           ->exec();
    // Any result other than Yes counts as no.
    m_status->setText(answer == QMessageBox::Yes ? QStringLiteral("yes") : QStringLiteral("no"));
}

void FakeWindow::btnSearchClick()
{
    // On the stack, so the dialog and its children die at the end of this method; the typed text
    // must be read before that.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FrmFakeSearch"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = named(new QLineEdit(&dialog), "edtSearch");
    layout->addWidget(edit);
    auto* ok = named(new QPushButton(QStringLiteral("確定"), &dialog), "BTCMDOK");
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    edit->setFocus();
    // Cancelling leaves the status unchanged.
    if (dialog.exec() == QDialog::Accepted)
        m_status->setText(QStringLiteral("search ") + edit->text());
}

} // namespace fake
