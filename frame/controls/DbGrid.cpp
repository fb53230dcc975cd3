// A bound data grid: shows a dataset's rows, edits cells through the fields' validations, follows the cursor.
#include "frame/controls/DbGrid.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Field.h"
#include "frame/Guard.h"
#include "frame/WidgetMessages.h"
#include "frame/controls/CellPictureKey.h"
#include "frame/controls/TextRules.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QSettings>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace frame {
namespace {
constexpr int kButtonWidth = 16;
constexpr int kRowHeight = 20;
constexpr int kCellMargins = 10;   // the text margins of a cell and of its editor, both sides together
}

// Opens a line edit per cell and stores its text through the grid, so that refusals reach the window's messages.
class DbGridDelegate : public QStyledItemDelegate {
public:
    explicit DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The editor of the cell typed into before is taken again: building and styling a new one for each cell is
        // most of what opening it costs. It comes back empty, without the previous cell's rules or button.
        QLineEdit* editor = m_spare && m_spare->parentWidget() == parent ? m_spare.data() : nullptr;
        m_spare = nullptr;
        if (editor) {
            QValidator* rules = const_cast<QValidator*>(editor->validator());
            editor->setValidator(nullptr);
            delete rules;
            for (QAction* action : editor->actions()) {
                editor->removeAction(action);
                delete action;
            }
        } else {
            editor = new QLineEdit(parent);
            editor->setObjectName(QStringLiteral("gridEditor"));
            editor->setFrame(false);
        }
        if (const int bytes = textFieldBytes(m_grid->fieldOfColumn(index.column())); bytes > 0) {
            auto* rules = new TextRulesValidator(editor);
            rules->setRules(false, bytes);
            editor->setValidator(rules);
        }
        if (m_grid->isRightAligned(index.column()))
            editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (m_grid->hasColumnButton(index.column())) {
            // Decoded once: an editor opens for every cell typed into.
            if (m_buttonIcon.isNull())
                m_buttonIcon = m_grid->style()->standardIcon(QStyle::SP_ArrowDown);
            QAction* button = editor->addAction(m_buttonIcon, QLineEdit::TrailingPosition);
            button->setToolTip(m_grid->columnButtonHint(index.column()));
            QObject::connect(button, &QAction::triggered, m_grid, [g = m_grid] {
                g->m_menuPos = QCursor::pos();
                g->clickEditButton();
            });
        }
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // An editor whose close is still pending (a store was running) may yet be closed by the grid: never kept.
        bool pending = m_grid->m_storing;
        for (const auto& close : m_grid->m_pendingCloses)
            pending = pending || close.first == editor;
        if (!edit || m_spare || pending || edit->parentWidget() != m_grid->viewport()) {
            QStyledItemDelegate::destroyEditor(editor, index);
            return;
        }
        edit->clear();
        edit->setModified(false);
        m_spare = edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        // A change elsewhere in the row must not overwrite what the user is typing.
        if (edit->isModified())
            return;
        edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        if (!edit->isModified())
            return;
        // A refused text is tried again when the clerk moves on in the window, not when the window itself goes
        // away or gives way to another (closing, a dialog): no one would see the refusal again.
        if (editor == m_grid->m_refusedEditor && (!m_grid->isVisible() || !editor->isActiveWindow()))
            return;
        edit->setModified(false);
        m_grid->assignCell(index, edit->text(), editor);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->isRightAligned(index.column()))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const QString hint = m_grid->columnButtonHint(index.column());
        if (event->type() != QEvent::ToolTip || hint.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), hint, view->viewport(), option.rect);
        return true;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_grid->hasColumnButton(index.column())) {
            paintCached(painter, option, index);
            return;
        }
        // The text keeps clear of the button on every row, so that a column reads the same on all of them.
        QStyleOptionViewItem text = option;
        text.rect.setRight(option.rect.right() - kButtonWidth);
        paintCached(painter, text, index);
        if (index.row() != m_grid->currentIndex().row())
            return;
        QStyleOptionButton button;
        button.rect = m_grid->buttonRect(index).translated(-m_grid->visualRect(index).topLeft() + option.rect.topLeft());
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The same button on every current row: drawn once per size and palette.
        const QString key = QStringLiteral("DbGridButton:%1x%2:%3:%4")
                                .arg(button.rect.width())
                                .arg(button.rect.height())
                                .arg(painter->device()->devicePixelRatioF())
                                .arg(m_grid->palette().cacheKey());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = picture(button.rect.size(), painter, [&](QPainter& p) {
                QStyleOptionButton at = button;
                at.rect.moveTopLeft(QPoint(0, 0));
                m_grid->style()->drawControl(QStyle::CE_PushButton, &at, &p, m_grid);
            });
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(button.rect.topLeft(), pixmap);
    }

private:
    // A transparent picture of the given size, drawn at the painter's device pixel ratio.
    template <typename Draw>
    static QPixmap picture(const QSize& size, const QPainter* target, Draw draw)
    {
        const qreal ratio = target->device()->devicePixelRatioF();
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        draw(p);
        return pixmap;
    }

    // A cell's look is a function of what the style draws from its option: kept as a picture under a key of those
    // inputs, so that a row repainted with unchanged cells shapes no text again.
    void paintCached(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!opt.icon.isNull() || opt.features & QStyleOptionViewItem::HasCheckIndicator || opt.rect.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString key = m_keys.keyFor(opt, painter->device()->devicePixelRatioF());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = picture(opt.rect.size(), painter, [&](QPainter& p) {
                QStyleOptionViewItem at = option;
                at.rect.moveTopLeft(QPoint(0, 0));
                QStyledItemDelegate::paint(&p, at, index);
            });
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(opt.rect.topLeft(), pixmap);
    }

    DbGrid* m_grid;
    mutable CellPictureKeys m_keys;
    mutable QIcon m_buttonIcon;
    mutable QPointer<QLineEdit> m_spare;   // hidden, empty, kept for the next cell
};

// The header measures its labels for its size whenever the sections change, which for a grid is every row added
// (a hundred row numbers from each end) and every reset of its model (each column title). The row numbers only
// widen with another digit, and the titles only change with the columns: the measure is kept until then.
class MeasuredOnceHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    QSize sizeHint() const override
    {
        QString key = font().key();
        if (orientation() == Qt::Vertical) {
            key += u':' + QString::number(QString::number(count()).size());
        } else if (model()) {
            for (int section = 0; section < count(); ++section)
                key += u':' + model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString()
                       + (isSectionHidden(section) ? u'-' : u'+');
        }
        if (key != m_key || !m_hint.isValid()) {
            m_hint = QHeaderView::sizeHint();
            m_key = key;
        }
        return m_hint;
    }

protected:
    // A section's look is a function of its style option, as a cell's is (the style sheet makes it slow to draw):
    // kept as a picture, so that sections repainted unchanged (a row added, the cursor moving) are only copied.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid() || !painter->device()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QString key = m_keys.keyFor(opt, ratio, painter->font());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap(rect.size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setFont(painter->font());
            QHeaderView::paintSection(&p, QRect(QPoint(0, 0), rect.size()), logicalIndex);
            p.end();
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(rect.topLeft(), pixmap);
    }

    // Sections that are not highlighted look the same whichever cell is current or selected, yet the view
    // repaints the sections of the cell left and of the cell entered.
    void currentChanged(const QModelIndex& current, const QModelIndex& old) override
    {
        if (highlightSections())
            QHeaderView::currentChanged(current, old);
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        if (highlightSections())
            QHeaderView::selectionChanged(selected, deselected);
    }

private:
    mutable QSize m_hint;
    mutable QString m_key;
    mutable CellPictureKeys m_keys;
};

// The raster engine hands a fill taller (for a horizontal bar, whose drawing is turned, wider) than about a hundred
// pixel lines to helper threads, and waking them costs more than the fill itself; the grid's scroll bars repaint
// with each line added or moved to, and with most keys. Drawn in bands smaller than that, every fill stays on the
// painting thread; each band draws the whole control clipped to itself, from the option the scroll bar made. The
// picture is kept under a key of that option, so an unchanged bar is only copied again.
class BandedScrollBarStyle : public QProxyStyle {
public:
    explicit BandedScrollBarStyle(QObject* owner) : QProxyStyle() { setParent(owner); }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !painter || !slider || option->rect.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        // The range and value reach the picture only through where the handle stands and whether an end is
        // reached: a bar whose range grew by a line, its handle at the end and no shorter, is the same picture.
        const QRect handle = subControlRect(CC_ScrollBar, slider, SC_ScrollBarSlider, widget)
                                 .translated(-slider->rect.topLeft());
        QString key;
        QTextStream(&key) << "DbGridScrollBar:" << slider->rect.width() << 'x' << slider->rect.height() << ':' << ratio
                          << ':' << int(slider->orientation) << ':' << handle.x() << ',' << handle.y() << ','
                          << handle.width() << ',' << handle.height() << ':'
                          << (slider->minimum == slider->maximum) << (slider->sliderValue == slider->minimum)
                          << (slider->sliderValue == slider->maximum) << ':' << slider->upsideDown << ':'
                          << uint(slider->state) << ':' << uint(slider->subControls) << ':'
                          << uint(slider->activeSubControls) << ':' << int(slider->direction) << ':'
                          << slider->palette.cacheKey();
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap(slider->rect.size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QStyleOptionSlider at = *slider;
            at.rect.moveTopLeft(QPoint(0, 0));
            QPainter p(&pixmap);
            drawInBands(at, &p, widget);
            p.end();
            QPixmapCache::insert(key, pixmap);
        }
        // Copied in bands too: a copy that tall is handed to the helper threads as well.
        forEachBand(slider->rect, Qt::Vertical, [&](const QRect& band) {
            const QRect from = band.translated(-slider->rect.topLeft());
            painter->drawPixmap(band, pixmap,
                                QRectF(from.x() * ratio, from.y() * ratio, from.width() * ratio, from.height() * ratio));
        });
    }

private:
    template <typename Each>
    static void forEachBand(const QRect& area, Qt::Orientation orientation, Each each)
    {
        constexpr int kBand = 64;
        const bool vertical = orientation == Qt::Vertical;
        const int length = vertical ? area.height() : area.width();
        for (int offset = 0; offset < length; offset += kBand) {
            const int size = qMin(kBand, length - offset);
            each(vertical ? QRect(area.left(), area.top() + offset, area.width(), size)
                          : QRect(area.left() + offset, area.top(), size, area.height()));
        }
    }

    void drawInBands(const QStyleOptionSlider& option, QPainter* painter, const QWidget* widget) const
    {
        forEachBand(option.rect, option.orientation, [&](const QRect& band) {
            painter->save();
            painter->setClipRect(band, Qt::IntersectClip);
            QProxyStyle::drawComplexControl(CC_ScrollBar, &option, painter, widget);
            painter->restore();
        });
    }
};

DbGrid::DbGrid(const QString& objectName, QWidget* parent) : QTableView(parent)
{
    setObjectName(objectName);
    setItemDelegate(new DbGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::followFocusWithin);
    // A frame of its own, drawn in the focus colour while the keys go to the grid (paintFocusFrame).
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    auto* bands = new BandedScrollBarStyle(this);
    verticalScrollBar()->setStyle(bands);
    horizontalScrollBar()->setStyle(bands);
    // Set up as the view's own headers are.
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        auto* header = new MeasuredOnceHeader(orientation, this);
        header->setSectionsClickable(true);
        header->setHighlightSections(true);
        if (orientation == Qt::Horizontal)
            setHorizontalHeader(header);
        else
            setVerticalHeader(header);
    }
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // The grid paints its own frame and the square between the scroll bars on a background of its own: a change
    // inside it (its frame following the focus, a scroll bar moving) then paints nothing of the window behind.
    setAutoFillBackground(true);
    setProperty("fieldNames", QStringList());
}

DbGrid::~DbGrid() = default;

void DbGrid::setDataSource(data::DataSource* source)
{
    disconnect(m_data);
    disconnect(m_state);
    disconnect(m_dataset);
    m_source = source;
    if (source) {
        m_data = connect(source, &data::DataSource::dataChanged, this, [this](data::Field* f) {
            if (!f)
                followDataset();
        });
        m_state = connect(source, &data::DataSource::stateChanged, this, [this] {
            data::Dataset* ds = dataset();
            const bool inserting = ds && ds->state() == data::DatasetState::Insert;
            // A new row is typed from its first column that takes typing (the code), whichever column the cursor
            // was in; the row may reach the view only after this.
            if (inserting && !m_inserting)
                m_toTypingColumn = true;
            m_inserting = inserting;
            followDataset();
        });
        m_dataset = connect(source, &data::DataSource::datasetChanged, this, &DbGrid::rebuildModel);
    }
    rebuildModel();
}

void DbGrid::setColumns(const QStringList& fieldNames)
{
    m_columns = fieldNames;
    if (m_model)
        m_model->setColumns(fieldNames);
    setProperty("fieldNames", columns());
}

QStringList DbGrid::columns() const
{
    return m_model ? m_model->columns() : m_columns;
}

data::Dataset* DbGrid::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DbGrid::rebuildModel()
{
    QAbstractItemModel* old = model();
    m_model = nullptr;
    data::Dataset* ds = dataset();
    if (ds) {
        m_model = new data::DatasetModel(ds, this);
        m_model->setColumns(m_columns);
        connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::followDataset, Qt::QueuedConnection);
        // Posting a row and appending the next keeps the list in insert state: the new row itself tells (the model
        // resets when its row count changes).
        const auto rowsGrew = [this] {
            if (dataset() && dataset()->state() == data::DatasetState::Insert)
                m_toTypingColumn = true;
        };
        connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsGrew);
        connect(m_model, &QAbstractItemModel::modelReset, this, rowsGrew);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &DbGrid::followDataset, Qt::QueuedConnection);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DbGrid::followDataset, Qt::QueuedConnection);
    }
    setModel(m_model);
    followLayoutReasons();
    if (old && old->parent() == this)
        delete old;
    setProperty("fieldNames", columns());
    followDataset();
}

int DbGrid::columnOfField(const QString& fieldName) const
{
    const int count = m_model ? m_model->columnCount() : int(m_columns.size());
    for (int i = 0; i < count; ++i) {
        if (fieldNameOfColumn(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DbGrid::fieldNameOfColumn(int column) const
{
    if (!m_columns.isEmpty() || !m_model)
        return columns().value(column);
    // Showing every field: the column's field is the model's.
    const data::Field* f = fieldOfColumn(column);
    return f ? f->name() : QString();
}

QString DbGrid::selectedFieldName() const
{
    return fieldNameOfColumn(currentIndex().column());
}

void DbGrid::setColumnReadOnly(const QString& fieldName, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(fieldName.toUpper());
    else
        m_readOnly.remove(fieldName.toUpper());
}

bool DbGrid::isColumnReadOnly(int column) const
{
    return m_readOnly.contains(fieldNameOfColumn(column).toUpper());
}

void DbGrid::setColumnButton(const QString& fieldName, bool button)
{
    if (button)
        m_buttons.insert(fieldName.toUpper());
    else
        m_buttons.remove(fieldName.toUpper());
    viewport()->update();
}

bool DbGrid::hasColumnButton(int column) const
{
    return m_buttons.contains(fieldNameOfColumn(column).toUpper());
}

void DbGrid::setColumnButtonHint(const QString& fieldName, const QString& hint)
{
    m_buttonHints.insert(fieldName.toUpper(), hint);
}

QString DbGrid::columnButtonHint(int column) const
{
    return hasColumnButton(column) ? m_buttonHints.value(fieldNameOfColumn(column).toUpper()) : QString();
}

void DbGrid::setColumnRightAligned(const QString& fieldName, bool right)
{
    if (right)
        m_rightAligned.insert(fieldName.toUpper());
    else
        m_rightAligned.remove(fieldName.toUpper());
    viewport()->update();
}

bool DbGrid::isColumnRightAligned(int column) const
{
    return m_rightAligned.contains(fieldNameOfColumn(column).toUpper());
}

bool DbGrid::isRightAligned(int column) const
{
    if (isColumnRightAligned(column))
        return true;
    const data::Field* f = fieldOfColumn(column);
    return f && f->type() != data::FieldType::Text;
}

void DbGrid::setColumnRestoresRefused(const QString& fieldName, bool restores)
{
    if (restores)
        m_restoresRefused.insert(fieldName.toUpper());
    else
        m_restoresRefused.remove(fieldName.toUpper());
}

int DbGrid::firstTypingColumn() const
{
    return nextTypingColumn(-1);
}

int DbGrid::nextTypingColumn(int column) const
{
    if (!m_model)
        return -1;
    // In the order the user sees the columns, which a dragged header may have changed.
    const QHeaderView* header = horizontalHeader();
    const int from = column < 0 ? 0 : header->visualIndex(column) + 1;
    for (int visual = from; visual < m_model->columnCount(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!isColumnHidden(c) && canEditColumn(c))
            return c;
    }
    return -1;
}

QStringList DbGrid::shownColumns() const
{
    QStringList shown;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!isColumnHidden(column))
            shown << fieldNameOfColumn(column);
    }
    return shown;
}

QStringList DbGrid::columnWidthList() const
{
    QStringList widths;
    for (const QString& field : shownColumns())
        widths << QStringLiteral("%1=%2").arg(field).arg(columnWidth(columnOfField(field)));
    return widths;
}

QStringList DbGrid::rightAlignedColumns() const
{
    QStringList right;
    for (const QString& field : shownColumns())
        if (isRightAligned(columnOfField(field)))
            right << field;
    return right;
}

QStringList DbGrid::clippedColumns() const
{
    QStringList clipped;
    const int row = currentIndex().row();
    if (!m_model || row < 0)
        return clipped;
    for (const QString& field : shownColumns()) {
        const int column = columnOfField(field);
        const QString shown = m_model->index(row, column).data(Qt::DisplayRole).toString();
        if (columnWidthFor(field, shown) > columnWidth(column))
            clipped << field;
    }
    return clipped;
}

int DbGrid::visibleRows() const
{
    const int row = verticalHeader()->defaultSectionSize();
    return row > 0 ? viewport()->height() / row : 0;
}

QHash<QString, int> DbGrid::columnWidths() const
{
    QHash<QString, int> widths;
    for (const QString& field : columns())
        widths.insert(field.toUpper(), columnWidth(columnOfField(field)));
    return widths;
}

void DbGrid::setColumnWidths(const QHash<QString, int>& widths)
{
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        const int column = columnOfField(it.key());
        if (column >= 0 && it.value() > 0)
            setColumnWidth(column, it.value());
    }
}

void DbGrid::restoreColumnWidths(const QString& iniPath, const QString& section)
{
    if (m_layoutWidths.isEmpty())
        m_layoutWidths = columnWidths();
    const QSettings ini(iniPath, QSettings::IniFormat);
    QHash<QString, int> widths;
    for (const QString& field : columns()) {
        bool ok = false;
        const int width = ini.value(section + QLatin1Char('/') + field.toUpper()).toString().toInt(&ok);
        if (ok && width > 0)
            widths.insert(field.toUpper(), width);
    }
    setColumnWidths(widths);
}

void DbGrid::saveColumnWidths(const QString& iniPath, const QString& section) const
{
    const QHash<QString, int> widths = columnWidths();
    QSettings ini(iniPath, QSettings::IniFormat);
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        const QString key = section + QLatin1Char('/') + it.key();
        if (m_layoutWidths.value(it.key(), -1) == it.value())
            ini.remove(key);
        else
            ini.setValue(key, QString::number(it.value()));
    }
    ini.sync();
}

int DbGrid::columnWidthFor(const QString& fieldName, const QString& sample) const
{
    const int width = fontMetrics().horizontalAdvance(sample) + kCellMargins;
    return m_buttons.contains(fieldName.toUpper()) ? width + kButtonWidth : width;
}

data::Field* DbGrid::fieldOfColumn(int column) const
{
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || !m_model)
        return nullptr;
    const int index = m_model->fieldIndexOfColumn(column);
    return index >= 0 && index < ds->fieldCount() ? &ds->field(index) : nullptr;
}

bool DbGrid::canEditColumn(int column) const
{
    data::Field* f = fieldOfColumn(column);
    return f && !isColumnReadOnly(column) && !f->isReadOnly() && !f->dataset()->isReadOnly()
        && f->kind() == data::FieldKind::Data;
}

bool DbGrid::prepareEdit(int row)
{
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive())
        return false;
    return guarded(messagesFor(this), [&] {
        if (ds->isEmpty()) {
            ds->append();
            return;
        }
        if (ds->recNo() != row + 1)
            ds->setRecNo(row + 1);
        if (!ds->isEditing()) {
            if (!m_source->autoEdit())
                throw data::Abort();
            ds->edit();
        }
    }) && ds->isEditing() && ds->recNo() == row + 1;
}

bool DbGrid::appendRow()
{
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || ds->isReadOnly())
        return false;
    // An untouched new row stays the only one: Down again does not pile up empty rows.
    if (ds->state() == data::DatasetState::Insert && !ds->isModified())
        return false;
    return guarded(messagesFor(this), [ds] { ds->append(); });
}

void DbGrid::updateRow(int row)
{
    if (row >= 0)
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

// The item view repaints all of itself, scroll bars and headers included, when it gains or loses the focus, which
// happens twice for every cell typed into (its editor takes the focus and gives it back). Only the frame and the
// current cell's look follow the view's focus.
void DbGrid::focusInEvent(QFocusEvent* event)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        QTableView::focusInEvent(event);   // it picks a current cell
        return;
    }
    event->accept();
    setAttribute(Qt::WA_InputMethodEnabled, bool(current.flags() & Qt::ItemIsEditable));
    updateFocusLook();
}

void DbGrid::focusOutEvent(QFocusEvent* event)
{
    event->accept();
    updateFocusLook();
}

void DbGrid::updateFocusLook()
{
    // The frame around the cells and the current cell: a repaint of the whole view would draw its scroll bars and
    // headers again too.
    update(QRegion(rect()).subtracted(QRegion(contentsRect())));
    updateRow(currentIndex().row());
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!index.isValid() || state() == EditingState)
        return QTableView::edit(index, trigger, event);
    bool wanted = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (trigger == AnyKeyPressed) {
        auto* key = static_cast<QKeyEvent*>(event);
        wanted = wanted && key && !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
    if (!wanted)
        return QTableView::edit(index, trigger, event);
    if (!canEditColumn(index.column()) || !prepareEdit(index.row()))
        return false;
    return QTableView::edit(m_model->index(index.row(), index.column()), trigger, event);
}

bool DbGrid::assignCell(const QModelIndex& index, const QString& text, QWidget* editor)
{
    data::Field* f = fieldOfColumn(index.column());
    data::Dataset* ds = dataset();
    {
        const QScopedValueRollback storing(m_storing, true);
        m_lastStored = f && ds
            && guarded(messagesFor(this), [&] {
                   if (ds->recNo() != index.row() + 1)
                       ds->setRecNo(index.row() + 1);
                   if (!ds->isEditing())
                       ds->edit();
                   f->setAsString(text);
               });
    }
    // The clerk corrects a refused text rather than typing it again; some columns give the stored value back.
    const bool keepText = !m_lastStored && editor && !m_restoresRefused.contains(fieldNameOfColumn(index.column()).toUpper());
    m_refusedEditor = keepText ? editor : nullptr;
    if (std::exchange(m_moveAfterStore, false) && m_lastStored)
        QTimer::singleShot(0, this, &DbGrid::enterMove);
    else if (!m_cursorTo.isEmpty())
        QTimer::singleShot(0, this, &DbGrid::applyCursorTo);
    if (!m_pendingCloses.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const auto closes = std::exchange(m_pendingCloses, {});
            for (const auto& [editor, hint] : closes)
                if (editor && editor->isVisible())   // a released editor is hidden
                    QTableView::closeEditor(editor, hint);
        });
    return m_lastStored;
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_storing) {
        m_pendingCloses.append({editor, hint});
        return;
    }
    if (keepRefusedEditor(editor, hint))
        return;
    // The view gives the focus back only when the editor has it now; an editor closed while a message box stood
    // over the window was still the window's focus, and the keys typed next belong to the grid.
    const bool windowFocus = editor && window()->focusWidget() == editor;
    QTableView::closeEditor(editor, hint);
    if (windowFocus && window()->focusWidget() != this && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
}

bool DbGrid::keepRefusedEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor != m_refusedEditor)
        return false;
    // Esc gives up the typed text; a grid going away lets it go.
    if (hint == QAbstractItemDelegate::RevertModelCache || !isVisible()) {
        m_refusedEditor = nullptr;
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setModified(true);   // not stored: the next Enter or move stores it again
        edit->selectAll();
    }
    const QModelIndex cell = indexAt(editor->geometry().center());
    if (cell.isValid() && cell != currentIndex()) {
        m_following = true;
        setCurrentIndex(cell);
        m_following = false;
    }
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* DbGrid::openEditor() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && viewport()->isAncestorOf(focus) ? focus : nullptr;
}

bool DbGrid::commit()
{
    QWidget* editor = openEditor();
    if (!editor)
        return true;
    m_lastStored = true;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return m_lastStored;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);   // stores an open cell editor first
    // The current row's cells draw their buttons: the row left and the row entered change, the rest stays. Within
    // a row the view itself repaints the cell left and the cell entered.
    if (previous.row() != current.row())
        for (const QModelIndex& index : {previous, current})
            if (index.isValid())
                updateRow(index.row());
    if (current.isValid())
        m_lastColumn = current.column();
    // A refused editor has taken the cursor back to its cell.
    if (m_following || !current.isValid() || current.row() == previous.row() || currentIndex() != current)
        return;
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || ds->recNo() == current.row() + 1)
        return;
    markLeavingRow(ds->recNo() - 1);
    guarded(messagesFor(this), [&] { ds->setRecNo(current.row() + 1); });
    unmarkLeavingRow();
    if (ds->recNo() != current.row() + 1)
        QTimer::singleShot(0, this, &DbGrid::followDataset);   // the row could not be left: go back to it
}

void DbGrid::followDataset()
{
    data::Dataset* ds = dataset();
    // While its controls are disabled the dataset walks its rows unseen (a save re-posting every line); enabling
    // them again tells the grid, which then follows to where the walk ended.
    if (!m_model || !ds || !ds->isActive() || ds->recNo() < 1 || ds->controlsDisabled())
        return;
    const int row = ds->recNo() - 1;
    if (row >= m_model->rowCount())
        return;
    // A reset of the model forgets the cursor's column: the last one the cursor stood in is kept.
    int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, m_lastColumn);
    if (std::exchange(m_toTypingColumn, false) && ds->state() == data::DatasetState::Insert && firstTypingColumn() >= 0)
        column = firstTypingColumn();
    else if (currentIndex().row() == row)
        return;
    if (currentIndex() == m_model->index(row, column))
        return;
    m_following = true;
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

void DbGrid::moveToCell(int row, int column)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || column < 0)
        return;
    setCurrentIndex(m_model->index(row, column));
}

void DbGrid::returnCursorTo(const QString& fieldName)
{
    m_cursorTo = fieldName;
    if (!m_storing)
        QTimer::singleShot(0, this, &DbGrid::applyCursorTo);
}

void DbGrid::applyCursorTo()
{
    const QString field = std::exchange(m_cursorTo, {});
    const int column = columnOfField(field);
    if (field.isEmpty() || column < 0 || !m_model)
        return;
    moveToCell(qMax(currentIndex().row(), 0), column);
}

void DbGrid::enterMove()
{
    // The store behind this Enter is still running (its message box is up): move once it is known to have passed.
    if (m_storing) {
        m_moveAfterStore = true;
        return;
    }
    if (!m_cursorTo.isEmpty()) {
        applyCursorTo();
        return;
    }
    // A refused cell keeps its editor open: the clerk corrects it first.
    if (openEditor() || !m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (const int next = nextTypingColumn(current.column()); next >= 0) {
        moveToCell(current.row(), next);
        return;
    }
    // Past the last typing column: on to the next line's code, appending one at the end of the list.
    if (current.row() + 1 < m_model->rowCount()) {
        moveToCell(current.row() + 1, firstTypingColumn());
        return;
    }
    data::Dataset* ds = dataset();
    if (!ds || !ds->isActive() || ds->isReadOnly())
        return;
    appendRow();
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    if (navigationKey(event))
        return;
    data::Dataset* ds = dataset();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cell editor's own store runs first (it is queued); the move queued after it follows the outcome.
        QTimer::singleShot(0, this, &DbGrid::enterMove);
        event->accept();
        return;
    case Qt::Key_F4:
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) && openButtonMenu()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if ((event->modifiers() & Qt::AltModifier) && openButtonMenu()) {
            event->accept();
            return;
        }
        if (plain && m_model && ds && ds->isActive() && currentIndex().row() == m_model->rowCount() - 1
            && state() != EditingState) {
            appendRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (state() != EditingState && ds && ds->isEditing()) {
            cancelRowByKey();
            event->accept();
            return;
        }
        break;
    default:
        // Typing into an empty grid starts its first row.
        if (plain && m_model && m_model->rowCount() == 0 && !event->text().isEmpty() && event->text().at(0).isPrint()
            && ds && ds->isActive() && !ds->isReadOnly()) {
            if (!appendRow() || m_model->rowCount() == 0)
                return;
            // The key belongs in a cell that takes typing: the position column at the left takes none.
            int column = qMax(0, currentIndex().column());
            if (!canEditColumn(column) && firstTypingColumn() >= 0)
                column = firstTypingColumn();
            const QModelIndex cell = m_model->index(0, column);
            m_following = true;
            setCurrentIndex(cell);
            m_following = false;
            edit(cell, AnyKeyPressed, event);
            return;
        }
        if (typedIntoReadOnly(event))
            return;
        break;
    }
    QTableView::keyPressEvent(event);
}

QRect DbGrid::buttonRect(const QModelIndex& index) const
{
    const QRect cell = visualRect(index);
    return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height());
}

QRect DbGrid::cellButtonRect(int row, int column) const
{
    if (!model() || !hasColumnButton(column) || row != currentIndex().row())
        return {};
    return buttonRect(model()->index(row, column));
}

bool DbGrid::openButtonMenu()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !hasColumnButton(index.column()))
        return false;
    m_menuPos = viewport()->mapToGlobal(visualRect(index).bottomLeft());
    clickEditButton();
    return true;
}

void DbGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && hasColumnButton(index.column()) && index.row() == currentIndex().row()
        && buttonRect(index).contains(event->position().toPoint())) {
        setCurrentIndex(index);
        m_menuPos = event->globalPosition().toPoint();
        clickEditButton();
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool DbGrid::clickEditButton()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !hasColumnButton(index.column()))
        return false;
    const QString name = fieldNameOfColumn(index.column());
    return guarded(messagesFor(this), [&] {
        if (m_buttonClick)
            m_buttonClick(index.row(), name);
    });
}

} // namespace frame
