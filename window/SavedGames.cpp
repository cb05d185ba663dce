// Saving and opening games, and keeping the settings: the window's side of
// the "Hra" and "Možnosti" commands that touch files.
#include "GameFile.h"
#include "Settings.h"
#include "TGubraForm.h"

#include "Autosave.h"
#include "Language.h"
#include "NetworkGame.h"
#include "ServerDialog.h"
#include "Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace gubra {

namespace {

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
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
    const std::string text = WriteGameFile(flow_, flow_.Settings().names, flow_.Settings().colours);
    // Written whole or not at all: an earlier file of that name survives a
    // failed save.
    QSaveFile file(*path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                       file.commit();
    if (!saved)
        boxes_.Show(MessageKind::Information,
                    tr("Hru se nepodařilo uložit do souboru „%1“.\n%2")
                        .arg(FileName(*path), file.errorString()),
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
    if (flow_.GameRunning() || HostingNow()) return false;
    const std::optional<GameFile> game = ReadGameFile(path);
    if (!game) return false;
    // The file is sound: its settings, then its moves, shown once at the end.
    LeaveFinishedNetworkGame();
    ShowGame(*game);
    return true;
}

std::optional<GameFile> TGubraForm::ReadGameFile(const QString& path) {
    CloseResults();
    auto refuse = [&](const QString& why) {
        boxes_.Show(MessageKind::Information, OpenRefusalText(FileName(path), why), this);
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists()) return refuse(tr("soubor neexistuje"));
    if (!info.isFile()) return refuse(tr("to není soubor"));
    if (info.size() > qint64(MaxGameFileBytes)) {
        FileFault tooLarge;
        tooLarge.reason = FaultReason::FileTooLarge;
        return refuse(FaultText(tooLarge));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString());
    const QByteArray bytes = file.read(qint64(MaxGameFileBytes) + 1);
    auto parsed = ParseGameFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    std::optional<FileFault> fault;
    if (const auto* f = std::get_if<FileFault>(&parsed))
        fault = *f;
    else
        fault = CheckGame(std::get<GameFile>(parsed));
    if (fault) {
        boxes_.Show(MessageKind::Information, OpenRefusalText(FileName(path), *fault), this);
        return std::nullopt;
    }
    return std::get<GameFile>(std::move(parsed));
}

bool TGubraForm::ResumeGame() {
    if (flow_.GameRunning() || HostingNow() || !autosave_->Exists()) return false;
    if (const std::optional<GameFile> game = ReadGameFile(autosave_->Path())) {
        Autosave::Network kept = autosave_->KeptNetwork();
        if (kept.host && HostsAgain(*game, *kept.host)) return true;
        if (kept.join) {
            JoinsAgain(*game, *kept.join);
            return true;
        }
        // Remote seats that are none of its game's people: damaged as well.
        if (kept.host) kept.damagedFile = FileName(autosave_->Path()) + QStringLiteral(".host");
        LeaveFinishedNetworkGame();
        ShowGame(*game);
        // Its network cannot be gone on with, but every move is there.
        if (!kept.damagedFile.isEmpty())
            ShowNote((kept.damagedLine > 0
                          ? tr("Síťovou hru nelze obnovit: soubor „%1“ je poškozen na řádku %2. "
                               "Hra je otevřena jako uložená.")
                                .arg(kept.damagedFile)
                                .arg(kept.damagedLine)
                          : tr("Síťovou hru nelze obnovit: soubor „%1“ je poškozen. Hra je "
                               "otevřena jako uložená.")
                                .arg(kept.damagedFile)));
        return true;
    }
    if (boxes_.Show(MessageKind::Confirmation,
                    tr("Rozehranou hru se nepodařilo otevřít. Smazat ji?"),
                    this) == MessageButton::OK)
        autosave_->Remove();
    return false;
}

void TGubraForm::ShowGame(const GameFile& game, const std::array<bool, 5>& elsewhere) {
    quiet_ = true;
    autosave_->Hold();
    ReplayGame(flow_, game, elsewhere);
    autosave_->Release();
    quiet_ = false;
    SyncMenu();
    Paint();
}

void TGubraForm::MMUlozitNastaveniClick() {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    SettingsStored(StoreSettings(settings, StoredSettings()));
}

// A language of this run alone (--lang) is not the player's: its standard
// names are stored as those of the language he chose.
GameSettings TGubraForm::StoredSettings() const {
    GameSettings own = OwnSettings();
    const std::string shown = ShownLanguage();
    if (shown == own.language) return own;
    for (int p = 1; p <= 4; ++p) {
        std::string& name = own.names[std::size_t(p)];
        if (name == StandardNameIn(shown, p).toStdString())
            name = StandardNameIn(own.language, p).toStdString();
    }
    return own;
}

void TGubraForm::SettingsStored(bool ok) {
    if (!ok) boxes_.Show(MessageKind::Information, tr("Nastavení se nepodařilo uložit."), this);
}

void TGubraForm::MMUkladatNastaveniClick() {
    const bool on = !OwnSettings().saveOnExit;
    flow_.SetSaveOnExit(on);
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
    flow_.ApplySettings(ReadStoredSettings(settings, flow_.Settings()));
    // The stored names may be the standard ones of the stored language,
    // while this run speaks another (--lang).
    LocaliseStandardNames();
}

void TGubraForm::StoreSettingsAtExit() {
    if (!OwnSettings().saveOnExit) return;
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    bool ok = StoreSettings(settings, StoredSettings());
    // The dialogs' fields as this run left them; a dialog not used keeps
    // what was stored.
    if (network_ && !network_->LastRequest().host.isEmpty())
        ok = StoreJoin(settings, network_->LastRequest()) && ok;
    if (serverDialog_)
        ok = StoreServerName(settings, serverDialog_->NameField()->text().trimmed()) && ok;
    SettingsStored(ok);
}

} // namespace gubra
