#include "Autosave.h"

#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gubra {

QString AutosavePath() {
    return DataPath(QStringLiteral("autosave.gubra"));
}

Autosave::Autosave(const TurnFlow& flow, QString path) : flow_(flow), path_(std::move(path)) {}

bool Autosave::Exists() const {
    return QFileInfo(path_).isFile();
}

void Autosave::Release() {
    held_ = false;
    Update();
}

void Autosave::Remove() {
    journal_.reset();
    if (QFile::remove(path_) && changed) changed();
}

void Autosave::GameStarted() {
    // A new game: a new file, written whole.
    journal_.reset();
    Update();
}

void Autosave::MoveMade(int, const MoveRecord&) {
    Update();
}

void Autosave::MovesTakenBack(std::size_t) {
    Update();
}

void Autosave::Resigned(int) {
    Update();
}

void Autosave::GameEnded() {
    Remove();
}

void Autosave::Update() {
    if (held_ || !flow_.GameRunning()) return;
    // A journal begun now makes the file (or makes it anew).
    const bool begun = !journal_;
    if (begun) {
        // A folder that cannot be made leaves the game unsaved, never stopped.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        journal_.emplace(QFile::encodeName(path_).toStdString());
    }
    journal_->Update(flow_, flow_.Settings().names, flow_.Settings().colours);
    if (begun && changed) changed();
}

} // namespace gubra
