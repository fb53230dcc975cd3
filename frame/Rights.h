// The per-user rights of Power.dat: which commands a window may run.
#pragma once

#include <QString>

namespace data {
class Dataset;
}

namespace frame {

class Messages;

// Column names of the rights file.
inline constexpr const char* kFormNameColumn = "Form_name";
inline constexpr const char* kRightInsert = "S_INSERT";
inline constexpr const char* kRightDelete = "S_DELETE";
inline constexpr const char* kRightEdit = "S_EDIT";
inline constexpr const char* kRightPost = "S_POST";
inline constexpr const char* kRightBrowse = "S_BROWSE";
inline constexpr const char* kRightPrint = "S_PRINT";

// The window's value of a right: the row whose Form_name equals formName exactly, read as an integer; 0 when no
// row matches. A missing column or a value that is not an integer throws the dataset layer's error.
int rightValue(data::Dataset& power, const QString& formName, const QString& column);

// Only the integer 1 grants a right.
inline bool hasRight(data::Dataset& power, const QString& formName, const QString& column)
{
    return rightValue(power, formName, column) == 1;
}

// The command guard: shows "權限不足...!" in the plain box and throws data::Abort unless the right is granted.
void requireRight(data::Dataset& power, const QString& formName, const QString& column, Messages& messages);

} // namespace frame
