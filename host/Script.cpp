// Parsing of driver scripts: every line is checked up front so that a typo fails before the window opens.
#include "Script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace host {

namespace {

// Turns the bytes of a JSON Lines script into a list of Step records, or into one error text.
// parseScript cuts the text into lines and hands each object to readStep, which picks a branch by
// the kind key it finds, checks the values and fills the Step fields that kind uses. Problems
// travel back as plain texts, an empty one meaning good; parseScript adds the line number and
// stops at the first. parseKey and isFolderRelativePath hold the rules for key names and file
// paths. No state is carried from one line to the next, so a step is judged by itself.
struct NamedKey {
    const char* name;
    int key;
    int modifiers;
};

// The whole set of multi-character names: a combination that is not listed, such as "Ctrl+Q", is
// refused, not taken apart at the plus sign. "Enter" is the main Return key, not the keypad's
// Key_Enter, and "Backtab" carries Shift because Qt reports Shift+Tab that way.
constexpr NamedKey kNamedKeys[] = {
    {"F1", Qt::Key_F1, 0},         {"F2", Qt::Key_F2, 0},         {"F3", Qt::Key_F3, 0},
    {"F4", Qt::Key_F4, 0},         {"F5", Qt::Key_F5, 0},         {"F6", Qt::Key_F6, 0},
    {"F7", Qt::Key_F7, 0},         {"F8", Qt::Key_F8, 0},         {"F9", Qt::Key_F9, 0},
    {"F10", Qt::Key_F10, 0},       {"F11", Qt::Key_F11, 0},       {"F12", Qt::Key_F12, 0},
    {"Enter", Qt::Key_Return, 0},  {"Esc", Qt::Key_Escape, 0},    {"Tab", Qt::Key_Tab, 0},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Left", Qt::Key_Left, 0},     {"Right", Qt::Key_Right, 0},   {"Up", Qt::Key_Up, 0},
    {"Down", Qt::Key_Down, 0},     {"Delete", Qt::Key_Delete, 0}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
    {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
};

// Keys a step object may carry beside its kind, so that a misspelt option is not silently ignored.
bool onlyKeys(const QJsonObject& object, const QStringList& allowed, QString* unknown)
{
    // Stops at the first stray key and names that one; unknown is left untouched when the object
    // is good, so it means something only after false.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed.contains(it.key())) {
            *unknown = it.key();
            return false;
        }
    }
    return true;
}

bool isName(const QJsonValue& value)
{
    return value.isString() && !value.toString().isEmpty();
}

// A whole number from 0.
bool isCount(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() == double(value.toInt());
}

// {"grid":name,"row":number from 0,"field":name} into the step's target, item and field.
bool readCell(const QJsonObject& cell, Step& step)
{
    const QJsonValue row = cell.value(QLatin1String("row"));
    // Everything is checked before the first assignment, so a refused cell leaves the step as it
    // was. A caller may pass the empty object that toObject() makes of a non-object; it fails here
    // for want of a grid name.
    if (!isName(cell.value(QLatin1String("grid"))) || !isName(cell.value(QLatin1String("field"))) || !isCount(row))
        return false;
    step.target = cell.value(QLatin1String("grid")).toString();
    step.item = row.toInt();
    step.field = cell.value(QLatin1String("field")).toString();
    return true;
}

// The checks of an "expect" that read the application rather than one widget: the visible tool tip and the clipboard.
QString readApplicationChecks(const QJsonObject& expect)
{
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        const QString& check = it.key();
        // The position of this key in the object does not matter: the loop reaches it sooner or
        // later, unless another fault is met first.
        if (check == QLatin1String("widget") || check == QLatin1String("cell"))
            return QStringLiteral("\"tooltip\", \"clipboard\" and \"clipboard_link\" are checked without \"widget\" or \"cell\"");
        if (check == QLatin1String("tooltip") || check == QLatin1String("clipboard")) {
            if (!it.value().isString())
                return QStringLiteral("check \"%1\" needs a text").arg(check);
        } else if (check == QLatin1String("clipboard_link")) {
            const QJsonArray parts = it.value().toArray();
            // isArray() is needed beside all_of: toArray() turns a non-array into an empty array,
            // and all_of is true for an empty range. A list written as [] therefore passes, while
            // "a" or ["a",1] does not.
            const bool texts = it.value().isArray()
                && std::all_of(parts.begin(), parts.end(), [](const QJsonValue& part) { return part.isString(); });
            if (!texts)
                return QStringLiteral("check \"clipboard_link\" needs a list of texts: [service,topic,item]");
        } else {
            return QStringLiteral("unknown check \"%1\" in \"expect\"").arg(check);
        }
    }
    return {};
}

// Fills the step from its object; returns the error text, empty when the step is good.
QString readStep(const QJsonObject& o, Step& step)
{
    QString unknown;
    auto expectKeys = [&](const QStringList& allowed) -> QString {
        if (!onlyKeys(o, allowed, &unknown))
            return QStringLiteral("unknown key \"%1\"").arg(unknown);
        return {};
    };

    if (o.contains(QLatin1String("key"))) {
        step.kind = StepKind::Key;
        const auto chord = parseKey(o.value(QLatin1String("key")).toString());
        if (!chord)
            return QStringLiteral("unknown key \"%1\"").arg(o.value(QLatin1String("key")).toString());
        step.chord = *chord;
        return expectKeys({QStringLiteral("key")});
    }
    if (o.contains(QLatin1String("type"))) {
        step.kind = StepKind::Type;
        if (!o.value(QLatin1String("type")).isString())
            return QStringLiteral("\"type\" needs a text");
        step.text = o.value(QLatin1String("type")).toString();
        return expectKeys({QStringLiteral("type")});
    }
    if (o.contains(QLatin1String("focus"))) {
        step.kind = StepKind::Focus;
        if (!isName(o.value(QLatin1String("focus"))))
            return QStringLiteral("\"focus\" needs a widget name");
        step.target = o.value(QLatin1String("focus")).toString();
        return expectKeys({QStringLiteral("focus")});
    }
    if (o.contains(QLatin1String("click"))) {
        step.kind = StepKind::Click;
        if (!isName(o.value(QLatin1String("click"))))
            return QStringLiteral("\"click\" needs a widget name");
        step.target = o.value(QLatin1String("click")).toString();
        if (o.contains(QLatin1String("item"))) {
            const QJsonValue item = o.value(QLatin1String("item"));
            if (!item.isDouble() || item.toDouble() < 0 || item.toDouble() != double(item.toInt()))
                return QStringLiteral("\"item\" needs a whole number from 0");
            step.item = item.toInt();
        }
        return expectKeys({QStringLiteral("click"), QStringLiteral("item")});
    }
    if (o.contains(QLatin1String("dblclick"))) {
        step.kind = StepKind::DoubleClick;
        if (!isName(o.value(QLatin1String("dblclick"))))
            return QStringLiteral("\"dblclick\" needs a widget name");
        step.target = o.value(QLatin1String("dblclick")).toString();
        return expectKeys({QStringLiteral("dblclick")});
    }
    if (o.contains(QLatin1String("menu"))) {
        step.kind = StepKind::Menu;
        if (!isName(o.value(QLatin1String("menu"))))
            return QStringLiteral("\"menu\" needs a menu item name");
        step.target = o.value(QLatin1String("menu")).toString();
        return expectKeys({QStringLiteral("menu")});
    }
    if (o.contains(QLatin1String("hover"))) {
        step.kind = StepKind::Hover;
        const QJsonValue hover = o.value(QLatin1String("hover"));
        if (hover.isObject()) {
            if (!readCell(hover.toObject(), step))
                return QStringLiteral("\"hover\" on a cell needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
            if (o.contains(QLatin1String("at")))
                return QStringLiteral("\"at\" goes with a widget name, not with a grid cell");
        } else if (isName(hover)) {
            step.target = hover.toString();
        } else {
            return QStringLiteral("\"hover\" needs a widget name or {\"grid\":name,\"row\":number from 0,\"field\":name}");
        }
        if (o.contains(QLatin1String("at"))) {
            const QJsonArray at = o.value(QLatin1String("at")).toArray();
            if (at.size() != 2 || !isCount(at.at(0)) || !isCount(at.at(1)))
                return QStringLiteral("\"at\" needs [x,y], whole numbers from 0 in the widget's pixels");
            step.at = QPoint(at.at(0).toInt(), at.at(1).toInt());
        }
        return expectKeys({QStringLiteral("hover"), QStringLiteral("at")});
    }
    if (o.contains(QLatin1String("cell"))) {
        step.kind = StepKind::Cell;
        if (!readCell(o.value(QLatin1String("cell")).toObject(), step))
            return QStringLiteral("\"cell\" needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
        return expectKeys({QStringLiteral("cell")});
    }
    if (o.contains(QLatin1String("message"))) {
        step.kind = StepKind::Message;
        if (!o.value(QLatin1String("message")).isString())
            return QStringLiteral("\"message\" needs a text or \"*\"");
        step.text = o.value(QLatin1String("message")).toString();
        step.answer = o.value(QLatin1String("answer")).toString();
        static const QStringList answers{QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("no"),
                                         QStringLiteral("cancel")};
        if (!answers.contains(step.answer))
            return QStringLiteral("\"answer\" must be one of ok, yes, no, cancel");
        return expectKeys({QStringLiteral("message"), QStringLiteral("answer")});
    }
    if (o.contains(QLatin1String("expect"))) {
        step.kind = StepKind::Expect;
        step.expect = o.value(QLatin1String("expect")).toObject();
        const bool onApplication = step.expect.contains(QLatin1String("tooltip"))
            || step.expect.contains(QLatin1String("clipboard")) || step.expect.contains(QLatin1String("clipboard_link"));
        if (onApplication) {
            if (const QString problem = readApplicationChecks(step.expect); !problem.isEmpty())
                return problem;
            return expectKeys({QStringLiteral("expect")});
        }
        const bool onWidget = isName(step.expect.value(QLatin1String("widget")));
        const bool onCell = step.expect.value(QLatin1String("cell")).isObject();
        if (onWidget == onCell)
            return QStringLiteral("\"expect\" needs either \"widget\" or \"cell\"");
        if (onCell) {
            const QJsonObject cell = step.expect.value(QLatin1String("cell")).toObject();
            if (!isName(cell.value(QLatin1String("grid"))) || !isName(cell.value(QLatin1String("field")))
                || !cell.value(QLatin1String("row")).isDouble())
                return QStringLiteral("\"cell\" needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
        }
        static const QStringList checks{QStringLiteral("text"), QStringLiteral("enabled"), QStringLiteral("visible"),
                                        QStringLiteral("checked"), QStringLiteral("title"), QStringLiteral("property")};
        int count = 0;
        for (auto it = step.expect.begin(); it != step.expect.end(); ++it) {
            if (it.key() == QLatin1String("widget") || it.key() == QLatin1String("cell"))
                continue;
            if (!checks.contains(it.key()))
                return QStringLiteral("unknown check \"%1\" in \"expect\"").arg(it.key());
            if (it.key() == QLatin1String("property")) {
                if (onCell || !it.value().isObject() || it.value().toObject().isEmpty())
                    return QStringLiteral("\"property\" needs a widget and {\"name\":value,…}");
                ++count;
                continue;
            }
            const bool textCheck = it.key() == QLatin1String("text") || it.key() == QLatin1String("title");
            if (textCheck ? !it.value().isString() : !it.value().isBool())
                return QStringLiteral("check \"%1\" needs a %2").arg(it.key(), textCheck ? "text" : "true or false");
            if (onCell && it.key() != QLatin1String("text"))
                return QStringLiteral("a cell can only be checked for \"text\"");
            ++count;
        }
        if (count == 0)
            return QStringLiteral("\"expect\" names nothing to check");
        return expectKeys({QStringLiteral("expect")});
    }
    if (o.contains(QLatin1String("read"))) {
        step.kind = StepKind::Read;
        const QJsonObject read = o.value(QLatin1String("read")).toObject();
        if (!isName(read.value(QLatin1String("widget"))) || !isName(read.value(QLatin1String("property")))
            || read.size() != 2)
            return QStringLiteral("\"read\" needs {\"widget\":name,\"property\":name}");
        step.target = read.value(QLatin1String("widget")).toString();
        step.property = read.value(QLatin1String("property")).toString();
        return expectKeys({QStringLiteral("read")});
    }
    if (o.contains(QLatin1String("dump"))) {
        step.kind = StepKind::Dump;
        if (!isName(o.value(QLatin1String("dump"))))
            return QStringLiteral("\"dump\" needs a dataset name");
        step.target = o.value(QLatin1String("dump")).toString();
        return expectKeys({QStringLiteral("dump")});
    }
    if (o.contains(QLatin1String("wait_ms"))) {
        step.kind = StepKind::Wait;
        const QJsonValue ms = o.value(QLatin1String("wait_ms"));
        if (!ms.isDouble() || ms.toDouble() < 0 || ms.toDouble() > 600000)
            return QStringLiteral("\"wait_ms\" needs a number of milliseconds (at most 600000)");
        step.number = ms.toInt();
        return expectKeys({QStringLiteral("wait_ms")});
    }
    if (o.contains(QLatin1String("close"))) {
        step.kind = StepKind::Close;
        if (o.value(QLatin1String("close")) != QJsonValue(true))
            return QStringLiteral("\"close\" takes true");
        return expectKeys({QStringLiteral("close")});
    }
    if (o.contains(QLatin1String("returned"))) {
        step.kind = StepKind::Returned;
        const QJsonValue value = o.value(QLatin1String("returned"));
        if (!value.isDouble() || value.toDouble() != double(value.toInt()))
            return QStringLiteral("\"returned\" needs a whole number");
        step.number = value.toInt();
        return expectKeys({QStringLiteral("returned")});
    }
    if (o.contains(QLatin1String("write_file"))) {
        step.kind = StepKind::WriteFile;
        const QJsonObject file = o.value(QLatin1String("write_file")).toObject();
        if (!file.value(QLatin1String("path")).isString() || !file.value(QLatin1String("text")).isString())
            return QStringLiteral("\"write_file\" needs {\"path\":path in the host folder,\"text\":text}");
        if (!onlyKeys(file, {QStringLiteral("path"), QStringLiteral("text")}, &unknown))
            return QStringLiteral("unknown key \"%1\" in \"write_file\"").arg(unknown);
        step.target = file.value(QLatin1String("path")).toString();
        step.text = file.value(QLatin1String("text")).toString();
        if (!isFolderRelativePath(step.target))
            return QStringLiteral("\"write_file\" path \"%1\" must stay inside the host folder").arg(step.target);
        return expectKeys({QStringLiteral("write_file")});
    }
    if (o.contains(QLatin1String("screenshot"))) {
        step.kind = StepKind::Screenshot;
        step.target = o.value(QLatin1String("screenshot")).toString();
        if (!step.target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            return QStringLiteral("\"screenshot\" needs the path of a .png file");
        return expectKeys({QStringLiteral("screenshot")});
    }
    return QStringLiteral("unknown step");
}

} // namespace

std::optional<KeyChord> parseKey(const QString& name)
{
    // Names match exactly, case included: "f5" is not found here and then fails the
    // single-character test below. A named key carries no text.
    for (const NamedKey& named : kNamedKeys) {
        if (name == QLatin1String(named.name))
            return KeyChord{named.key, named.modifiers, {}};
    }
    // A single character (one code point, also outside the BMP).
    if (name.isEmpty() || name.size() > 2 || (name.size() == 2 && !name.at(0).isHighSurrogate()))
        return std::nullopt;
    KeyChord chord;
    chord.text = name;
    const QChar c = name.at(0);
    // Qt's codes for printable ASCII equal the character codes, with letters in upper case: "z"
    // gives Key_A + 25, which is Key_Z, and "5" gives 0x35. "a" and "A" share Key_A and differ in
    // text alone, with no Shift set. Any other character keeps key 0 and travels by its text.
    if (name.size() == 1 && c.unicode() >= 0x20 && c.unicode() < 0x7f)
        chord.key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
    return chord;
}

bool isFolderRelativePath(const QString& path)
{
    // A leading slash makes the path absolute, and a trailing one names a folder, not a file.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // Whole parts are compared, so "notes..txt" is fine. "a/../b" is refused although it would
    // resolve inside the folder, because the path is judged by its text and never resolved.
    return !parts.contains(QStringLiteral(".."));
}

std::optional<Script> parseScript(const QByteArray& text, QString* error)
{
    Script script;
    // Splitting the raw bytes cannot cut a character in two, because in UTF-8 the newline byte is
    // never part of a longer sequence. It also means that a step must fit on one line.
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming drops the carriage return of Windows line ends and makes a line of mere spaces
        // count as blank.
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        QString problem;
        if (parseError.error != QJsonParseError::NoError)
            problem = QStringLiteral("not JSON: %1").arg(parseError.errorString());
        else if (!doc.isObject())
            problem = QStringLiteral("a step must be a JSON object");
        Step step;
        step.line = i + 1;
        if (problem.isEmpty()) {
            step.source = doc.object();
            problem = readStep(step.source, step);
        }
        // error is written only on this path and must not be null. The steps read so far are
        // dropped with the script, so a caller never gets part of one.
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
            return std::nullopt;
        }
        script.steps.append(step);
    }
    // A text with no steps gives an empty script, which is a success and differs from nothing; the
    // driver then goes straight to closing down.
    return script;
}

} // namespace host
