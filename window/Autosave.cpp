/*
 * Follows the turn flow's events and keeps the running game on disk through a journal that is
 * created on the first write. An empty journal_ means that the next Update starts the file anew,
 * which is why a new game and a removal both reset it. A hosted game has a small note beside its
 * file, written when the game starts and removed with it.
 */
#include "Autosave.h"

#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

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
    if (QFile::remove(path_) && changed) changed();
}

void Autosave::GameStarted() {
    // A new game: a new file, written whole.
    journal_.reset();
    KeepHosting();
    Update();
}

// Three lines: "port N", "listen ADDRESS" (empty for every address) and
// "remote P…", the seats played over the network.
void Autosave::KeepHosting() {
    // No `hosting` callback counts as not hosted. The note of an earlier game must go then, or
    // this one would be resumed as a hosted game.
    const std::optional<HostRequest> request = hosting ? hosting() : std::nullopt;
    if (!request) {
        QFile::remove(HostingPath());
        return;
    }
    QStringList seats;
    for (int p = 1; p <= 4; ++p)
        if (request->remote[std::size_t(p)]) seats << QString::number(p);
    const QByteArray text = QStringLiteral("port %1\nlisten %2\nremote %3\n")
                                .arg(request->port)
                                .arg(request->listen, seats.join(QLatin1Char(' ')))
                                .toUtf8();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // The text goes to a temporary file that replaces the note only on commit, so a short write
    // never leaves half a note.
    QSaveFile file(HostingPath());
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) file.commit();
}

std::optional<HostRequest> Autosave::KeptHosting() const {
    QFile file(HostingPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList lines =
        QString::fromUtf8(file.read(1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    HostRequest r;
    bool port = false, seats = false;
    for (const QString& line : lines) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        const QString value = line.section(QLatin1Char(' '), 1);
        if (key == QLatin1String("port")) {
            const uint n = value.toUInt(&port);
            // toUInt has already set `port` to whether the text is a number; the range is added to
            // that. 70000 is a number but clears the flag, so the cut-down value stored next is
            // never returned.
            port = port && n >= 1 && n <= 65535;
            r.port = quint16(n);
        } else if (key == QLatin1String("listen")) {
            r.listen = value.trimmed();
        } else if (key == QLatin1String("remote")) {
            for (const QString& seat : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const int p = seat.toInt();
                // One bad seat makes the whole note void, rather than resuming with fewer remote
                // seats.
                if (p < 1 || p > 4) return std::nullopt;
                r.remote[std::size_t(p)] = seats = true;
            }
        }
    }
    if (!port || !seats) return std::nullopt;
    return r;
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
