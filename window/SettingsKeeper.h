// The player's settings in their file: read at the start, stored on
// "Uložit nastavení" and at the end while "Při ukončení ukládat
// nastavení" is checked, which is itself kept at once.
#pragma once

#include "GameSettings.h"
#include "MessageBoxes.h"
#include "TurnFlow.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QSettings;
class QWidget;

namespace gubra {

class SettingsKeeper : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // The settings that are his own, also while a network game shows
        // the host's game.
        std::function<GameSettings()> own;
        // The language the window speaks: this run's, else the chosen one.
        std::function<std::string()> shownLanguage;
        // A standard name of another language becomes this language's.
        std::function<void()> localiseStandardNames;
        // What else the window keeps at the end (the dialogs' fields);
        // false when it could not be written.
        std::function<bool(QSettings&)> atExit;
    };

    // `file`: the settings' file; empty for this user's own.
    SettingsKeeper(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, QString file);
    Hooks hooks;
    const QString& File() const { return file_; }
    void Load();
    // "Uložit nastavení".
    void Store();
    // "Při ukončení ukládat nastavení".
    void ToggleSaveOnExit();
    // Stores at once whether the settings are stored at the end.
    void KeepSaveOnExit(bool on);
    void StoreAtExit();
    // Says so when the settings could not be written.
    void Stored(bool ok);

  private:
    // His own settings as they are stored.
    GameSettings StoredSettings() const;
    QWidget& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    QString file_;
};

} // namespace gubra
