#include "Settings.h"

#include "GameFile.h"
#include "TGubraForm.h"

#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace gubra {

namespace {

using MI = MenuItem;

constexpr MI ViewItems[] = {MI::MMMozneTahy, MI::MMPosledniTah, MI::MMAnimace};
const char* const ViewKeys[] = {"view/possibleMoves", "view/lastMove", "view/animation"};
constexpr MI Strengths[] = {MI::MMSilaZacatecnik, MI::MMSilaPokrocily, MI::MMSilaMistr};
const char* const SaveOnExitKey = "options/saveOnExit";

QString Key(const char* group, int player) {
    return QString::fromLatin1(group) + QString::number(player);
}

// Values are read as text and taken only in their exact written form, so a
// file edited by hand cannot smuggle in anything else.
std::optional<bool> ReadBool(const QSettings& s, const QString& key) {
    const QVariant v = s.value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = v.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<int> ReadInt(const QSettings& s, const QString& key, int low, int high) {
    const QVariant v = s.value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    bool ok = false;
    const int n = v.toString().toInt(&ok, 10);
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

// Colours as a saved game writes them.
std::optional<Colour> ReadColour(const QSettings& s, const QString& key) {
    const QVariant v = s.value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return ColourFromHex(v.toString().toStdString());
}

QString ColourText(Colour c) {
    return QString::fromStdString(ColourHex(c));
}

QString Bool(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString SettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gubra/gubra.ini");
}

QString PlayerNameFrom(const QString& text) {
    // Control characters (a line break from a hand-edited file, say) would
    // break the title and a saved game's header line.
    QString name;
    for (QChar c : text)
        if (c.category() != QChar::Other_Control) name += c;
    return name.toUpper().left(5);
}

bool StoreSettings(QSettings& s, TGubraForm& form) {
    const TurnFlow& flow = form.Flow();
    s.setValue(QStringLiteral("game/board"), flow.Menu.Checked(MI::MMDeskaCtverec)
                                                 ? QStringLiteral("square")
                                                 : QStringLiteral("star"));
    s.setValue(QStringLiteral("game/players"), QString::number(flow.Tahy.PlayerCount));
    for (int i = 0; i < 3; ++i)
        if (flow.Menu.Checked(Strengths[i]))
            s.setValue(QStringLiteral("game/strength"), QString::number(i + 1));
    for (int p = 1; p <= 4; ++p) {
        s.setValue(Key("computer/player", p), Bool(flow.IsComputer[std::size_t(p)] != 0));
        s.setValue(Key("colour/player", p), ColourText(form.BarvyForm().FillColour(p)));
        s.setValue(Key("name/player", p), form.BarvyForm().LabelCaption(p));
    }
    for (int i = 0; i < 3; ++i)
        s.setValue(QString::fromLatin1(ViewKeys[i]), Bool(flow.Menu.Checked(ViewItems[i])));
    return StoreSaveOnExit(s, flow.Menu.Checked(MI::MMUkladatNastaveni));
}

bool StoreSaveOnExit(QSettings& s, bool on) {
    s.setValue(QString::fromLatin1(SaveOnExitKey), Bool(on));
    s.sync();
    return s.status() == QSettings::NoError;
}

void ApplyStoredSettings(QSettings& s, TGubraForm& form) {
    TurnFlow& flow = form.Flow();
    // Board and players count together: a pair the game does not play is
    // ignored whole.
    const auto board = s.value(QStringLiteral("game/board")).toString();
    std::optional<bool> square;
    if (board == QLatin1String("square")) square = true;
    if (board == QLatin1String("star")) square = false;
    const auto players = ReadInt(s, QStringLiteral("game/players"), 1, 4);
    const bool squareNow = flow.Menu.Checked(MI::MMDeskaCtverec);
    const bool squareWanted = square.value_or(squareNow);
    const int playersWanted = players.value_or(flow.Tahy.PlayerCount);
    if ((square || players) && IsAllowedSetUp(squareWanted, playersWanted))
        flow.ChooseSettings(squareWanted, playersWanted);
    else if (square && !players)
        flow.MMDeskaClick(*square ? MI::MMDeskaCtverec : MI::MMDeskaHvezda);

    if (const auto strength = ReadInt(s, QStringLiteral("game/strength"), 1, 3))
        flow.MMSilaClick(Strengths[*strength - 1]);
    std::array<std::string, 5> names{};
    bool renamed = false;
    for (int p = 1; p <= 4; ++p) {
        if (const auto computer = ReadBool(s, Key("computer/player", p)))
            flow.SetComputer(p, *computer);
        if (const auto colour = ReadColour(s, Key("colour/player", p)))
            form.BarvyForm().SetColour(p, *colour);
        names[std::size_t(p)] = form.PlayerName(p);
        const QVariant name = s.value(Key("name/player", p));
        if (name.typeId() == QMetaType::QString) {
            names[std::size_t(p)] = PlayerNameFrom(name.toString()).toStdString();
            renamed = true;
        }
    }
    form.RecolourPieces();
    if (renamed) form.SetPlayerNames(names);
    for (int i = 0; i < 3; ++i)
        if (const auto on = ReadBool(s, QString::fromLatin1(ViewKeys[i])))
            flow.Menu.Check(ViewItems[i], *on);
    if (const auto on = ReadBool(s, QString::fromLatin1(SaveOnExitKey)))
        flow.Menu.Check(MI::MMUkladatNastaveni, *on);
}

} // namespace gubra
