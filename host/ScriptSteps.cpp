// The driver's steps: one function per step kind, each acting as a user would or checking what a user sees.
#include "ScriptDriver.h"

#include "Pointer.h"
#include "WidgetLookup.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QWindow>

namespace host {

namespace {

// How long a pointer step waits for its window to come on screen, and a hover for the window system to make its
// window the active one.
constexpr int kShowTimeoutMs = 10000;
constexpr int kActivationTimeoutMs = 2000;
// A hover waits at most this long beyond the toolkit's tool-tip delay for the tool-tip event (none comes when the
// window is not active).
constexpr int kTipEventGraceMs = 2000;
// A tool tip that was up when the pointer left its widget stays this long before it goes (the toolkit's 300 ms),
// so a hover away from it settles after this.
constexpr int kTipHideMs = 400;
// The clipboard format of a dynamic-data-exchange link, as registered by name; also under the toolkit's Windows name.
constexpr const char* kLinkFormats[] = {"Link", "application/x-qt-windows-mime;value=\"Link\""};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A real mouse press moves the focus before the click, so the previous control's exit handling runs first.
void pressFocus(QWidget* widget)
{
    if (widget->focusPolicy() & Qt::ClickFocus)
        widget->setFocus(Qt::MouseFocusReason);
}

// The character the test library types by pressing its key; 0 for one typed as text. Printable ASCII has keys, and of
// the control characters Backspace, Tab, Enter (also for a line feed) and Esc; the library maps no other control
// character to its own key (it stops the program on most of them, and maps a few to unrelated keys).
char keyOf(const QString& character)
{
    if (character.size() != 1)
        return 0;
    const char16_t c = character.at(0).unicode();
    if (c >= 0x20 && c < 0x7f)
        return char(c);
    switch (c) {
    case u'\b':
    case u'\t':
    case u'\r':
    case u'\x1b':
        return char(c);
    case u'\n':
        return '\r';
    default:
        return 0;
    }
}

void sendCharacter(const QString& character)
{
    QWidget* target = keyTarget();
    if (!target)
        return;
    if (const char key = keyOf(character)) {
        QTest::keyClick(target, key);
        return;
    }
    // Key events cannot carry text outside Latin-1 through QTest; an input method commit is what a user's IME sends.
    // It is also how control characters that no key types arrive, as text pasted or composed would.
    QInputMethodEvent event;
    event.setCommitString(character);
    QCoreApplication::sendEvent(target, &event);
}

QWidget* deepestAt(QWidget* widget, QPoint* pos)
{
    const QPoint centre = widget->rect().center();
    QWidget* child = widget->childAt(centre);
    if (!child) {
        *pos = centre;
        return widget;
    }
    *pos = child->mapFrom(widget, centre);
    return child;
}

// The pointer rests on disabled widgets too: only a widget on screen is needed.
QString shown(QWidget* widget, const QString& name)
{
    if (!widget)
        return QStringLiteral("no widget named %1").arg(quoted(name));
    if (!widget->isVisible())
        return QStringLiteral("widget %1 is not visible").arg(quoted(name));
    return {};
}

QString usable(QWidget* widget, const QString& name)
{
    if (const QString why = shown(widget, name); !why.isEmpty())
        return why;
    if (!widget->isEnabled())
        return QStringLiteral("widget %1 is disabled").arg(quoted(name));
    return {};
}

// The column of a grid showing the field: the view's "fieldNames" (set by the grid), else the header captions.
int columnOf(const QTableView* view, const QString& field)
{
    const QAbstractItemModel* model = view->model();
    QStringList names = view->property("fieldNames").toStringList();
    if (names.isEmpty())
        names = model->property("fieldNames").toStringList();
    if (const int index = names.indexOf(field); index >= 0)
        return index;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == field)
            return c;
    }
    return -1;
}

// Finds the cell or says why not.
QString findCell(const QString& grid, int row, const QString& field, QTableView** view, QModelIndex* index)
{
    QWidget* widget = findWidget(grid);
    *view = qobject_cast<QTableView*>(widget);
    if (!widget)
        return QStringLiteral("no widget named %1").arg(quoted(grid));
    if (!*view || !(*view)->model())
        return QStringLiteral("widget %1 is not a grid").arg(quoted(grid));
    const int column = columnOf(*view, field);
    if (column < 0)
        return QStringLiteral("grid %1 has no field %2").arg(quoted(grid), quoted(field));
    const int rows = (*view)->model()->rowCount();
    if (row >= rows)
        return QStringLiteral("grid %1 has %2 rows, no row %3").arg(quoted(grid)).arg(rows).arg(row);
    *index = (*view)->model()->index(row, column);
    return {};
}

// The clipboard's link split at its NULs; null when the clipboard holds no link. *terminated tells whether the last
// part was followed by its NUL as well.
QJsonValue clipboardLink(bool* terminated)
{
    *terminated = true;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return QJsonValue::Null;
    for (const char* format : kLinkFormats) {
        if (!mime->hasFormat(QLatin1String(format)))
            continue;
        QList<QByteArray> pieces = mime->data(QLatin1String(format)).split('\0');
        // Each part is followed by a NUL, so a whole link leaves one empty piece after the last NUL.
        if (pieces.last().isEmpty())
            pieces.removeLast();
        else
            *terminated = false;
        QJsonArray parts;
        for (const QByteArray& piece : pieces)
            parts.append(QString::fromUtf8(piece));
        return parts;
    }
    return QJsonValue::Null;
}

QMessageBox::StandardButton buttonFor(const QString& answer)
{
    if (answer == QLatin1String("yes"))
        return QMessageBox::Yes;
    if (answer == QLatin1String("no"))
        return QMessageBox::No;
    if (answer == QLatin1String("cancel"))
        return QMessageBox::Cancel;
    return QMessageBox::Ok;
}

// Writes text into a file of the host program folder (the settings files that the next window reads). The script
// has refused absolute paths and ".." already; symbolic links are refused here, since the folder holds links into
// the system's Firebird installation and a write through one would land outside the folder.
QString writeHostFile(const QString& path, const QString& text)
{
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QFileInfo target(QDir(folder).filePath(path));
    const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (parent.isEmpty())
        return QStringLiteral("no folder for %1 in the host folder").arg(quoted(path));
    if (parent != folder && !parent.startsWith(folder + QLatin1Char('/')))
        return QStringLiteral("%1 lies outside the host folder").arg(quoted(path));
    if (target.isSymLink())
        return QStringLiteral("%1 is a symbolic link").arg(quoted(path));
    if (target.isDir())
        return QStringLiteral("%1 is a folder").arg(quoted(path));
    // Written aside and renamed over the old file, so that no reader ever sees half of it.
    QSaveFile file(QDir(parent).filePath(target.fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString());
    file.write(text.toUtf8());
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString());
    return {};
}

} // namespace

QString ScriptDriver::runKey(const Step& step)
{
    QWidget* target = keyTarget();
    if (!target)
        return QStringLiteral("no window to send the key to");
    makeActive(target);
    if (step.chord.key == 0) {
        sendCharacter(step.chord.text);
        return {};
    }
    if (!step.chord.text.isEmpty())
        QTest::keyClick(target, char(step.chord.text.at(0).unicode()));
    else
        QTest::keyClick(target, Qt::Key(step.chord.key), Qt::KeyboardModifiers(step.chord.modifiers));
    return {};
}

QString ScriptDriver::runType(const Step& step)
{
    QWidget* target = keyTarget();
    if (!target)
        return QStringLiteral("no window to type into");
    makeActive(target);
    const QString& text = step.text;
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        sendCharacter(text.mid(i, length));
        i += length - 1;
    }
    return {};
}

QString ScriptDriver::runFocus(const Step& step)
{
    QWidget* widget = findWidget(step.target);
    if (const QString why = usable(widget, step.target); !why.isEmpty())
        return why;
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    return {};
}

QString ScriptDriver::runClick(const Step& step)
{
    QWidget* widget = findWidget(step.target);
    if (const QString why = usable(widget, step.target); !why.isEmpty())
        return why;
    if (step.item >= 0) {
        const QList<QRadioButton*> items = widget->findChildren<QRadioButton*>();
        if (step.item >= items.size())
            return QStringLiteral("widget %1 has %2 items, no item %3")
                .arg(quoted(step.target))
                .arg(items.size())
                .arg(step.item);
        QRadioButton* item = items.at(step.item);
        if (!item->isEnabled())
            return QStringLiteral("item %1 of %2 is disabled").arg(step.item).arg(quoted(step.target));
        pressFocus(item);
        item->click();
        return {};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        pressFocus(button);
        button->click();
        return {};
    }
    QPoint pos;
    QWidget* target = deepestAt(widget, &pos);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, pos);
    return {};
}

QString ScriptDriver::runDoubleClick(const Step& step)
{
    QWidget* widget = findWidget(step.target);
    if (const QString why = usable(widget, step.target); !why.isEmpty())
        return why;
    if (!doubleClick(widget, widget->rect().center()))
        return QStringLiteral("widget %1 has no window").arg(quoted(step.target));
    return {};
}

QString ScriptDriver::runMenu(const Step& step)
{
    QAction* action = findAction(step.target);
    if (!action)
        return QStringLiteral("no menu item named %1").arg(quoted(step.target));
    QList<QMenu*> menus;
    for (QObject* owner : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner))
            menus.append(menu);
    }
    // A menu that is open already (a popup run by exec) is answered the way a user does, so exec returns the item.
    for (QMenu* menu : menus) {
        if (!menu->isVisible())
            continue;
        if (!action->isVisible() || !action->isEnabled())
            return QStringLiteral("menu item %1 is %2").arg(quoted(step.target), action->isVisible() ? "disabled" : "hidden");
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        return {};
    }
    // Otherwise as if its menu had been opened first: a menu's aboutToShow may enable or hide its items.
    for (QMenu* menu : menus)
        Q_EMIT menu->aboutToShow();
    for (QMenu* menu : menus)
        Q_EMIT menu->aboutToHide();
    if (!action->isVisible())
        return QStringLiteral("menu item %1 is hidden").arg(quoted(step.target));
    if (!action->isEnabled())
        return QStringLiteral("menu item %1 is disabled").arg(quoted(step.target));
    action->trigger();
    return {};
}

QString ScriptDriver::runCell(const Step& step)
{
    QTableView* view = nullptr;
    QModelIndex index;
    if (const QString why = findCell(step.target, step.item, step.field, &view, &index); !why.isEmpty())
        return why;
    if (const QString why = usable(view, step.target); !why.isEmpty())
        return why;
    view->window()->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(index);
    return {};
}

QString ScriptDriver::runCellButton(const Step& step)
{
    QTableView* view = nullptr;
    QModelIndex index;
    if (const QString why = findCell(step.target, step.item, step.field, &view, &index); !why.isEmpty())
        return why;
    if (const QString why = usable(view, step.target); !why.isEmpty())
        return why;
    // A user sees the button only where the grid draws one (the current row of a column with buttons), and
    // scrolls it into view before clicking it. The grid tells where, in its viewport's pixels.
    view->scrollTo(index);
    QRect button;
    if (!QMetaObject::invokeMethod(view, "cellButtonRect", Qt::DirectConnection, Q_RETURN_ARG(QRect, button),
                                   Q_ARG(int, index.row()), Q_ARG(int, index.column())))
        return QStringLiteral("grid %1 has no cell buttons").arg(quoted(step.target));
    button = button.intersected(view->viewport()->rect());
    if (button.isEmpty())
        return QStringLiteral("grid %1 shows no button in row %2 of %3")
            .arg(quoted(step.target))
            .arg(step.item)
            .arg(quoted(step.field));
    view->window()->activateWindow();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    return {};
}

QString ScriptDriver::runMessage(const Step& step)
{
    QMessageBox* box = openMessageBox();
    if (!box)
        return QStringLiteral("no message box is open");
    m_fields.append({QStringLiteral("message"), box->text()});
    QJsonArray captions;
    for (QAbstractButton* b : box->buttons())
        captions.append(b->text());
    m_fields.append({QStringLiteral("buttons"), captions});
    if (QPushButton* preset = box->defaultButton())
        m_fields.append({QStringLiteral("default"), preset->text()});
    if (step.text != QLatin1String("*") && box->text() != step.text)
        return QStringLiteral("the message box shows another text");
    QAbstractButton* button = box->button(buttonFor(step.answer));
    if (!button)
        return QStringLiteral("the message box has no %1 button").arg(quoted(step.answer));
    button->click();
    return {};
}

QString ScriptDriver::runExpect(const Step& step)
{
    const QJsonObject& e = step.expect;
    if (e.contains(QLatin1String("cell")))
        return expectCell(e);
    if (e.contains(QLatin1String("widget")))
        return expectWidget(e);
    return expectApplication(e);
}

QString ScriptDriver::expectCell(const QJsonObject& expect)
{
    const QJsonObject cell = expect.value(QLatin1String("cell")).toObject();
    const QString grid = cell.value(QLatin1String("grid")).toString();
    QTableView* view = nullptr;
    QModelIndex index;
    if (const QString why = findCell(grid, cell.value(QLatin1String("row")).toInt(),
                                     cell.value(QLatin1String("field")).toString(), &view, &index);
        !why.isEmpty())
        return why;
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (shown != expect.value(QLatin1String("text")).toString()) {
        m_fields.append({QStringLiteral("actual"), shown});
        return QStringLiteral("the cell shows another text");
    }
    return {};
}

QString ScriptDriver::expectWidget(const QJsonObject& expect)
{
    const QString name = expect.value(QLatin1String("widget")).toString();
    QWidget* widget = findWidget(name);
    if (!widget)
        return QStringLiteral("no widget named %1").arg(quoted(name));
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        const QString& check = it.key();
        QJsonValue actual;
        if (check == QLatin1String("property")) {
            // Qt properties of the widget, static or dynamic, compared as JSON values.
            const QJsonObject wanted = it.value().toObject();
            for (auto p = wanted.begin(); p != wanted.end(); ++p) {
                const QJsonValue value = QJsonValue::fromVariant(widget->property(p.key().toUtf8().constData()));
                if (value != p.value()) {
                    m_fields.append({QStringLiteral("actual"), value});
                    return QStringLiteral("widget %1: property %2 differs").arg(quoted(name), quoted(p.key()));
                }
            }
            continue;
        }
        if (check == QLatin1String("text"))
            actual = displayText(widget);
        else if (check == QLatin1String("title"))
            actual = widget->windowTitle();
        else if (check == QLatin1String("enabled"))
            actual = widget->isEnabled();
        else if (check == QLatin1String("visible"))
            actual = widget->isVisible();
        else if (check == QLatin1String("checked")) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (!button)
                return QStringLiteral("widget %1 cannot be checked").arg(quoted(name));
            actual = button->isChecked();
        } else
            continue;
        if (actual != it.value()) {
            m_fields.append({QStringLiteral("actual"), actual});
            return QStringLiteral("widget %1: %2 differs").arg(quoted(name), check);
        }
    }
    return {};
}

QString ScriptDriver::runDump(const Step& step)
{
    QObject* dataset = findObject(step.target);
    if (!dataset)
        return QStringLiteral("no dataset named %1").arg(quoted(step.target));
    QString json;
    if (!QMetaObject::invokeMethod(dataset, "dumpJson", Qt::DirectConnection, Q_RETURN_ARG(QString, json)))
        return QStringLiteral("%1 cannot be dumped").arg(quoted(step.target));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("the dump of %1 is not JSON").arg(quoted(step.target));
    m_fields.append({QStringLiteral("dump"), doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object())});
    return {};
}

QString ScriptDriver::runRead(const Step& step)
{
    QObject* object = findObject(step.target);
    if (!object)
        return QStringLiteral("no object named %1").arg(quoted(step.target));
    const QVariant value = object->property(step.property.toUtf8().constData());
    if (!value.isValid())
        return QStringLiteral("%1 has no property %2").arg(quoted(step.target), quoted(step.property));
    m_fields.append({QStringLiteral("value"), QJsonValue::fromVariant(value)});
    return {};
}

QString ScriptDriver::runClose(const Step&)
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return {};
    }
    QWidget* window = activeWindow();
    if (!window)
        return QStringLiteral("no window is open");
    window->close();
    return {};
}

QString ScriptDriver::runWriteFile(const Step& step)
{
    return writeHostFile(step.target, step.text);
}

QString ScriptDriver::runScreenshot(const Step& step)
{
    // The active modal window if there is one (a message box), else the active window.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = activeWindow();
    if (!window)
        return QStringLiteral("no window is open");
    QPixmap picture = window->grab();
    // A popup menu is a window of its own: drawn where it stands over the window, as the user sees it.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
        const QRect area = QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                               .united(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
        QPixmap both(area.size() * picture.devicePixelRatio());
        both.setDevicePixelRatio(picture.devicePixelRatio());
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(window->mapToGlobal(QPoint(0, 0)) - area.topLeft(), picture);
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - area.topLeft(), popup->grab());
        painter.end();
        picture = both;
    }
    if (!picture.save(step.target, "PNG"))
        return QStringLiteral("cannot write %1").arg(quoted(step.target));
    return {};
}

bool ScriptDriver::pointerCanAct(const Step& step)
{
    if (step.kind != StepKind::Hover && step.kind != StepKind::DoubleClick)
        return true;
    // No such widget, or one not shown: the step itself says so.
    QWidget* widget = findWidget(step.target);
    QWindow* window = widget && widget->isVisible() ? widget->window()->windowHandle() : nullptr;
    if (!window)
        return true;
    // The first steps may run before the window system has put the window on screen.
    if (!window->isExposed())
        return m_waitingSince.hasExpired(kShowTimeoutMs);
    // Tool tips wake only over the active window, and the window system's activation arriving after the move would
    // put a waking tool tip back to sleep: activate first and let the window system catch up.
    if (step.kind != StepKind::Hover || isBlockedByModal(widget) || QGuiApplication::focusWindow() == window)
        return true;
    makeActive(widget);
    return m_waitingSince.hasExpired(kActivationTimeoutMs);
}

QString ScriptDriver::runHover(const Step& step)
{
    QWidget* widget = nullptr;
    QPoint pos;
    if (!step.field.isEmpty()) {
        QTableView* view = nullptr;
        QModelIndex index;
        if (const QString why = findCell(step.target, step.item, step.field, &view, &index); !why.isEmpty())
            return why;
        if (const QString why = shown(view, step.target); !why.isEmpty())
            return why;
        // A user scrolls a cell into view before pointing at it.
        view->scrollTo(index);
        widget = view->viewport();
        const QRect cell = view->visualRect(index).intersected(widget->rect());
        if (cell.isEmpty())
            return QStringLiteral("grid %1 does not show row %2 of %3").arg(quoted(step.target)).arg(step.item).arg(quoted(step.field));
        pos = cell.center();
    } else {
        widget = findWidget(step.target);
        if (const QString why = shown(widget, step.target); !why.isEmpty())
            return why;
        pos = step.at.value_or(widget->rect().center());
        if (!widget->rect().contains(pos))
            return QStringLiteral("[%1,%2] lies outside widget %3 of %4x%5 pixels")
                .arg(pos.x())
                .arg(pos.y())
                .arg(quoted(step.target))
                .arg(widget->width())
                .arg(widget->height());
    }
    // The toolkit shows tool tips only over the active window.
    makeActive(widget);
    m_hovered = widget;
    m_pointerMoved = false;
    m_tipEventSeen = false;
    m_tipWasVisible = QToolTip::isVisible();
    if (!movePointer(widget, pos))
        return QStringLiteral("widget %1 has no window").arg(quoted(step.target));
    // No move arrives when the pointer rests there already or a modal window blocks this one: nothing wakes.
    if (!m_pointerMoved)
        return {};
    const int wakeDelay = widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
    m_until = [this] { return hoverSettled(); };
    m_untilDeadline = QDeadlineTimer(wakeDelay + kTipEventGraceMs);
    return {};
}

bool ScriptDriver::hoverSettled() const
{
    if (!m_tipEventSeen)
        return false;
    // A tip that was up before may be the one the pointer has just left: it goes a moment later.
    if (!m_tipWasVisible || !QToolTip::isVisible())
        return true;
    return m_sinceTipEvent.hasExpired(kTipHideMs);
}

bool ScriptDriver::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        m_pointerMoved = true;
        break;
    case QEvent::ToolTip: {
        // Sent to the widget under the resting pointer, then up its parents until one takes it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_tipEventSeen && widget && m_hovered
            && (widget == m_hovered || widget->isAncestorOf(m_hovered) || m_hovered->isAncestorOf(widget))) {
            m_tipEventSeen = true;
            m_sinceTipEvent.start();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString ScriptDriver::expectApplication(const QJsonObject& expect)
{
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        const QString& check = it.key();
        QJsonValue actual;
        QString difference;
        if (check == QLatin1String("tooltip")) {
            actual = QToolTip::isVisible() ? QToolTip::text() : QString();
            difference = QStringLiteral("the tool tip shows another text");
        } else if (check == QLatin1String("clipboard")) {
            actual = QGuiApplication::clipboard()->text();
            difference = QStringLiteral("the clipboard holds another text");
        } else if (check == QLatin1String("clipboard_link")) {
            bool terminated = true;
            actual = clipboardLink(&terminated);
            if (!terminated) {
                m_fields.append({QStringLiteral("actual"), actual});
                return QStringLiteral("the clipboard's link lacks the NUL after its last part");
            }
            difference = actual.isNull() ? QStringLiteral("the clipboard holds no link")
                                         : QStringLiteral("the clipboard holds another link");
        } else {
            continue;
        }
        if (actual != it.value()) {
            m_fields.append({QStringLiteral("actual"), actual});
            return difference;
        }
    }
    return {};
}

} // namespace host
