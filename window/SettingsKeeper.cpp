#include "SettingsKeeper.h"

#include "Language.h"
#include "Settings.h"

#include <QSettings>
#include <QWidget>

namespace gubra {

SettingsKeeper::SettingsKeeper(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, QString file)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow),
      file_(file.isEmpty() ? SettingsPath() : std::move(file)) {}

void SettingsKeeper::Store() {
    QSettings settings(file_, QSettings::IniFormat);
    Stored(StoreSettings(settings, StoredSettings()));
}

// A language of this run alone (--lang) is not the player's: its standard
// names are stored as those of the language he chose.
GameSettings SettingsKeeper::StoredSettings() const {
    GameSettings own = hooks.own();
    const std::string shown = hooks.shownLanguage();
    if (shown == own.language) return own;
    for (int p = 1; p <= 4; ++p) {
        std::string& name = own.names[std::size_t(p)];
        if (name == StandardNameIn(shown, p).toStdString())
            name = StandardNameIn(own.language, p).toStdString();
    }
    return own;
}

void SettingsKeeper::Stored(bool ok) {
    if (!ok) boxes_.Show(MessageKind::Information, tr("Nastavení se nepodařilo uložit."), &window_);
}

void SettingsKeeper::ToggleSaveOnExit() {
    const bool on = !hooks.own().saveOnExit;
    flow_.SetSaveOnExit(on);
    KeepSaveOnExit(on);
}

// The check itself is kept at once: otherwise turning it off would be
// forgotten, and the next run would store again.
void SettingsKeeper::KeepSaveOnExit(bool on) {
    QSettings settings(file_, QSettings::IniFormat);
    Stored(StoreSaveOnExit(settings, on));
}

void SettingsKeeper::Load() {
    QSettings settings(file_, QSettings::IniFormat);
    flow_.ApplySettings(ReadStoredSettings(settings, flow_.Settings()));
    // The stored names may be the standard ones of the stored language,
    // while this run speaks another (--lang).
    hooks.localiseStandardNames();
}

void SettingsKeeper::StoreAtExit() {
    if (!hooks.own().saveOnExit) return;
    QSettings settings(file_, QSettings::IniFormat);
    bool ok = StoreSettings(settings, StoredSettings());
    if (hooks.atExit) ok = hooks.atExit(settings) && ok;
    Stored(ok);
}

} // namespace gubra
