// The price write-back dialog "價格回存": the current bill line's product and its three prices, written back to the
// product on confirmation.
#include "bill/FrmPriceReset.h"

#include "bill/PriceResetTexts.h"
#include "bill/rules/PriceWriteBack.h"
#include "data/Query.h"
#include "frame/FocusKeys.h"
#include "frame/Guard.h"
#include "frame/Messages.h"
#include "frame/controls/DbEdit.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <array>

namespace bill {

namespace {

frame::DbEdit* productEdit(const char* name, data::DataSource& lines, const char* field, QWidget* parent)
{
    auto* edit = new frame::DbEdit(QString::fromLatin1(name), parent);
    edit->bind(&lines, QString::fromLatin1(field));
    edit->setReadOnly(true);
    // Shown, not typed into: Tab and Enter pass them by, so the dialog opens on the first price.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QLineEdit* priceEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A move of the focus to another control of the dialog, not a message box or another window taking it.
bool leavesForAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason;
}

} // namespace

TFormPriceReSet::TFormPriceReSet(data::Connection& reading, data::DataSource& lines, frame::Messages& messages,
                                 QWidget* parent)
    : QDialog(parent), m_query(std::make_unique<data::Query>(reading, QStringLiteral("SQLQuery1"))),
      m_messages(messages)
{
    setObjectName(pricetexts::kFormName);
    setWindowTitle(pricetexts::kCaption);

    DBEdit1 = productEdit("DBEdit1", lines, "PROD_ID", this);
    DBEdit2 = productEdit("DBEdit2", lines, "PROD_BARCODE", this);
    DBEdit3 = productEdit("DBEdit3", lines, "PROD_NAME", this);
    DBEdit4 = productEdit("DBEdit4", lines, "PROD_SCALE", this);
    Edit1 = priceEdit("Edit1", this);
    Edit2 = priceEdit("Edit2", this);
    Edit3 = priceEdit("Edit3", this);
    bsSkinButton1 = new QPushButton(pricetexts::kConfirmButton, this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton2 = new QPushButton(pricetexts::kGiveUpButton, this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    // Enter in a box moves on; it must never press a button that merely has the focus nearby.
    for (QPushButton* button : {bsSkinButton1, bsSkinButton2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    const QList<std::pair<QString, QWidget*>> rows{
        {pricetexts::kLabelProdId, DBEdit1},         {pricetexts::kLabelBarcode, DBEdit2},
        {pricetexts::kLabelName, DBEdit3},           {pricetexts::kLabelScale, DBEdit4},
        {pricetexts::kLabelSalePrice, Edit1},        {pricetexts::kLabelStorePrice, Edit2},
        {pricetexts::kLabelMemberPrice, Edit3}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QLabel(rows[i].first, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(rows[i].second);
        grid->addWidget(caption, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bsSkinButton1);
    buttons->addWidget(bsSkinButton2);
    grid->addLayout(buttons, int(rows.size()), 0, 1, 2);
    grid->setColumnStretch(1, 1);

    QWidget* order[] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, Edit1, Edit2, Edit3, bsSkinButton1, bsSkinButton2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QWidget* edit : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2),
                          static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(DBEdit4),
                          static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3)})
        edit->installEventFilter(this);

    connect(Edit1, &QLineEdit::textChanged, this, &TFormPriceReSet::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TFormPriceReSet::Edit2Change);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFormPriceReSet::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFormPriceReSet::bsSkinButton2Click);

    // A small window of fixed size in the middle of the desktop.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFormPriceReSet::~TFormPriceReSet() = default;

void TFormPriceReSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!frame::guarded(m_messages, [this] { FormShow(); })) {
        QTimer::singleShot(0, this, &QDialog::reject);   // no prices to show: nothing to write back either
        return;
    }
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TFormPriceReSet::FormShow()
{
    // Each box set in turn: the propagation runs in between, so each ends with its own price.
    const PriceTexts prices = readProductPrices(*m_query, DBEdit1->text());
    Edit1->setText(prices[0]);
    Edit2->setText(prices[1]);
    Edit3->setText(prices[2]);
}

void TFormPriceReSet::Edit1Change()
{
    // A market price typed sets all three prices; the others can then be changed on their own.
    Edit2->setText(Edit1->text());
    Edit3->setText(Edit1->text());
}

void TFormPriceReSet::Edit2Change()
{
    Edit3->setText(Edit2->text());
}

void TFormPriceReSet::Edit3Exit()
{
    confirm();
}

void TFormPriceReSet::bsSkinButton1Click()
{
    confirm();
}

void TFormPriceReSet::bsSkinButton2Click()
{
    reject();
}

void TFormPriceReSet::confirm()
{
    // Leaving the member price box on the way to a button confirms first; the dialog may be gone by the click.
    if (!isVisible())
        return;
    if (!m_messages.confirm(pricetexts::kConfirmUpdate)) {
        reject();
        return;
    }
    const PriceTexts boxes{Edit1->text(), Edit2->text(), Edit3->text()};
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    std::optional<PriceRefusal> refusal;
    // A database error is shown and the dialog stays open, as it does for a box that holds no number.
    if (!frame::guarded(m_messages, [&] { refusal = writeProductPrices(*m_query, DBEdit1->text(), boxes, now); }))
        return;
    if (refusal) {
        m_messages.warning(refusal->message);
        // Queued: the focus may be on its way to another control right now (this can run as the box is left), and
        // the dialog takes the focus back from the message box only once it is active again.
        QLineEdit* box = std::array{Edit1, Edit2, Edit3}[refusal->box];
        QTimer::singleShot(0, box, [box] {
            box->activateWindow();
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        });
        return;
    }
    accept();
}

bool TFormPriceReSet::DBEdit1KeyDown(QKeyEvent* event)
{
    return frame::moveFocusByEnterEsc(*this, *event);
}

bool TFormPriceReSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && DBEdit1KeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == Edit3 && event->type() == QEvent::FocusOut
        && leavesForAnotherControl(static_cast<QFocusEvent*>(event)->reason()))
        Edit3Exit();
    return QDialog::eventFilter(watched, event);
}

} // namespace bill
