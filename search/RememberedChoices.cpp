// The last column, match mode and search text of a search dialog, kept in Search.ini of the host folder.
#include "search/RememberedChoices.h"

#include "data/Errors.h"

#include <QDir>
#include <QSettings>

namespace search {

namespace {

int readInteger(const QSettings& ini, const QString& key, int fallback)
{
    bool ok = false;
    const int value = ini.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString key(const QString& section, const char* name)
{
    return section + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

RememberedChoices RememberedChoices::read(const QString& iniPath, const QString& section)
{
    RememberedChoices choices;
    const QSettings ini(iniPath, QSettings::IniFormat);
    choices.combo = readInteger(ini, key(section, "Combo"), 0);
    choices.radio = readInteger(ini, key(section, "Radio"), 0);
    choices.edit = ini.value(key(section, "Edit")).toString();
    return choices;
}

void RememberedChoices::write(const QString& iniPath, const QString& section) const
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(key(section, "Combo"), QString::number(combo));
    ini.setValue(key(section, "Radio"), QString::number(radio));
    ini.setValue(key(section, "Edit"), edit);
    ini.sync();
    const QString file = QDir::toNativeSeparators(iniPath);
    switch (ini.status()) {
    case QSettings::NoError:
        return;
    case QSettings::FormatError:
        // The status is left over from reading: the damaged file has been written anew all the same, with what
        // could be read of it.
        throw data::FileError(
            QStringLiteral("%1 was damaged (not a valid settings file) and has been written anew").arg(file));
    case QSettings::AccessError:
        break;
    }
    throw data::FileError(QStringLiteral("Cannot write %1").arg(file));
}

QString searchIniPath(const QString& hostFolder)
{
    return QDir(hostFolder).filePath(QLatin1String(kSearchIniName));
}

} // namespace search
