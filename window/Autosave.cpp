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
    QFile::remove(HostingPath());
    QFile::remove(JoinedPath());
    hostWritten_.clear();
    joinWritten_.clear();
    if (QFile::remove(path_) && changed) changed();
}

void Autosave::GameStarted() {
    // A new game: a new file, written whole, and its side files anew.
    journal_.reset();
    hostWritten_.clear();
    joinWritten_.clear();
    const std::optional<KeptHost> host = hosting ? hosting() : std::nullopt;
    const std::optional<KeptJoin> join = !host && joined ? joined() : std::nullopt;
    KeepSide(HostingPath(), host ? FormatKeptHost(*host) : QByteArray(), hostWritten_);
    KeepSide(JoinedPath(), join ? FormatKeptJoin(*join) : QByteArray(), joinWritten_);
    Update();
}

void Autosave::HostingChanged(const std::optional<KeptHost>& now) {
    // Only beside a game that is kept: an ended game has left nothing.
    if (!flow_.GameRunning()) return;
    KeepSide(HostingPath(), now ? FormatKeptHost(*now) : QByteArray(), hostWritten_);
}

void Autosave::KeepSide(const QString& path, const QByteArray& text, QByteArray& written) {
    if (text.isEmpty()) {
        QFile::remove(path);
        written.clear();
        return;
    }
    if (text == written) return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // One not written leaves the game kept, only not its network.
    if (WriteSecretFile(path, text)) written = text;
}

Autosave::Network Autosave::KeptNetwork() const {
    Network kept;
    auto read = [&](const QString& path, auto parse, auto& into) {
        QFile file(path);
        if (!file.exists()) return;
        auto damaged = [&](int line) {
            kept.damagedFile = QFileInfo(path).fileName();
            kept.damagedLine = line;
        };
        // Never a device or a pipe, whose reading might not end.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return damaged(0);
        auto parsed = parse(file.read(MaxKeptNetworkBytes + 1));
        if (const auto* fault = std::get_if<KeptFault>(&parsed)) return damaged(fault->line);
        into = std::get<0>(std::move(parsed));
    };
    read(HostingPath(), ParseKeptHost, kept.host);
    // A game is either hosted or joined; the hosting tells.
    if (!kept.host && kept.damagedFile.isEmpty()) read(JoinedPath(), ParseKeptJoin, kept.join);
    return kept;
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
    // Told after the journal's first update, so that a listener calling Exists looks when the file
    // has had its chance to be written.
    if (begun && changed) changed();
}

} // namespace gubra
