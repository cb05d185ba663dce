#include "KeptSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace gubra {

namespace {

const QString AddressKey = QStringLiteral("server/sessionAt");
const QString TokenKey = QStringLiteral("server/session");

bool OwnerOnly(const QString& path) {
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

KeptSession StoredSession(const QSettings& s) {
    const QVariant address = s.value(AddressKey), token = s.value(TokenKey);
    if (address.typeId() != QMetaType::QString || token.typeId() != QMetaType::QString) return {};
    // A token is URL-safe Base64; anything else in the file is nobody's.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_-]{16,64}$"));
    if (!word.match(token.toString()).hasMatch()) return {};
    return {address.toString(), token.toString()};
}

bool StoreSession(QSettings& s, const KeptSession& session) {
    const QString path = s.fileName();
    // The file is the user's alone before the secret is in it, and stays
    // so however the settings write it anew.
    if (!session.token.isEmpty()) {
        if (!QFile::exists(path)) {
            s.setValue(AddressKey, QString());
            s.sync();
        }
        if (!OwnerOnly(path)) return false;
        s.setValue(AddressKey, session.address);
        s.setValue(TokenKey, session.token);
    } else {
        s.remove(AddressKey);
        s.remove(TokenKey);
    }
    s.sync();
    return s.status() == QSettings::NoError && (session.token.isEmpty() || OwnerOnly(path));
}

} // namespace gubra
