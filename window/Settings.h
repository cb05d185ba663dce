// The settings a player keeps between runs: board, players, computer seats
// and strength, colours, names and the "Zobrazení" items, in an INI file in
// the platform's configuration folder. Whatever is read is checked first:
// a value that is missing or does not fit leaves the setting as it was.
#pragma once

#include <QString>

class QSettings;

namespace gubra {

class TGubraForm;

// The INI file of this user.
QString SettingsPath();

// Writes every setting; false when the file could not be written.
bool StoreSettings(QSettings& settings, TGubraForm& form);
// Writes only whether the settings are stored at the end.
bool StoreSaveOnExit(QSettings& settings, bool on);
// Applies the stored settings over the current ones.
void ApplyStoredSettings(QSettings& settings, TGubraForm& form);

// A name as the names dialog would take it: capitals, five at most, no
// control characters.
QString PlayerNameFrom(const QString& text);

} // namespace gubra
