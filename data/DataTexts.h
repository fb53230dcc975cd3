// The texts that the data layer puts in front of the user, gathered in one place.
#pragma once

namespace data::texts {

// %1 dataset name.
inline constexpr char notEditing[] = "%1: Dataset not in edit or insert mode";
// %1 dataset name.
inline constexpr char emptyDataset[] = "%1: Cannot perform this operation on an empty dataset";
// %1 dataset name.
inline constexpr char closedDataset[] = "%1: Cannot perform this operation on a closed dataset";
// %1 dataset name.
inline constexpr char readOnlyDataset[] = "%1: Cannot modify a read-only dataset";
// %1 field name.
inline constexpr char fieldNotFound[] = "Field '%1' not found";
// %1 dataset name, %2 field name.
inline constexpr char datasetFieldNotFound[] = "%1: Field '%2' not found";
// %1 display label.
inline constexpr char fieldRequired[] = "Field '%1' must have a value";
// %1 display label.
inline constexpr char fieldReadOnly[] = "Field '%1' cannot be modified";
// %1 the text as given.
inline constexpr char notInteger[] = "'%1' is not a valid integer value";
// %1 the text as given.
inline constexpr char notFloat[] = "'%1' is not a valid floating point value";
inline constexpr char nullToDouble[] = "Could not convert variant of type (Null) into type (Double)";
// %1 display label, %2 the character that code page 950 lacks.
inline constexpr char unencodable[] = "「%1」含有無法儲存的字元「%2」，請改用其他字元";
// Another user holds a row the statement must change, for longer than the connection waits.
inline constexpr char rowLocked[] = "資料正由其他使用者修改中，請稍後再試";

} // namespace data::texts
