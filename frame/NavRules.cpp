// When a record button may be pressed: the enabling rules of the command bar, without widgets.
#include "frame/NavRules.h"

#include "data/Dataset.h"

namespace frame {

// Reduces a dataset to a snapshot of flags, decides from it whether a record button is enabled,
// and runs the button's action. navEnabled() sees only the snapshot, so take a new one after each
// move or state change. runNavAction() does not repeat the check; callers must ask first.
NavState navState(const data::Dataset* dataset)
{
    NavState state;
    if (!dataset || !dataset->isActive())
        return state;
    state.readOnly = dataset->isReadOnly();
    state.editing = dataset->isEditing();
    state.empty = dataset->isEmpty();
    state.atFirst = dataset->bof();
    state.atLast = dataset->eof();
    return state;
}

bool navEnabled(NavKind kind, const NavState& s)
{
    switch (kind) {
    case NavKind::Insert:
        return !(s.readOnly || s.editing);
    case NavKind::Delete:
    case NavKind::Edit:
        return !(s.readOnly || s.editing || s.empty);
    case NavKind::Post:
    case NavKind::Cancel:
        return s.editing;
    case NavKind::Refresh:
        return !s.editing;
    case NavKind::First:
    case NavKind::Prior:
        // In a filled list being browsed with atFirst true and atLast false, First and Prior are
        // off while Next and Last stay on.
        return !(s.atFirst || s.editing || s.empty);
    case NavKind::Next:
    case NavKind::Last:
        return !(s.atLast || s.editing || s.empty);
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // about an unhandled kind.
    return false;
}

void runNavAction(NavKind kind, data::Dataset& dataset)
{
    switch (kind) {
    case NavKind::First: dataset.first(); return;
    case NavKind::Prior: dataset.prior(); return;
    case NavKind::Next: dataset.next(); return;
    case NavKind::Last: dataset.last(); return;
    case NavKind::Insert: dataset.append(); return;
    case NavKind::Delete: dataset.deleteRecord(); return;
    case NavKind::Edit: dataset.edit(); return;
    case NavKind::Post: dataset.post(); return;
    case NavKind::Cancel: dataset.cancel(); return;
    case NavKind::Refresh: dataset.refresh(); return;
    }
}

} // namespace frame
