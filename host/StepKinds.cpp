// The step kinds of a driver script: the reader of each kind's line, and the one table that names each kind, its
// reader and its handler. A new kind is one row here (with its reader above it), its value in StepKind and its
// handler in ScriptSteps.cpp; the checks at the end of the file fail the build when these disagree.
#include "StepKinds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <optional>

namespace host {

namespace {

QLatin1StringView latin1(std::string_view text)
{
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

// The first key of the object that is not allowed, so that a misspelt option is not silently ignored.
template <typename Allowed>
std::optional<QString> unknownKey(const QJsonObject& object, Allowed allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!allowed(it.key()))
            return it.key();
    }
    return std::nullopt;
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
        if (check == QLatin1String("widget") || check == QLatin1String("cell"))
            return QStringLiteral("\"tooltip\", \"clipboard\" and \"clipboard_link\" are checked without \"widget\" or \"cell\"");
        if (check == QLatin1String("tooltip") || check == QLatin1String("clipboard")) {
            if (!it.value().isString())
                return QStringLiteral("check \"%1\" needs a text").arg(check);
        } else if (check == QLatin1String("clipboard_link")) {
            const QJsonArray parts = it.value().toArray();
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

// The checks of an "expect" on one widget or one grid cell.
QString readWidgetChecks(const QJsonObject& expect)
{
    const bool onWidget = isName(expect.value(QLatin1String("widget")));
    const bool onCell = expect.value(QLatin1String("cell")).isObject();
    if (onWidget == onCell)
        return QStringLiteral("\"expect\" needs either \"widget\" or \"cell\"");
    if (onCell) {
        const QJsonObject cell = expect.value(QLatin1String("cell")).toObject();
        if (!isName(cell.value(QLatin1String("grid"))) || !isName(cell.value(QLatin1String("field")))
            || !cell.value(QLatin1String("row")).isDouble())
            return QStringLiteral("\"cell\" needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
    }
    static const QStringList checks{QStringLiteral("text"), QStringLiteral("enabled"), QStringLiteral("visible"),
                                    QStringLiteral("checked"), QStringLiteral("title"), QStringLiteral("property")};
    int count = 0;
    for (auto it = expect.begin(); it != expect.end(); ++it) {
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
    return {};
}

// The readers, one per kind, in the order of the table.

QString readKey(const QJsonValue& key, const QJsonObject&, Step& step)
{
    const auto chord = parseKey(key.toString());
    if (!chord)
        return QStringLiteral("unknown key \"%1\"").arg(key.toString());
    step.chord = *chord;
    return {};
}

QString readType(const QJsonValue& text, const QJsonObject&, Step& step)
{
    if (!text.isString())
        return QStringLiteral("\"type\" needs a text");
    step.text = text.toString();
    return {};
}

QString readFocus(const QJsonValue& widget, const QJsonObject&, Step& step)
{
    if (!isName(widget))
        return QStringLiteral("\"focus\" needs a widget name");
    step.target = widget.toString();
    return {};
}

QString readClick(const QJsonValue& widget, const QJsonObject& line, Step& step)
{
    if (!isName(widget))
        return QStringLiteral("\"click\" needs a widget name");
    step.target = widget.toString();
    if (line.contains(QLatin1String("item"))) {
        const QJsonValue item = line.value(QLatin1String("item"));
        if (!isCount(item))
            return QStringLiteral("\"item\" needs a whole number from 0");
        step.item = item.toInt();
    }
    return {};
}

QString readDoubleClick(const QJsonValue& widget, const QJsonObject&, Step& step)
{
    if (!isName(widget))
        return QStringLiteral("\"dblclick\" needs a widget name");
    step.target = widget.toString();
    return {};
}

QString readMenu(const QJsonValue& item, const QJsonObject&, Step& step)
{
    if (!isName(item))
        return QStringLiteral("\"menu\" needs a menu item name");
    step.target = item.toString();
    return {};
}

QString readHover(const QJsonValue& hover, const QJsonObject& line, Step& step)
{
    if (hover.isObject()) {
        if (!readCell(hover.toObject(), step))
            return QStringLiteral("\"hover\" on a cell needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
        if (line.contains(QLatin1String("at")))
            return QStringLiteral("\"at\" goes with a widget name, not with a grid cell");
    } else if (isName(hover)) {
        step.target = hover.toString();
    } else {
        return QStringLiteral("\"hover\" needs a widget name or {\"grid\":name,\"row\":number from 0,\"field\":name}");
    }
    if (line.contains(QLatin1String("at"))) {
        const QJsonArray at = line.value(QLatin1String("at")).toArray();
        if (at.size() != 2 || !isCount(at.at(0)) || !isCount(at.at(1)))
            return QStringLiteral("\"at\" needs [x,y], whole numbers from 0 in the widget's pixels");
        step.at = QPoint(at.at(0).toInt(), at.at(1).toInt());
    }
    return {};
}

QString readCellStep(const QJsonValue& cell, const QJsonObject&, Step& step)
{
    if (!readCell(cell.toObject(), step))
        return QStringLiteral("\"cell\" needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
    return {};
}

QString readCellButton(const QJsonValue& cell, const QJsonObject&, Step& step)
{
    if (!readCell(cell.toObject(), step))
        return QStringLiteral("\"cellbutton\" needs {\"grid\":name,\"row\":number from 0,\"field\":name}");
    return {};
}

QString readRead(const QJsonValue& value, const QJsonObject&, Step& step)
{
    const QJsonObject read = value.toObject();
    if (!isName(read.value(QLatin1String("widget"))) || !isName(read.value(QLatin1String("property")))
        || read.size() != 2)
        return QStringLiteral("\"read\" needs {\"widget\":name,\"property\":name}");
    step.target = read.value(QLatin1String("widget")).toString();
    step.property = read.value(QLatin1String("property")).toString();
    return {};
}

QString readMessage(const QJsonValue& text, const QJsonObject& line, Step& step)
{
    if (!text.isString())
        return QStringLiteral("\"message\" needs a text or \"*\"");
    step.text = text.toString();
    step.answer = line.value(QLatin1String("answer")).toString();
    static const QStringList answers{QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("no"),
                                     QStringLiteral("cancel")};
    if (!answers.contains(step.answer))
        return QStringLiteral("\"answer\" must be one of ok, yes, no, cancel");
    return {};
}

QString readExpect(const QJsonValue& checks, const QJsonObject&, Step& step)
{
    step.expect = checks.toObject();
    const bool onApplication = step.expect.contains(QLatin1String("tooltip"))
        || step.expect.contains(QLatin1String("clipboard")) || step.expect.contains(QLatin1String("clipboard_link"));
    return onApplication ? readApplicationChecks(step.expect) : readWidgetChecks(step.expect);
}

QString readDump(const QJsonValue& dataset, const QJsonObject&, Step& step)
{
    if (!isName(dataset))
        return QStringLiteral("\"dump\" needs a dataset name");
    step.target = dataset.toString();
    return {};
}

QString readWait(const QJsonValue& ms, const QJsonObject&, Step& step)
{
    if (!ms.isDouble() || ms.toDouble() < 0 || ms.toDouble() > 600000)
        return QStringLiteral("\"wait_ms\" needs a number of milliseconds (at most 600000)");
    step.number = ms.toInt();
    return {};
}

QString readClose(const QJsonValue& close, const QJsonObject&, Step&)
{
    if (close != QJsonValue(true))
        return QStringLiteral("\"close\" takes true");
    return {};
}

QString readReturned(const QJsonValue& value, const QJsonObject&, Step& step)
{
    if (!value.isDouble() || value.toDouble() != double(value.toInt()))
        return QStringLiteral("\"returned\" needs a whole number");
    step.number = value.toInt();
    return {};
}

QString readWriteFile(const QJsonValue& value, const QJsonObject&, Step& step)
{
    const QJsonObject file = value.toObject();
    if (!file.value(QLatin1String("path")).isString() || !file.value(QLatin1String("text")).isString())
        return QStringLiteral("\"write_file\" needs {\"path\":path in the host folder,\"text\":text}");
    const auto pathOrText = [](const QString& key) {
        return key == QLatin1String("path") || key == QLatin1String("text");
    };
    if (const auto unknown = unknownKey(file, pathOrText))
        return QStringLiteral("unknown key \"%1\" in \"write_file\"").arg(*unknown);
    step.target = file.value(QLatin1String("path")).toString();
    step.text = file.value(QLatin1String("text")).toString();
    if (!isFolderRelativePath(step.target))
        return QStringLiteral("\"write_file\" path \"%1\" must stay inside the host folder").arg(step.target);
    return {};
}

QString readScreenshot(const QJsonValue& path, const QJsonObject&, Step& step)
{
    step.target = path.toString();
    if (!step.target.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QStringLiteral("\"screenshot\" needs the path of a .png file");
    return {};
}

} // namespace

// One row per step kind, in the order of StepKind, which is also the order a line is tried in: a line naming two
// kinds is read as the first and refused for the other's key. The driver's handlers are private; the driver lets
// this table name them.
struct StepKindTable {
    using K = StepKind;
    using D = ScriptDriver;
    static constexpr StepKindEntry entries[] = {
        {.kind = K::Key, .name = "key", .read = readKey, .act = &D::runKey},
        {.kind = K::Type, .name = "type", .read = readType, .act = &D::runType},
        {.kind = K::Focus, .name = "focus", .read = readFocus, .act = &D::runFocus},
        {.kind = K::Click, .name = "click", .options = {"item"}, .read = readClick, .act = &D::runClick},
        {.kind = K::DoubleClick, .name = "dblclick", .read = readDoubleClick, .act = &D::runDoubleClick},
        {.kind = K::Menu, .name = "menu", .read = readMenu, .act = &D::runMenu},
        {.kind = K::Hover, .name = "hover", .options = {"at"}, .read = readHover, .act = &D::runHover},
        {.kind = K::Cell, .name = "cell", .read = readCellStep, .act = &D::runCell},
        {.kind = K::CellButton, .name = "cellbutton", .read = readCellButton, .act = &D::runCellButton},
        {.kind = K::Message, .name = "message", .options = {"answer"}, .read = readMessage, .act = &D::runMessage},
        {.kind = K::Expect, .name = "expect", .read = readExpect, .act = &D::runExpect},
        {.kind = K::Read, .name = "read", .read = readRead, .act = &D::runRead},
        {.kind = K::Dump, .name = "dump", .read = readDump, .act = &D::runDump},
        {.kind = K::Wait, .name = "wait_ms", .read = readWait, .begin = &D::beginWait},
        {.kind = K::Close, .name = "close", .read = readClose, .act = &D::runClose},
        {.kind = K::Returned, .name = "returned", .read = readReturned, .begin = &D::beginReturned},
        {.kind = K::WriteFile, .name = "write_file", .read = readWriteFile, .act = &D::runWriteFile},
        {.kind = K::Screenshot, .name = "screenshot", .read = readScreenshot, .act = &D::runScreenshot},
    };
};

namespace {

constexpr bool inKindOrder()
{
    for (std::size_t i = 0; i < std::size(StepKindTable::entries); ++i) {
        if (StepKindTable::entries[i].kind != StepKind(i))
            return false;
    }
    return true;
}

constexpr bool eachRunsOneWay()
{
    for (const StepKindEntry& entry : StepKindTable::entries) {
        if (entry.name.empty() || !entry.read || (entry.act == nullptr) == (entry.begin == nullptr))
            return false;
    }
    return true;
}

constexpr bool namesDistinct()
{
    for (const StepKindEntry& a : StepKindTable::entries) {
        for (const StepKindEntry& b : StepKindTable::entries) {
            if (&a == &b)
                continue;
            if (a.name == b.name)
                return false;
            for (const char* option : a.options) {
                if (option && option == b.name)
                    return false;
            }
        }
    }
    return true;
}

static_assert(std::size(StepKindTable::entries) == std::size_t(StepKind::Count), "one row for each StepKind");
static_assert(inKindOrder(), "the rows follow the order of StepKind");
#ifndef ORVANE_UBSAN_NULL_CHECKS   // not a constant there (CMakeLists.txt); every regular build checks it
static_assert(eachRunsOneWay(), "each row has a name, a reader and exactly one of act and begin");
#endif
static_assert(namesDistinct(), "no kind's name is another kind's name or option");

} // namespace

const StepKindEntry& stepKindEntry(StepKind kind)
{
    return StepKindTable::entries[std::size_t(kind)];
}

QString readStep(const QJsonObject& line, Step& step)
{
    for (const StepKindEntry& entry : StepKindTable::entries) {
        const QJsonValue value = line.value(latin1(entry.name));
        if (value.isUndefined())
            continue;
        step.kind = entry.kind;
        if (const QString problem = entry.read(value, line, step); !problem.isEmpty())
            return problem;
        const auto ofTheKind = [&entry](const QString& key) {
            const auto isOption = [&key](const char* option) { return option && key == QLatin1StringView(option); };
            return key == latin1(entry.name) || std::any_of(entry.options.begin(), entry.options.end(), isOption);
        };
        if (const auto unknown = unknownKey(line, ofTheKind))
            return QStringLiteral("unknown key \"%1\"").arg(*unknown);
        return {};
    }
    return QStringLiteral("unknown step");
}

} // namespace host
