// When a record button may be pressed: the enabling rules of the command bar, without widgets.
#pragma once

namespace data {
class Dataset;
}

namespace frame {

enum class NavKind { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// What the rules look at. A dataset that is not open counts as read-only, empty and at both ends, not editing.
struct NavState {
    bool readOnly = true;
    bool editing = false;
    bool empty = true;
    bool atFirst = true;
    bool atLast = true;
};

NavState navState(const data::Dataset* dataset);
bool navEnabled(NavKind kind, const NavState& state);

// The dataset action of a record button (insert appends, delete asks nothing, refresh re-reads and keeps the row).
void runNavAction(NavKind kind, data::Dataset& dataset);

} // namespace frame
