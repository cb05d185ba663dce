// Saving and opening games, and keeping the settings: the window's side of
// the "Hra" and "Možnosti" commands that touch files.
#include "GameFile.h"
#include "Settings.h"
#include "TGubraForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace gubra {

namespace {

std::string Quoted(const QString& path) {
    return "„" + QFileInfo(path).fileName().toStdString() + "“";
}

} // namespace

QString TGubraForm::SettingsFile() const {
    return options_.settingsFile.isEmpty() ? SettingsPath() : options_.settingsFile;
}

QString TGubraForm::GamesFolder() const {
    if (!lastFolder_.isEmpty()) return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void TGubraForm::MMUlozitHruClick() {
    if (!flow_.Menu.Enabled(MenuItem::MMUlozitHru) || !flow_.GameRunning()) return;
    const std::optional<QString> path = boxes_.SaveGameName(this, GamesFolder());
    if (!path || path->isEmpty()) return;
    lastFolder_ = QFileInfo(*path).absolutePath();
    std::array<std::string, 5> names{};
    std::array<Colour, 5> colours{};
    for (int p = 1; p <= 4; ++p) {
        names[std::size_t(p)] = PlayerName(p);
        colours[std::size_t(p)] = barvy_->FillColour(p);
    }
    const std::string text = WriteGameFile(flow_, names, colours);
    // Written whole or not at all: an earlier file of that name survives a
    // failed save.
    QSaveFile file(*path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                       file.commit();
    if (!saved)
        boxes_.Show(MessageKind::Information,
                    "Hru se nepodařilo uložit do souboru " + Quoted(*path) + ".\r" +
                        file.errorString().toStdString(),
                    this);
}

void TGubraForm::MMOtevritHruClick() {
    if (!flow_.Menu.Enabled(MenuItem::MMOtevritHru) || flow_.GameRunning()) return;
    const std::optional<QString> path = boxes_.OpenGameName(this, GamesFolder());
    if (!path || path->isEmpty()) return;
    lastFolder_ = QFileInfo(*path).absolutePath();
    OpenGameFile(*path);
}

bool TGubraForm::OpenGameFile(const QString& path) {
    if (flow_.GameRunning()) return false;
    auto refuse = [&](const std::string& why) {
        boxes_.Show(MessageKind::Information,
                    "Hru ze souboru " + Quoted(path) + " nelze otevřít:\r" + why + ".", this);
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists()) return refuse("soubor neexistuje");
    if (!info.isFile()) return refuse("to není soubor");
    if (info.size() > qint64(MaxGameFileBytes)) return refuse("soubor je větší než 1 MB");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString().toStdString());
    const QByteArray bytes = file.read(qint64(MaxGameFileBytes) + 1);
    auto parsed = ParseGameFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    std::optional<FileFault> fault;
    if (const auto* f = std::get_if<FileFault>(&parsed))
        fault = *f;
    else
        fault = CheckGame(std::get<GameFile>(parsed));
    if (fault) {
        if (fault->line > 0)
            return refuse("řádek " + std::to_string(fault->line) + ": " + fault->cz);
        return refuse(fault->cz);
    }
    // The file is sound: its settings, then its moves, shown once at the end.
    const GameFile& game = std::get<GameFile>(parsed);
    for (int p = 1; p <= 4; ++p)
        if (const auto c = game.header.colours[std::size_t(p)]) barvy_->SetColour(p, *c);
    RecolourPieces();
    std::array<std::string, 5> names{};
    for (int p = 1; p <= 4; ++p) {
        const auto& name = game.header.names[std::size_t(p)];
        names[std::size_t(p)] =
            name ? PlayerNameFrom(QString::fromStdString(*name)).toStdString() : PlayerName(p);
    }
    SetPlayerNames(names);
    quiet_ = true;
    ReplayGame(flow_, game);
    quiet_ = false;
    SyncMenu();
    Paint();
    return true;
}

void TGubraForm::MMUlozitNastaveniClick() {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    SettingsStored(StoreSettings(settings, *this));
}

void TGubraForm::SettingsStored(bool ok) {
    if (!ok) boxes_.Show(MessageKind::Information, "Nastavení se nepodařilo uložit.", this);
}

void TGubraForm::MMUkladatNastaveniClick() {
    const bool on = !flow_.Menu.Checked(MenuItem::MMUkladatNastaveni);
    flow_.Menu.Check(MenuItem::MMUkladatNastaveni, on);
    KeepSaveOnExit(on);
}

// The check itself is kept at once: otherwise turning it off would be
// forgotten, and the next run would store again.
void TGubraForm::KeepSaveOnExit(bool on) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    SettingsStored(StoreSaveOnExit(settings, on));
}

void TGubraForm::LoadStoredSettings() {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    ApplyStoredSettings(settings, *this);
}

void TGubraForm::StoreSettingsAtExit() {
    if (flow_.Menu.Checked(MenuItem::MMUkladatNastaveni)) MMUlozitNastaveniClick();
}

} // namespace gubra
