// A small window with one control of each kind the driver handles.
#include "FakeWindow.h"

#include "FakeDataset.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace fake {

namespace {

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
    b->setAttribute(Qt::WA_DeleteOnClose);
    return b;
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
    auto* name = named(new QLineEdit(this), "edtName");
    layout->addWidget(name);
    m_status = named(new QLabel(this), "lblStatus");
    layout->addWidget(m_status);

    auto* save = named(new QPushButton(QStringLiteral("存檔"), this), "btnSave");
    auto* toggle = named(new QPushButton(QStringLiteral("切換"), this), "btnToggle");
    connect(toggle, &QPushButton::clicked, save, [save] { save->setEnabled(!save->isEnabled()); });
    connect(save, &QPushButton::clicked, this, [this] { m_status->setText(QStringLiteral("saved")); });
    auto* ask = named(new QPushButton(QStringLiteral("詢問"), this), "btnAsk");
    connect(ask, &QPushButton::clicked, this, &FakeWindow::btnAskClick);
    auto* later = named(new QPushButton(QStringLiteral("稍後"), this), "btnLater");
    connect(later, &QPushButton::clicked, this, [this] {
        QTimer::singleShot(0, this, [this] {
            box(QMessageBox::Information, QStringLiteral("稍後的訊息"), QMessageBox::Ok, this)->exec();
            m_status->setText(QStringLiteral("later done"));
        });
    });
    auto* search = named(new QPushButton(QStringLiteral("查詢"), this), "btnSearch");
    connect(search, &QPushButton::clicked, this, &FakeWindow::btnSearchClick);
    auto* ok = named(new QPushButton(QStringLiteral("確定"), this), "btnOk");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save, toggle, ask, later, search, ok}) {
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
    m_lines->setItem(0, 1, new QStandardItem(QStringLiteral("1")));
    m_lines->setItem(1, 0, new QStandardItem(QString()));
    m_lines->setItem(1, 1, new QStandardItem(QStringLiteral("0")));
    auto* grid = named(new QTableView(this), "grdLines");
    grid->setModel(m_lines);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    grid->setProperty("fieldNames", QStringList{QStringLiteral("PROD_ID"), QStringLiteral("V_QTY")});
    layout->addWidget(grid);
    new FakeDataset(m_lines, this);

    // F5 acts from anywhere in the window, like the command bar's function keys.
    auto* insert = named(new QAction(QStringLiteral("新增"), this), "actInsert");
    insert->setShortcut(Qt::Key_F5);
    connect(insert, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("F5")); });
    addAction(insert);

    auto* menu = named(new QMenu(this), "pmLines");
    auto* copy = named(menu->addAction(QStringLiteral("複製")), "N21");
    auto* paste = named(menu->addAction(QStringLiteral("貼上")), "N22");
    connect(menu, &QMenu::aboutToShow, this, [this, paste] { paste->setEnabled(m_status->text() == QLatin1String("F5")); });
    connect(copy, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("N21")); });
    connect(paste, &QAction::triggered, this, [this] { m_status->setText(QStringLiteral("N22")); });
    // A popup run by exec, whose caller acts on the item chosen.
    auto* popup = named(new QPushButton(QStringLiteral("選單"), this), "btnPopup");
    popup->setAutoDefault(false);
    buttons->addWidget(popup);
    connect(popup, &QPushButton::clicked, this, [this, menu, popup] {
        QAction* chosen = menu->exec(popup->mapToGlobal(QPoint(0, popup->height())));
        m_status->setText(chosen ? QStringLiteral("chose ") + chosen->objectName() : QStringLiteral("chose nothing"));
    });

    m_code->installEventFilter(this);
    m_code->setFocus();
}

bool FakeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::MouseButtonDblClick)
        m_status->setText(QStringLiteral("double click"));
    return QDialog::eventFilter(watched, event);
}

void FakeWindow::edtCodeReturnPressed()
{
    if (m_code->text() == QLatin1String("BAD")) {
        box(QMessageBox::Warning, QStringLiteral("客戶代號輸入錯誤..!"), QMessageBox::Ok, this)->exec();
        m_code->clear();
        return;
    }
    m_status->setText(QStringLiteral("code ") + m_code->text());
}

void FakeWindow::btnAskClick()
{
    const int answer = box(QMessageBox::Question, QStringLiteral("確定刪除?"), QMessageBox::Yes | QMessageBox::No, this)
                           ->exec();
    m_status->setText(answer == QMessageBox::Yes ? QStringLiteral("yes") : QStringLiteral("no"));
}

void FakeWindow::btnSearchClick()
{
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
    if (dialog.exec() == QDialog::Accepted)
        m_status->setText(QStringLiteral("search ") + edit->text());
}

} // namespace fake
