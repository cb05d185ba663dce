/*
 * Turns enum values, numbers and names from the game into finished sentences. Each function picks
 * a Czech source text, has QCoreApplication look up its translation, and fills the placeholders
 * last, so a translation may reorder them. Nothing is cached: a text follows the translators
 * installed at the moment of the call, and one already on screen must be asked for again after a
 * language change. Larger texts are built from smaller ones, as a refusal is from a fault and a
 * title from the viewing text. Editing a source string or its context cuts it off from its
 * existing translations.
 */
#include "Texts.h"

#include "Strength.h"

#include <QCoreApplication>

namespace gubra {

namespace {

// "1" in Czech ("Na 1. místě"), "1st" in English: one message a place.
QString Ordinal(int place) {
    // The digit comes without a full stop, which the surrounding pattern supplies: place 2 gives
    // "2" here and "2." in OrdinalText.
    switch (place) {
    case 1:
        return QCoreApplication::translate("Ordinal", "1");
    case 2:
        return QCoreApplication::translate("Ordinal", "2");
    case 3:
        return QCoreApplication::translate("Ordinal", "3");
    case 4:
        return QCoreApplication::translate("Ordinal", "4");
    }
    // Other places get bare digits in every language, so 5 gives "5" with no translated ending.
    return QString::number(place);
}

// Takes cells off the board too, since the faults about moves from or to the outside name them.
QString Cell(long long x, long long y) {
    return QString::fromStdString(CellText(x, y));
}

} // namespace

// The name is read as UTF-8 and used only by the messages about a player; the place only by the
// two about places.
QString MessageText(const Message& m) {
    const QString name = QString::fromStdString(m.name);
    switch (m.what) {
    case Say::ConfirmEndGame:
        return QCoreApplication::translate("Texts", "Opravdu ukončit hru?");
    case Say::ConfirmQuit:
        return QCoreApplication::translate("Texts", "Opravdu ukončit Gubru?");
    case Say::ConfirmResign:
        return QCoreApplication::translate("Texts", "%1 vzdává?").arg(name);
    case Say::ComputerResigned:
        return QCoreApplication::translate("Texts", "%1 vzdal.").arg(name);
    case Say::PlaceTaken:
        // This pattern has its own full stop after %1, hence Ordinal and not OrdinalText, which
        // would double it. Both values go in by one arg call, so a "%2" typed into a name is not
        // taken for a placeholder.
        return QCoreApplication::translate("Texts", "Na %1. místě se umístil %2.")
            .arg(Ordinal(m.place), name);
    case Say::PlaceTakenGameOver:
        return QCoreApplication::translate("Texts", "Na %1. místě se umístil %2.\nKonec hry.")
            .arg(Ordinal(m.place), name);
    case Say::About:
        break;
    }
    // Reached by About and by any value without a case. GUBRA_VERSION must be a string literal, as
    // QStringLiteral accepts nothing else.
    return QCoreApplication::translate(
               "Texts",
               "Gubra - Preview\nVerze %1\n\nZávod figurek do protějšího tábora (halma) pro "
               "jednoho až čtyři hráče u jednoho počítače, na čtvercové desce nebo na hvězdě.")
        .arg(QStringLiteral(GUBRA_VERSION));
}

QString OrdinalText(int place) {
    return QCoreApplication::translate("Texts", "%1.").arg(Ordinal(place));
}

QString StatusPlayerText(const QString& name, bool thinking) {
    if (!thinking) return name;
    return QCoreApplication::translate("Texts", "%1 přemýšlí…").arg(name);
}

QString StatusMoveText(int number) {
    return QCoreApplication::translate("Texts", "Tah %1").arg(number);
}

// Keeps the order of the list it is given and does not sort. Without places the result is empty,
// so the heading never stands alone.
QString StatusPlacesText(const std::vector<std::pair<int, QString>>& places) {
    if (places.empty()) return {};
    QStringList list;
    // The pairs 1, EVA and 2, PETR become "1. EVA" and "2. PETR", then "Umístění: 1. EVA, 2.
    // PETR".
    for (const auto& [place, name] : places)
        list << QCoreApplication::translate("Texts", "%1 %2").arg(OrdinalText(place), name);
    return QCoreApplication::translate("Texts", "Umístění: %1")
        .arg(list.join(QStringLiteral(", ")));
}

QString StatusIdleText() {
    return QCoreApplication::translate("Texts",
                                       "Novou hru začnete volbou Hra → Nová hra (Ctrl+N).");
}

QString StatusBoxText(bool over) {
    return over ? QCoreApplication::translate("Texts", "Hra skončila.")
                : QCoreApplication::translate("Texts", "Hra pokračuje po zavření zprávy.");
}

QString TitleText(int player, const QString& name) {
    // The number only tells whether anybody is to move; with 0 the name is ignored.
    if (player == 0) return QCoreApplication::translate("Texts", "Gubra - Preview");
    return QCoreApplication::translate("Texts", "Gubra - Preview – na tahu %1").arg(name);
}

QString ViewingText(int move, int of) {
    // Chained arg calls do no harm here, because digits put in for %1 cannot form a new
    // placeholder.
    return QCoreApplication::translate("Texts", "Tah %1 z %2 — prohlížení").arg(move).arg(of);
}

QString ViewingTitleText(int move, int of) {
    return QCoreApplication::translate("Texts", "Gubra - Preview – %1").arg(ViewingText(move, of));
}

// Gives a clause with no closing full stop, since OpenRefusalText adds it. Which fields of the
// fault matter depends on its reason; the cell texts are made for every fault but used only by
// those about moves.
QString FaultText(const FileFault& f) {
    const QString text = QString::fromStdString(f.text);
    const QString from = Cell(f.move.FromX, f.move.FromY), to = Cell(f.move.ToX, f.move.ToY);
    switch (f.reason) {
    case FaultReason::KeyTwice:
        return QCoreApplication::translate("Texts", "klíč „%1“ je uveden dvakrát").arg(text);
    case FaultReason::BadSeat:
        return QCoreApplication::translate("Texts", "hráč musí být číslo 1 až 4");
    case FaultReason::BadBoard:
        return QCoreApplication::translate("Texts", "deska musí být square nebo star");
    case FaultReason::BadPlayers:
        return QCoreApplication::translate("Texts", "počet hráčů musí být 1 až 4");
    case FaultReason::BadStrength:
        // The limits are asked for, so this text follows a change of the strength range. Where a
        // limit is written into the sentence, as in "1 až 4" or "200 znaků", the text and its
        // translations must be changed by hand.
        return QCoreApplication::translate("Texts", "síla počítače musí být %1 až %2")
            .arg(LowestStrength())
            .arg(HighestStrength());
    case FaultReason::NameMissing:
        return QCoreApplication::translate("Texts", "chybí jméno");
    case FaultReason::BadColour:
        return QCoreApplication::translate("Texts", "barva musí mít tvar RRGGBB");
    case FaultReason::UnknownKey:
        return QCoreApplication::translate("Texts", "neznámý klíč „%1“").arg(text);
    case FaultReason::NotUtf8:
        return QCoreApplication::translate("Texts", "text není v kódování UTF-8");
    case FaultReason::LineTooLong:
        return QCoreApplication::translate("Texts", "řádek je delší než 200 znaků");
    case FaultReason::MoveFields:
        return QCoreApplication::translate("Texts", "tah má čtyři čísla: odkud x y, kam x y");
    case FaultReason::FileTooLarge:
        return QCoreApplication::translate("Texts", "soubor je větší než 1 MB");
    case FaultReason::SettingsAfterMoves:
        return QCoreApplication::translate("Texts", "nastavení hry patří před tahy");
    case FaultReason::NotANumber:
        return QCoreApplication::translate("Texts", "'%1' není celé číslo").arg(text);
    case FaultReason::TooLarge:
        return QCoreApplication::translate("Texts", "'%1' je příliš velké").arg(text);
    case FaultReason::TooSmall:
        return QCoreApplication::translate("Texts", "'%1' je příliš malé").arg(text);
    case FaultReason::SetUpNotPlayed:
        // Board and number each change the Czech wording, so there are four whole sentences and
        // none is pieced together. "hráč" fits 1 and "hráči" fits 2 to 4: a square with 3 gives
        // "čtverec nehraje 3 hráči".
        if (f.square)
            return (f.players == 1
                        ? QCoreApplication::translate("Texts", "čtverec nehraje %1 hráč")
                        : QCoreApplication::translate("Texts", "čtverec nehraje %1 hráči"))
                .arg(f.players);
        return (f.players == 1 ? QCoreApplication::translate("Texts", "hvězdu nehraje %1 hráč")
                               : QCoreApplication::translate("Texts", "hvězdu nehraje %1 hráči"))
            .arg(f.players);
    case FaultReason::SeatNotPlaying:
        // Seat first, then the number of players: seat 3 in a game of 2 gives "hráč 3 ve hře 2
        // hráčů nehraje".
        return QCoreApplication::translate("Texts", "hráč %1 ve hře %2 hráčů nehraje")
            .arg(f.seat)
            .arg(f.players);
    case FaultReason::BoardLineMissing:
        return QCoreApplication::translate("Texts", "chybí řádek „board“ s deskou");
    case FaultReason::PlayersLineMissing:
        return QCoreApplication::translate("Texts", "chybí řádek „players“ s počtem hráčů");
    case FaultReason::GameOver:
        return QCoreApplication::translate("Texts", "hra už skončila");
    case FaultReason::FromOutside:
        return QCoreApplication::translate("Texts", "pole %1 leží mimo desku").arg(from);
    case FaultReason::ToOutside:
        return QCoreApplication::translate("Texts", "pole %1 leží mimo desku").arg(to);
    case FaultReason::NoPiece:
        return QCoreApplication::translate("Texts", "na poli %1 nestojí figurka hráče %2")
            .arg(from)
            .arg(f.seat);
    case FaultReason::IllegalMove:
        return QCoreApplication::translate("Texts", "tah %1 → %2 hráč %3 táhnout nesmí")
            .arg(from, to)
            .arg(f.seat);
    }
    // A reason without a case gives an empty text, and the refusal would then end in a bare full
    // stop.
    return {};
}

QString OpenRefusalText(const QString& fileName, const FileFault& fault) {
    // A line of 0 or less means the fault belongs to no single line. FaultText returns a QString,
    // so this picks the other overload and does not call itself.
    if (fault.line <= 0) return OpenRefusalText(fileName, FaultText(fault));
    // One pass over the placeholders: a file name may hold "%2" itself.
    return QCoreApplication::translate("Texts", "Hru ze souboru „%1“ nelze otevřít:\nřádek %2: %3.")
        .arg(fileName, QString::number(fault.line), FaultText(fault));
}

// The reason must come without a closing full stop, as the pattern adds one.
QString OpenRefusalText(const QString& fileName, const QString& why) {
    return QCoreApplication::translate("Texts", "Hru ze souboru „%1“ nelze otevřít:\n%2.")
        .arg(fileName, why);
}

QString BoxCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Confirmation:
        return QCoreApplication::translate("Texts", "Potvrzení");
    case MessageKind::Information:
        return QCoreApplication::translate("Texts", "Informace");
    case MessageKind::Plain:
        break;
    }
    // Plain boxes, and any kind without a case, carry the program's name.
    return QCoreApplication::translate("Texts", "Gubra - Preview");
}

} // namespace gubra
