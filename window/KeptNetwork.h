// What a network game in progress keeps beside the kept game, so that a
// window started again goes on with it: a host listens again with the same
// code and the same seats' tokens, so that the joined windows take their
// seats back by themselves; a joined player joins his host again with his
// seat's token. Both files hold secrets: they are written readable and
// writable by the user alone, whole or not at all.
#pragma once

#include "HostRequest.h"
#include "JoinDialog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>

namespace gubra {

// A hosted game: where it listened, its remote seats, its code (normalized;
// empty in a file of an older version, which hosts with a new one) and the
// token of each remote seat somebody took.
struct KeptHost {
    HostRequest request;
    std::array<QString, 5> tokens{};
};

// A joined game: whom to join again, and how (a seat, with the token of the
// host's welcome, or watching without one).
struct KeptJoin {
    JoinRequest request;
    QString token;
    // The other servers of its lobby as last told (HOST:PORT each): where
    // the game is looked for when its own server is gone.
    QStringList servers;
};

// Where a side file does not read: its line, 0 for the file as a whole.
struct KeptFault {
    int line = 0;
};

// The most a side file may hold: its longest honest content is a tenth of it.
constexpr qsizetype MaxKeptNetworkBytes = 4096;

// "port N", "listen ADDRESS" (empty: every address), "remote P…", "code
// CODE", then "token P TOKEN" for each seat that has one.
QByteArray FormatKeptHost(const KeptHost& kept);
std::variant<KeptHost, KeptFault> ParseKeptHost(const QByteArray& text);

// "host HOST" (`tls:HOST` too), "port N", "code CODE", "name NAME", then
// "token TOKEN" or "watch", "pin SHA256" where a pin was given, and
// "servers HOST:PORT…" where its lobby named any.
QByteArray FormatKeptJoin(const KeptJoin& kept);
std::variant<KeptJoin, KeptFault> ParseKeptJoin(const QByteArray& text);

// Writes `text` to `path` whole or not at all (a new file renamed over the
// old), the new file readable and writable by the user alone from its
// first byte. False when it could not.
bool WriteSecretFile(const QString& path, const QByteArray& text);

} // namespace gubra
