// The handheld-terminal dialog.
#include "outside/trosk/TroskDialog.h"

#include "outside/trosk/TroskTexts.h"
#include "data/DataPacket.h"
#include "data/Errors.h"
#include "data/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace trosk {

namespace {

const QString kTargetFile = QStringLiteral("temppdt.dat");
// A list of bad lines longer than this is no help to read: the rest are counted.
constexpr int kMaxListedBadLines = 1000;


// Returns the widget's own type, so creation, naming and assignment to a typed member fit in one
// expression.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The preview's rows straight from the records read: an item per cell would cost a hundred bytes and more for
// each of an export's hundred thousand lines. No Q_OBJECT, as for the dialog.
class RecordsModel : public QAbstractTableModel {
public:
    RecordsModel(const TerminalRead& read, QObject* parent) : QAbstractTableModel(parent), m_read(read) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_read.records.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_read.records.size())
            return {};
        const TerminalRecord& record = m_read.records[index.row()];
        const bool number = index.column() == 0 || index.column() == 2;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return QString::number(record.line);
        case 1:
            return record.code;
        case 2:
            return data::numfmt::floatToStr(record.quantity);
        default:
            return record.unit;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        const QString captions[] = {texts::kColumnLine, texts::kColumnCode, texts::kColumnQuantity, texts::kColumnUnit};
        return section >= 0 && section < 4 ? QVariant(captions[section]) : QVariant();
    }

    // The records read have been replaced.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TerminalRead& m_read;
};

TroskDialog::TroskDialog(const QString& targetFolder, QWidget* parent)
    : QDialog(parent), m_targetFolder(targetFolder)
{
    setObjectName(QStringLiteral("TFormTrosk"));
    setWindowTitle(texts::kCaption);
    setStyleSheet(QStringLiteral("QWidget { font-family: \"WenQuanYi Micro Hei\"; font-size: 12px; }"));
    resize(560, 420);

    EditFile = named(new QLineEdit(this), "EditFile");
    BtnBrowse = named(new QPushButton(texts::kBrowse, this), "BtnBrowse");
    BtnRead = named(new QPushButton(texts::kRead, this), "BtnRead");
    GridRecords = named(new QTableView(this), "GridRecords");
    m_records = new RecordsModel(m_read, this);
    GridRecords->setModel(m_records);
    GridRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridRecords->verticalHeader()->hide();
    // Rows of one height need not be measured one by one.
    GridRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridRecords->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One tab stop: Tab leaves the preview for the buttons instead of walking its cells (the arrows do that).
    GridRecords->setTabKeyNavigation(false);
    ListBadLines = named(new QListWidget(this), "ListBadLines");
    ListBadLines->setMaximumHeight(90);
    LabelSummary = named(new QLabel(texts::kNoFile, this), "LabelSummary");
    BtnTransfer = named(new QPushButton(texts::kTransfer, this), "BtnTransfer");
    BtnTransfer->setEnabled(false);
    BtnCancel = named(new QPushButton(texts::kCancel, this), "BtnCancel");

    auto* file = new QHBoxLayout;
    auto* fileLabel = new QLabel(texts::kLabelFile, this);
    fileLabel->setBuddy(EditFile);
    file->addWidget(fileLabel);
    file->addWidget(EditFile, 1);
    file->addWidget(BtnBrowse);
    file->addWidget(BtnRead);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelSummary, 1);
    buttons->addWidget(BtnTransfer);
    buttons->addWidget(BtnCancel);
    auto* page = new QVBoxLayout(this);
    page->addLayout(file);
    page->addWidget(new QLabel(texts::kLabelRecords, this));
    page->addWidget(GridRecords, 1);
    page->addWidget(new QLabel(texts::kLabelBadLines, this));
    page->addWidget(ListBadLines);
    page->addLayout(buttons);

    // Enter in the path box reads the file; it must not press the default button.
    BtnRead->setAutoDefault(false);
    BtnTransfer->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    BtnBrowse->setAutoDefault(false);
    connect(EditFile, &QLineEdit::returnPressed, this, [this] { readFile(); });
    // What is shown always belongs to the path in the box.
    connect(EditFile, &QLineEdit::textEdited, this, [this] { clearShown(); });
    connect(BtnBrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(BtnRead, &QPushButton::clicked, this, [this] { readFile(); });
    connect(BtnTransfer, &QPushButton::clicked, this, [this] { transfer(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The path already in the box is offered as the starting point.
void TroskDialog::browse()
{
    const QString chosen = QFileDialog::getOpenFileName(this, texts::kBrowseTitle, EditFile->text(), texts::kBrowseFilter);
    // An empty name means the user cancelled; the path and the preview stay as they were.
    if (chosen.isEmpty())
        return;
    // setText does not emit textEdited, so the old preview is cleared by readFile(), not by this
    // line.
    EditFile->setText(chosen);
    readFile();
}

void TroskDialog::clearShown()
{
    m_read = {};
    m_records->refresh();
    ListBadLines->clear();
    LabelSummary->setText(texts::kNoFile);
    BtnTransfer->setEnabled(false);
}

void TroskDialog::readFile()
{
    clearShown();
    const QString path = EditFile->text().trimmed();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        LabelSummary->setText(texts::kCannotRead.arg(path, QFileInfo(path).isDir() ? QStringLiteral("Is a directory") : file.errorString()));
        return;
    }
    // Read no further than an export can be: a larger file (a disk image, a log named by mistake) is refused whole.
    const QByteArray bytes = file.read(kMaxExportBytes + 1);
    if (bytes.size() > kMaxExportBytes) {
        const auto megabytes = [](qint64 size) { return QString::number(double(size) / (1024 * 1024), 'f', 1); };
        LabelSummary->setText(texts::kTooLarge.arg(path, megabytes(std::max(file.size(), qint64(bytes.size()))),
                                                   QString::number(kMaxExportBytes / (1024 * 1024))));
        return;
    }
    display(readTerminalText(decodeTerminalText(bytes)));
}

void TroskDialog::display(const TerminalRead& read)
{
    m_read = read;
    m_records->refresh();
    for (qsizetype i = 0; i < std::min<qsizetype>(read.badLines.size(), kMaxListedBadLines); ++i) {
        const BadLine& bad = read.badLines[i];
        ListBadLines->addItem(texts::kBadLine.arg(bad.line).arg(bad.text, bad.reason));
    }
    if (read.badLines.size() > kMaxListedBadLines)
        ListBadLines->addItem(texts::kMoreBadLines.arg(read.badLines.size() - kMaxListedBadLines));
    LabelSummary->setText(texts::kSummary.arg(read.records.size()).arg(read.badLines.size()));
    BtnTransfer->setEnabled(!read.records.isEmpty());
}

void TroskDialog::transfer()
{
    // The method is public and can be called without the button, so it checks for records itself.
    if (m_read.records.isEmpty())
        return;
    const QString target = QDir(m_targetFolder).filePath(kTargetFile);
    try {
        data::writeDataPacket(target, terminalPacket(m_read.records));
    } catch (const data::Error& e) {
        QMessageBox::warning(this, texts::kCaption, e.message());
        // Returning before accept() keeps the dialog open with its records, so the user can try
        // again.
        return;
    }
    accept();
}

} // namespace trosk
