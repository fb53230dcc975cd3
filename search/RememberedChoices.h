// The last column, match mode and search text of a search dialog, kept in Search.ini of the host folder.
#pragma once

#include <QString>

namespace search {

inline constexpr const char* kSearchIniName = "Search.ini";
inline constexpr const char* kBillSection = "SAL_BILL";      // the single-record dialog, whatever it searches
inline constexpr const char* kProductSection = "SAL_PROD";   // the multi-record product dialog

struct RememberedChoices {
    int combo = 0;   // index of the chosen column; -1 when none was chosen
    int radio = 0;   // match mode index
    QString edit;    // search text

    // A missing file, section or key, or a value that is no integer, gives the defaults above.
    static RememberedChoices read(const QString& iniPath, const QString& section);
    // Creates the file when it is missing; other sections and keys stay as they were.
    void write(const QString& iniPath, const QString& section) const;
};

QString searchIniPath(const QString& hostFolder);

} // namespace search
