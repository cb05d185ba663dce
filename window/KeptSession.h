// The session of a server's account, kept in the settings so that the
// next start logs in without the password (which is never kept): the
// token and the server's address as typed. The token is a secret: the
// settings file holding it is readable and writable by the user alone.
#pragma once

#include <QString>

class QSettings;

namespace gubra {

struct KeptSession {
    QString address, token;
};

KeptSession StoredSession(const QSettings& settings);
// An empty token forgets the session. False when it could not be kept.
bool StoreSession(QSettings& settings, const KeptSession& session);

} // namespace gubra
