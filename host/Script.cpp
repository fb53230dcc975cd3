// Parsing of driver scripts: every line is checked up front so that a typo fails before the window opens.
#include "Script.h"

#include "StepKinds.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace host {

namespace {

struct NamedKey {
    const char* name;
    int key;
    int modifiers;
};

constexpr NamedKey kNamedKeys[] = {
    {"F1", Qt::Key_F1, 0},         {"F2", Qt::Key_F2, 0},         {"F3", Qt::Key_F3, 0},
    {"F4", Qt::Key_F4, 0},         {"F5", Qt::Key_F5, 0},         {"F6", Qt::Key_F6, 0},
    {"F7", Qt::Key_F7, 0},         {"F8", Qt::Key_F8, 0},         {"F9", Qt::Key_F9, 0},
    {"F10", Qt::Key_F10, 0},       {"F11", Qt::Key_F11, 0},       {"F12", Qt::Key_F12, 0},
    {"Enter", Qt::Key_Return, 0},  {"Esc", Qt::Key_Escape, 0},    {"Tab", Qt::Key_Tab, 0},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Left", Qt::Key_Left, 0},     {"Right", Qt::Key_Right, 0},   {"Up", Qt::Key_Up, 0},
    {"Down", Qt::Key_Down, 0},     {"Delete", Qt::Key_Delete, 0}, {"Insert", Qt::Key_Insert, 0},
    {"Home", Qt::Key_Home, 0},     {"End", Qt::Key_End, 0},       {"PageUp", Qt::Key_PageUp, 0},
    {"PageDown", Qt::Key_PageDown, 0}, {"Backspace", Qt::Key_Backspace, 0}, {"Space", Qt::Key_Space, 0},
    {"Menu", Qt::Key_Menu, 0},
};

// Modifiers written before a key, joined by "+": "Ctrl+Delete", "Shift+F10", "Alt+C", "Ctrl+Shift+Home".
struct NamedModifier {
    const char* name;
    int modifier;
};
constexpr NamedModifier kNamedModifiers[] = {
    {"Ctrl", Qt::ControlModifier}, {"Alt", Qt::AltModifier}, {"Shift", Qt::ShiftModifier}};

} // namespace

std::optional<KeyChord> parseKey(const QString& name)
{
    for (const NamedKey& named : kNamedKeys) {
        if (name == QLatin1String(named.name))
            return KeyChord{named.key, named.modifiers, {}};
    }
    // Modifiers and a named key or a letter or digit: "Ctrl+Delete", "Alt+C". A lone "+" is a character.
    if (const int plus = name.indexOf(QLatin1Char('+')); plus > 0 && plus + 1 < name.size()) {
        int modifiers = 0;
        const QString prefix = name.left(plus);
        for (const NamedModifier& m : kNamedModifiers) {
            if (prefix == QLatin1String(m.name))
                modifiers = m.modifier;
        }
        if (modifiers == 0)
            return std::nullopt;
        auto rest = parseKey(name.mid(plus + 1));
        if (!rest || rest->key == 0)
            return std::nullopt;
        if (!rest->text.isEmpty()) {
            // A letter or digit with a modifier is the key, not the text it types alone.
            const QChar c = rest->text.at(0);
            if (rest->text.size() != 1 || !c.isLetterOrNumber())
                return std::nullopt;
            rest->text.clear();
        }
        rest->modifiers |= modifiers;
        return rest;
    }
    // A single character (one code point, also outside the BMP).
    if (name.isEmpty() || name.size() > 2 || (name.size() == 2 && !name.at(0).isHighSurrogate()))
        return std::nullopt;
    KeyChord chord;
    chord.text = name;
    const QChar c = name.at(0);
    if (name.size() == 1 && c.unicode() >= 0x20 && c.unicode() < 0x7f)
        chord.key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
    return chord;
}

bool isFolderRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

std::optional<Script> parseScript(const QByteArray& text, QString* error)
{
    Script script;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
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
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
            return std::nullopt;
        }
        script.steps.append(step);
    }
    return script;
}

} // namespace host
