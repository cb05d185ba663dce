// The settings a player keeps between runs, in an INI file in the platform's
// configuration folder, one key for each setting of the settings model.
// Whatever is read is checked first: a value that is missing or does not fit
// leaves the setting as it was.
#pragma once

#include "GameSettings.h"
#include "JoinDialog.h"

#include <QString>

#include <utility>

class QSettings;

namespace gubra {

// The INI file of this user.
QString SettingsPath();
// A file of this user's in the game's data folder (kept games, statistics).
QString DataPath(const QString& name);

// Writes every setting; false when the file could not be written.
bool StoreSettings(QSettings& settings, const GameSettings& values);
// Writes only whether the settings are stored at the end.
bool StoreSaveOnExit(QSettings& settings, bool on);
// Whether the welcome window was shown once; stored at once when it is,
// apart from the settings.
bool WelcomeShown(const QSettings& settings);
bool StoreWelcomeShown(QSettings& settings);
// The server "Hrát na serveru…" was last connected to (its address as
// typed, and the pin of its certificate), apart from the settings.
std::pair<QString, QString> StoredServer(const QSettings& settings);
bool StoreServer(QSettings& settings, const QString& address, const QString& pin);
// What the join dialog was last confirmed with (its address, port, name and
// the pin that goes with the address), kept at the end with the settings.
// The game's code is never kept: it lets anybody into the game.
JoinRequest StoredJoin(const QSettings& settings);
bool StoreJoin(QSettings& settings, const JoinRequest& join);
// The name typed in "Hrát na serveru…", kept at the end with the settings.
QString StoredServerName(const QSettings& settings);
bool StoreServerName(QSettings& settings, const QString& name);
// The stored settings over `values`.
GameSettings ReadStoredSettings(const QSettings& settings, GameSettings values);

} // namespace gubra
