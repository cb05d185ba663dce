/*
 * Reads and writes what is kept between runs, in a QSettings object that the caller opens. The
 * game's settings pass through the settings model, which supplies keys and texts to small
 * callbacks, while the welcome mark, the server and the join details have fixed keys here. Each
 * storing function sets its values, syncs and reports the status; the reading ones cut or check
 * the text, as the file may have been edited by hand.
 */
#include "Settings.h"

#include "GameSettings.h"
#include "PlayerNames.h"
#include "TGubraForm.h"

#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace gubra {

// The generic location carries no application name, so the game's folder is added here and the
// path does not depend on how the application is named.
QString SettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gubra/gubra.ini");
}

QString DataPath(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/gubra/") + name;
}

bool StoreSettings(QSettings& s, const GameSettings& settings) {
    WriteSettings(settings, [&](const std::string& key, const std::string& text) {
        s.setValue(QString::fromStdString(key), QString::fromStdString(text));
    });
    // QSettings may hold changes back for a while. Writing them out now makes the status below
    // tell whether the file took them.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool StoreSaveOnExit(QSettings& s, bool on) {
    // A default GameSettings serves only to carry the flag to the row's own writer, so the text
    // has the same form as in StoreSettings. The other stored keys stay untouched.
    GameSettings only;
    only.saveOnExit = on;
    const Setting* row = FindSetting("options/saveOnExit");
    // The length is passed along because the key is a view, which need not end in a zero.
    s.setValue(QString::fromLatin1(row->key.data(), qsizetype(row->key.size())),
               QString::fromStdString(row->write(only, 0)));
    s.sync();
    return s.status() == QSettings::NoError;
}

namespace {
const QString WelcomeKey = QStringLiteral("options/welcomeShown");
}

bool WelcomeShown(const QSettings& s) {
    // A missing key or any text other than exactly "true" counts as not shown yet.
    return s.value(WelcomeKey).toString() == QLatin1String("true");
}

bool StoreWelcomeShown(QSettings& s) {
    s.setValue(WelcomeKey, QStringLiteral("true"));
    s.sync();
    return s.status() == QSettings::NoError;
}

std::pair<QString, QString> StoredServer(const QSettings& s) {
    // Missing keys give empty texts; overlong ones are cut to 300 and 64 characters.
    return {s.value(QStringLiteral("server/address")).toString().left(300),
            s.value(QStringLiteral("server/pin")).toString().left(64)};
}

bool StoreServer(QSettings& s, const QString& address, const QString& pin) {
    s.setValue(QStringLiteral("server/address"), address);
    s.setValue(QStringLiteral("server/pin"), pin);
    s.sync();
    return s.status() == QSettings::NoError;
}

namespace {

// A name field holds no more than the dialogs let one type.
QString NameField(const QSettings& s, const QString& key) {
    // Runs of blanks shrink to one space before the cut, so they do not use up the length allowed.
    return s.value(key).toString().simplified().left(2 * MaxNameLength);
}

} // namespace

JoinRequest StoredJoin(const QSettings& s) {
    JoinRequest join;
    join.host = s.value(QStringLiteral("join/host")).toString().trimmed().left(300);
    bool ok = false;
    const uint port = s.value(QStringLiteral("join/port")).toString().toUInt(&ok);
    // The range is checked before narrowing: 70000 would otherwise become port 4464. Text that is
    // no number, or 0, leaves the port JoinRequest starts with.
    if (ok && port >= 1 && port <= 65535) join.port = quint16(port);
    join.name = NameField(s, QStringLiteral("join/name"));
    // A pin belongs to its address, so without a host it is not read.
    if (!join.host.isEmpty()) join.pin = s.value(QStringLiteral("join/pin")).toString().left(64);
    return join;
}

bool StoreJoin(QSettings& s, const JoinRequest& join) {
    s.setValue(QStringLiteral("join/host"), join.host);
    s.setValue(QStringLiteral("join/port"), QString::number(join.port));
    s.setValue(QStringLiteral("join/name"), join.name);
    s.setValue(QStringLiteral("join/pin"), join.pin);
    s.sync();
    return s.status() == QSettings::NoError;
}

QString StoredServerName(const QSettings& s) {
    return NameField(s, QStringLiteral("server/name"));
}

bool StoreServerName(QSettings& s, const QString& name) {
    s.setValue(QStringLiteral("server/name"), name);
    s.sync();
    return s.status() == QSettings::NoError;
}

GameSettings ReadStoredSettings(const QSettings& s, GameSettings settings) {
    // Only text is a value: a list ("a, b" in the file) or a group is none.
    ReadSettings(settings, [&](const std::string& key) -> std::optional<std::string> {
        const QVariant v = s.value(QString::fromStdString(key));
        // A missing key gives an invalid variant and fails this test as well. No value then
        // reaches the model, and the setting passed in by the caller stays.
        if (v.typeId() != QMetaType::QString) return std::nullopt;
        return v.toString().toStdString();
    });
    return settings;
}

} // namespace gubra
