// Saving and opening games and continuing the kept one: the window's side
// of the "Hra" commands that touch files.
#include "MenuState.h"
#include "SavedGamesView.h"

#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QStandardPaths>

namespace gubra {

namespace {

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

// The window is the QObject parent and deletes this view with itself. An empty `autosaveFile`
// selects AutosavePath().
SavedGamesView::SavedGamesView(QMainWindow& window, MessageBoxes& boxes, TurnFlow& flow,
                               const QString& autosaveFile)
    : QObject(&window), window_(window), boxes_(boxes), flow_(flow),
      autosave_(std::make_unique<Autosave>(flow, autosaveFile.isEmpty() ? AutosavePath()
                                                                        : autosaveFile)) {}

SavedGamesView::~SavedGamesView() = default;

// The folder of the last file chosen in a dialog wins, for as long as this object lives.
QString SavedGamesView::GamesFolder() const {
    if (!lastFolder_.isEmpty()) return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void SavedGamesView::SaveGame() {
    if (!MenuState::Of(flow_).Enabled(MenuItem::MMUlozitHru) || !flow_.GameRunning()) return;
    const std::optional<QString> path = boxes_.SaveGameName(&window_, GamesFolder());
    // No name or an empty one counts as a cancelled dialog: nothing is written and the folder
    // stays as it was.
    if (!path || path->isEmpty()) return;
    // Remembered before the write, so that after a failed save the next dialog still opens there.
    lastFolder_ = QFileInfo(*path).absolutePath();
    const std::string text = WriteGameFile(flow_, flow_.Settings().names, flow_.Settings().colours);
    // Written whole or not at all: an earlier file of that name survives a
    // failed save.
    QSaveFile file(*path);
    // The chain stops at the first step that fails. A short write counts as a failure too, and
    // without commit() QSaveFile leaves the file of that name untouched.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                       file.commit();
    if (!saved)
        boxes_.Show(MessageKind::Information,
                    tr("Hru se nepodařilo uložit do souboru „%1“.\n%2")
                        .arg(FileName(*path), file.errorString()),
                    &window_);
}

void SavedGamesView::OpenGame() {
    if (!MenuState::Of(flow_).Enabled(MenuItem::MMOtevritHru) || flow_.GameRunning()) return;
    const std::optional<QString> path = boxes_.OpenGameName(&window_, GamesFolder());
    if (!path || path->isEmpty()) return;
    lastFolder_ = QFileInfo(*path).absolutePath();
    // The result is not needed: ReadGameFile has already told the player why a file was refused.
    OpenGameFile(*path);
}

// Returns false without a box while a game runs or is hosted. The file is read before the finished
// network game is left, so a refused file costs the joined player nothing there.
bool SavedGamesView::OpenGameFile(const QString& path) {
    if (flow_.GameRunning() || hooks.hosting()) return false;
    const std::optional<GameFile> game = ReadGameFile(path);
    if (!game) return false;
    // The file is sound: its settings, then its moves, shown once at the end.
    hooks.leaveFinishedNetworkGame();
    hooks.show(*game);
    return true;
}

// Gives a game only when it was parsed and CheckGame found no fault in it; each refusal shows one
// box first.
std::optional<GameFile> SavedGamesView::ReadGameFile(const QString& path) {
    hooks.closeResults();
    // Shows the box and gives the empty result, so each check below can refuse and return in one
    // step.
    auto refuse = [&](const QString& why) {
        boxes_.Show(MessageKind::Information, OpenRefusalText(FileName(path), why), &window_);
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
    // The size was checked before opening, and the file may have grown since. The read stops one
    // byte past the limit, so memory stays bounded.
    const QByteArray bytes = file.read(qint64(MaxGameFileBytes) + 1);
    auto parsed = ParseGameFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // A fault in parsing and one found by CheckGame end in the same box; CheckGame runs only on a
    // game that parsed.
    std::optional<FileFault> fault;
    if (const auto* f = std::get_if<FileFault>(&parsed))
        fault = *f;
    else
        fault = CheckGame(std::get<GameFile>(parsed));
    if (fault) {
        boxes_.Show(MessageKind::Information, OpenRefusalText(FileName(path), *fault), &window_);
        return std::nullopt;
    }
    return std::get<GameFile>(std::move(parsed));
}

// Tries hosting again, then joining again, then opening as a saved game. True means that one of
// these was done.
bool SavedGamesView::ResumeGame() {
    if (flow_.GameRunning() || hooks.hosting() || !autosave_->Exists()) return false;
    if (const std::optional<GameFile> game = ReadGameFile(autosave_->Path())) {
        // Read only once the game itself has proved readable. When hostAgain returns false,
        // control falls through and the game opens as saved, with a note naming the host file.
        Autosave::Network kept = autosave_->KeptNetwork();
        if (kept.host && hooks.hostAgain(*game, *kept.host)) return true;
        if (kept.join) {
            hooks.joinAgain(*game, *kept.join);
            return true;
        }
        // Remote seats that are none of its game's people: damaged as well.
        if (kept.host) kept.damagedFile = FileName(autosave_->Path()) + QStringLiteral(".host");
        hooks.leaveFinishedNetworkGame();
        hooks.show(*game);
        // Its network cannot be gone on with, but every move is there.
        if (!kept.damagedFile.isEmpty())
            hooks.note((kept.damagedLine > 0
                            ? tr("Síťovou hru nelze obnovit: soubor „%1“ je poškozen na řádku %2. "
                                 "Hra je otevřena jako uložená.")
                                  .arg(kept.damagedFile)
                                  .arg(kept.damagedLine)
                            : tr("Síťovou hru nelze obnovit: soubor „%1“ je poškozen. Hra je "
                                 "otevřena jako uložená.")
                                  .arg(kept.damagedFile)));
        return true;
    }
    // Reached only after ReadGameFile has shown its refusal. Unless the player answers OK the kept
    // file stays.
    if (boxes_.Show(MessageKind::Confirmation,
                    tr("Rozehranou hru se nepodařilo otevřít. Smazat ji?"),
                    &window_) == MessageButton::OK)
        autosave_->Remove();
    return false;
}

} // namespace gubra
