// The driver's step kinds as one table: for each kind, the key that names it in a script line, the further keys the
// line may carry, how the line is read into a step and how the driver runs it. The table is in StepKinds.cpp; the
// build checks it against StepKind.
#pragma once

#include "ScriptDriver.h"

#include <array>
#include <string_view>

class QJsonObject;
class QJsonValue;

namespace host {

// Fills the step from its line; `value` is what the line holds under the kind's name. Returns the error text, empty
// when the line is good. Keys of the line that are neither the name nor an option are refused after the reader.
using StepReader = QString (*)(const QJsonValue& value, const QJsonObject& line, Step& step);

struct StepKindEntry {
    StepKind kind;
    std::string_view name;                       // the key that makes a line a step of this kind
    std::array<const char*, 2> options{};        // further keys the line may carry
    StepReader read = nullptr;
    // Exactly one of the two: an action, after which the step settles and is judged; or a beginning that runs the
    // step's own phases (waiting, awaiting a return).
    ScriptDriver::Action act = nullptr;
    ScriptDriver::Beginning begin = nullptr;
};

const StepKindEntry& stepKindEntry(StepKind kind);

// Reads one line of a script: the first kind in the table whose name the line holds takes it. Returns the error
// text, empty when the line is a good step.
QString readStep(const QJsonObject& line, Step& step);

} // namespace host
