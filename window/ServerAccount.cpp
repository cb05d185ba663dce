/*
 * Lets a player register, log in and out, look up anybody's ratings and past games, and see the
 * best players of a variant. The buttons send requests through the NetClient, and its signals
 * bring the answers that fill the labels and lists. Entering has to be called for a server before
 * its login is answered, since a new session token is kept and reported under the address given
 * there. What is shown is also held in members, from which Retranslate builds the texts again
 * after a change of state or language.
 */
#include "ServerAccount.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace gubra {

namespace {

// Each QT_TRANSLATE_NOOP below names this same context; a text marked under another one would not
// be found and would appear untranslated.
QString Tr(const char* source) {
    return QCoreApplication::translate("ServerDialog", source);
}

// The values are the column numbers and the last of each enum is the count. The header labels in
// Retranslate and the cells in ShowGames and ShowTop follow this order.
enum GameColumn { GameId, GameVariant, GameKind, GameEnded, GameSeats, GameColumns };
enum TopColumn { TopPlace, TopName, TopRating, TopGames, TopColumns };

// As many games as a player is shown; the server sends at most 50.
constexpr int GamesShown = 20;

// The dialog keeps the size its tables and chat want: this page fits in
// it, scrolling where the dialog is small.
class Page : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

ServerAccount::ServerAccount(QWidget* parent, net::NetClient& lobby)
    : QObject(parent), lobby_(lobby), accountPage_(new Page(parent)),
      topPage_(new QWidget(parent)) {
    // Both parts must exist before Retranslate or UpdateButtons runs, as these touch widgets of
    // both.
    BuildAccount();
    BuildTop();
    using C = net::NetClient;
    // The token becomes both the session in use and the one kept for this address, so that
    // entering the same server again can use it. The password is wiped from its field as soon as
    // it has served.
    connect(&lobby_, &C::accountIn, this, [this](const QString& name, const QString& token) {
        // Only a lobby logs in: it is entered, whatever the dialog heard yet.
        inLobby_ = true;
        account_ = name;
        session_ = token;
        keptAt_ = enteringAt_;
        kept_ = token;
        password_->clear();
        emit sessionChanged(enteringAt_, token);
        // Takes away the line that said the login was under way.
        Say(nullptr);
        // His own ratings and games, until he asks for another's.
        if (player_->text().trimmed().isEmpty() ||
            player_->text().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            // Puts the name as the signal brought it in place of what was typed, so "player1" may
            // become "Player1".
            player_->setText(name);
            AskPlayer(name);
        }
        Retranslate();
    });
    // The kept token goes as well, or the next Entering at this address would hand over a session
    // that has ended. The empty token in the signal reports that none is left.
    connect(&lobby_, &C::loggedOut, this, [this] {
        account_.clear();
        session_.clear();
        kept_.clear();
        emit sessionChanged(enteringAt_, {});
        Say(QT_TRANSLATE_NOOP("ServerDialog", "Odhlášeno; všechna přihlášení k účtu skončila."));
        Retranslate();
    });
    // Only the reason "session" discards the kept token. After another refusal, such as "store",
    // it is still there for the next time the server is entered.
    connect(&lobby_, &C::sessionRefused, this, [this](const QString& reason) {
        if (reason == QLatin1String("session")) {
            kept_.clear();
            emit sessionChanged(enteringAt_, {});
        }
        Refused(reason);
    });
    // gamesAfter_ is emptied as it is used, so one request leads to one list of games, even if a
    // further profile arrives.
    connect(&lobby_, &C::profileShown, this,
            [this](const QString& name, const std::vector<net::host::RatingLine>& ratings) {
                ShowProfile(name, ratings);
                // The server answers one question of the archive at a time:
                // the games are asked for once the profile is in.
                if (!gamesAfter_.isEmpty())
                    lobby_.AskGames(std::exchange(gamesAfter_, {}), GamesShown);
            });
    connect(&lobby_, &C::gamesListed, this, &ServerAccount::ShowGames);
    connect(&lobby_, &C::topListed, this, &ServerAccount::ShowTop);
    // canOpen_ is asked again here, because it may have changed between the request and the
    // answer.
    connect(&lobby_, &C::archivedGame, this, [this](qint64 id, const GameFile& game) {
        if (!canOpen_) return;
        Say(QT_TRANSLATE_NOOP("ServerDialog",
                              "Hra %1 je otevřena v okně hry; tahy projdete v seznamu tahů."),
            QString::number(id));
        emit openArchived(game);
    });
    Retranslate();
}

void ServerAccount::BuildAccount() {
    // The constructor made accountPage_ as a Page, which is a QScrollArea, so the cast holds.
    auto* scroll = static_cast<QScrollArea*>(accountPage_);
    auto* page = new QWidget(scroll);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    nameLabel_ = new QLabel(page);
    passwordLabel_ = new QLabel(page);
    state_ = new QLabel(page);
    said_ = new QLabel(page);
    playerLabel_ = new QLabel(page);
    profile_ = new QLabel(page);
    gamesLabel_ = new QLabel(page);
    name_ = new QLineEdit(page);
    password_ = new QLineEdit(page);
    player_ = new QLineEdit(page);
    logIn_ = new QPushButton(page);
    register_ = new QPushButton(page);
    logOut_ = new QPushButton(page);
    show_ = new QPushButton(page);
    open_ = new QPushButton(page);
    games_ = new QTreeWidget(page);
    name_->setObjectName(QStringLiteral("ServerAccountName"));
    password_->setObjectName(QStringLiteral("ServerPassword"));
    player_->setObjectName(QStringLiteral("ServerPlayer"));
    state_->setObjectName(QStringLiteral("ServerAccountState"));
    said_->setObjectName(QStringLiteral("ServerAccountSaid"));
    profile_->setObjectName(QStringLiteral("ServerProfile"));
    logIn_->setObjectName(QStringLiteral("ServerLogIn"));
    register_->setObjectName(QStringLiteral("ServerRegister"));
    logOut_->setObjectName(QStringLiteral("ServerLogOut"));
    show_->setObjectName(QStringLiteral("ServerShowPlayer"));
    open_->setObjectName(QStringLiteral("ServerOpenGame"));
    games_->setObjectName(QStringLiteral("ServerGames"));
    // The label's shortcut letter, marked with & in Retranslate, moves the focus to its buddy.
    nameLabel_->setBuddy(name_);
    passwordLabel_->setBuddy(password_);
    playerLabel_->setBuddy(player_);
    gamesLabel_->setBuddy(games_);
    // The same upper limits as in Fault, though the password's is counted differently there.
    name_->setMaxLength(16);
    player_->setMaxLength(16);
    password_->setMaxLength(128);
    password_->setEchoMode(QLineEdit::Password);
    // Names and what the server says are shown as they came, never as markup.
    for (QLabel* l : {state_, said_, profile_}) {
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
    }
    games_->setColumnCount(GameColumns);
    games_->setRootIsDecorated(false);
    games_->setSelectionMode(QAbstractItemView::SingleSelection);
    games_->setAllColumnsShowFocus(true);
    games_->header()->setStretchLastSection(true);
    // In a dialog an auto-default button would be pressed by Enter. Enter in the password and
    // player fields has its own handlers below, and one key press must not do two things.
    for (QPushButton* b : {logIn_, register_, logOut_, show_, open_}) b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* form = new QFormLayout;
    form->addRow(nameLabel_, name_);
    form->addRow(passwordLabel_, password_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {logIn_, register_, logOut_}) buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(state_);
    layout->addWidget(said_);
    auto* who = new QHBoxLayout;
    who->addWidget(playerLabel_);
    who->addWidget(player_, 1);
    who->addWidget(show_);
    layout->addLayout(who);
    layout->addWidget(profile_);
    layout->addWidget(gamesLabel_);
    layout->addWidget(games_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(open_);
    layout->addLayout(bottom);
    // The leaderboard below, on the same page: the dialog's tabs stay as
    // few as its width allows.
    topPage_->setParent(page);
    layout->addWidget(topPage_, 1);
    // Qt wants the page's layout in place before the page is given to the scroll area, which owns
    // it from then on.
    scroll->setWidget(page);

    // What the server would refuse for its form is refused here first, with the same words, and
    // nothing is sent. The name goes out trimmed, just as Fault checked it; the password goes out
    // as typed.
    const auto send = [this](bool registering) {
        if (const char* fault = Fault()) return Say(fault);
        Say(QT_TRANSLATE_NOOP("ServerDialog", "Přihlašuji…"));
        if (registering)
            lobby_.Register(name_->text().trimmed(), password_->text());
        else
            lobby_.LogIn(name_->text().trimmed(), password_->text());
    };
    connect(logIn_, &QPushButton::clicked, this, [send] { send(false); });
    connect(register_, &QPushButton::clicked, this, [send] { send(true); });
    connect(password_, &QLineEdit::returnPressed, this, [send] { send(false); });
    connect(logOut_, &QPushButton::clicked, this, [this] { lobby_.LogOut(); });
    connect(show_, &QPushButton::clicked, this, [this] { AskPlayer(player_->text().trimmed()); });
    connect(player_, &QLineEdit::returnPressed, this,
            [this] { AskPlayer(player_->text().trimmed()); });
    connect(games_, &QTreeWidget::itemSelectionChanged, this, &ServerAccount::UpdateButtons);
    // Goes through the button, since click() does nothing on a disabled one: a double click so
    // obeys the same conditions as the button.
    connect(games_, &QTreeWidget::itemDoubleClicked, this, [this] { open_->click(); });
    // The number comes from the item's data, where ShowGames put it, and not from the text in the
    // column. The answer arrives later as archivedGame.
    connect(open_, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> chosen = games_->selectedItems();
        if (chosen.isEmpty() || !canOpen_) return;
        lobby_.AskGame(chosen.first()->data(GameId, Qt::UserRole).toLongLong());
    });
    // Which buttons are enabled depends on whether these fields are empty.
    for (QLineEdit* e : {name_, password_, player_})
        connect(e, &QLineEdit::textChanged, this, &ServerAccount::UpdateButtons);
}

void ServerAccount::BuildTop() {
    QWidget* page = topPage_;
    variantLabel_ = new QLabel(page);
    topLabel_ = new QLabel(page);
    variant_ = new QComboBox(page);
    showTop_ = new QPushButton(page);
    top_ = new QTreeWidget(page);
    variant_->setObjectName(QStringLiteral("ServerTopVariant"));
    showTop_->setObjectName(QStringLiteral("ServerShowTop"));
    top_->setObjectName(QStringLiteral("ServerTop"));
    variantLabel_->setBuddy(variant_);
    // The visible texts are left empty for Retranslate to fill. The item data keeps the server's
    // own word, which AskTop sends and ShowTop looks up.
    for (const char* v : {"square/2", "square/4", "star/3"})
        variant_->addItem(QString(), QString::fromLatin1(v));
    top_->setColumnCount(TopColumns);
    top_->setRootIsDecorated(false);
    top_->header()->setStretchLastSection(true);
    showTop_->setAutoDefault(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topLabel_);
    auto* row = new QHBoxLayout;
    row->addWidget(variantLabel_);
    row->addWidget(variant_, 1);
    row->addWidget(showTop_);
    layout->addLayout(row);
    layout->addWidget(top_, 1);
    connect(showTop_, &QPushButton::clicked, this, &ServerAccount::AskTop);
    // `activated` comes only from the user's choice. With currentIndexChanged, ShowTop's setting
    // of the box could send another request for an answer just received.
    connect(variant_, &QComboBox::activated, this, &ServerAccount::AskTop);
}

// Sends nothing: the token is used by the next Entering, and only if the address is the same.
void ServerAccount::SetKept(const QString& address, const QString& token) {
    keptAt_ = address;
    kept_ = token;
}

// Starts afresh for a server: whatever the former one showed is dropped, and the state is that of
// a guest until accountIn arrives.
void ServerAccount::Entering(const QString& address) {
    enteringAt_ = address;
    account_.clear();
    session_.clear();
    // A session belongs to the server that gave it.
    lobby_.UseSession(address == keptAt_ ? kept_ : QString());
    games_->clear();
    // The stored copies are cleared with the widgets, because the Retranslate below would
    // otherwise fill these in again from the former server's data.
    shownGames_.clear();
    top_->clear();
    profile_->clear();
    ratings_.clear();
    shownPlayer_.clear();
    gamesAfter_.clear();
    Say(nullptr);
    Retranslate();
}

void ServerAccount::SetInLobby(bool in) {
    // A login may have set inLobby_ before the dialog reports the lobby. Then nothing has changed,
    // and the account just logged in must stay.
    if (in == inLobby_) return UpdateButtons();
    inLobby_ = in;
    // Gone from the lobby, the connection is logged in to nothing; entered
    // again, the kept session logs it in anew.
    if (!in) {
        account_.clear();
        session_.clear();
    }
    Retranslate();
}

void ServerAccount::SetCanOpen(bool can) {
    canOpen_ = can;
    UpdateButtons();
}

// Gives the untranslated text of the first fault, or null when name and password may be sent. The
// name is checked before the password.
const char* ServerAccount::Fault() const {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-]{3,16}$"));
    if (!name.match(name_->text().trimmed()).hasMatch())
        return RefusalSource(QStringLiteral("accountname"));
    // Not trimmed: a space anywhere in the password is a fault, not something to drop silently.
    const QString password = password_->text();
    // The length is counted in UTF-8 bytes, not in characters. Four letters of two bytes each make
    // 8 and pass, while 100 of them fit the field but make 200 and are refused.
    const qsizetype bytes = password.toUtf8().size();
    bool plain = true;
    for (const QChar c : password) plain = plain && c.isPrint() && !c.isSpace();
    if (bytes < 8 || bytes > 128 || !plain) return RefusalSource(QStringLiteral("password"));
    return nullptr;
}

// Shows a line, or clears it when `source` is null. The pointer is kept and translated again by
// Retranslate, so it must be a string that lives on, such as a literal. An `arg` takes the place
// of %1.
void ServerAccount::Say(const char* source, const QString& arg) {
    saidSource_ = source;
    saidArg_ = arg;
    said_->setText(!source ? QString() : arg.isEmpty() ? Tr(source) : Tr(source).arg(arg));
}

// Asks for the profile alone and leaves the name in gamesAfter_; the games follow once
// profileShown arrives. Outside the lobby or without a name nothing is asked.
void ServerAccount::AskPlayer(const QString& name) {
    if (!inLobby_ || name.isEmpty()) return;
    lobby_.AskProfile(name);
    gamesAfter_ = name;
}

void ServerAccount::AskTop() {
    if (!inLobby_) return;
    // The box's data, not its translated text, is what the server gets; ShowTop receives the
    // answer.
    lobby_.AskTop(variant_->currentData().toString());
}

// Keeps what stands before the slash and adds a question mark when the number after it is above
// 110: "1500/80" becomes "1500", "1500/200" becomes "1500?". Without a slash the word is shown as
// it came.
QString ServerAccount::RatingText(const std::string& rating) {
    const QString word = QString::fromStdString(rating);
    const qsizetype slash = word.indexOf(QLatin1Char('/'));
    if (slash < 0) return word;
    return word.left(slash) + (word.mid(slash + 1).toInt() > 110 ? QStringLiteral("?") : QString());
}

// For example "A", "1500/80" and "1512/120" give "A 1500 → 1512?". The three values are put in by
// one arg call, so a percent sign in a name is not taken for a placeholder.
QString ServerAccount::RatingChange(const QString& name, const QString& before,
                                    const QString& after) {
    return QStringLiteral("%1 %2 → %3")
        .arg(name, RatingText(before.toStdString()), RatingText(after.toStdString()));
}

QString ServerAccount::ArchivedNote(qint64 id, const QStringList& changes) {
    const QString kept =
        Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hra je uložena v archivu serveru pod číslem %1."))
            .arg(id);
    if (changes.isEmpty()) return kept;
    return kept + QLatin1Char(' ') +
           Tr(QT_TRANSLATE_NOOP("ServerDialog", "Nová hodnocení: %1."))
               .arg(changes.join(QStringLiteral(", ")));
}

// A variant not known here is shown by the server's own word, so its games and ratings can still
// be told apart.
QString ServerAccount::VariantText(const QString& variant) {
    if (variant == QLatin1String("square/2"))
        return Tr(QT_TRANSLATE_NOOP("ServerDialog", "čtverec, 2 hráči"));
    if (variant == QLatin1String("square/4"))
        return Tr(QT_TRANSLATE_NOOP("ServerDialog", "čtverec, 4 hráči"));
    if (variant == QLatin1String("star/3"))
        return Tr(QT_TRANSLATE_NOOP("ServerDialog", "hvězda, 3 hráči"));
    return variant;
}

// Called with an answer, and again by Retranslate with the kept members themselves, for which the
// two assignments change nothing.
void ServerAccount::ShowProfile(const QString& name,
                                const std::vector<net::host::RatingLine>& ratings) {
    shownPlayer_ = name;
    ratings_ = ratings;
    QStringList lines;
    for (const auto& r : ratings)
        lines << Tr(QT_TRANSLATE_NOOP("ServerDialog", "%1: %2 (hodnocených her: %3)"))
                     .arg(VariantText(QString::fromStdString(r.variant)), RatingText(r.rating))
                     .arg(r.games);
    profile_->setText(
        ratings.empty()
            ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "%1 zatím nehrál žádnou hodnocenou hru."))
                  .arg(name)
            : Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hodnocení hráče %1:")).arg(name) +
                  QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

void ServerAccount::ShowGames(const QString&, const std::vector<net::host::Played>& games) {
    // Taken before clear(), which deletes the items. The game's number finds the same game in the
    // new list, even in another row; -1 stands for no choice.
    const QList<QTreeWidgetItem*> chosen = games_->selectedItems();
    const qlonglong was =
        chosen.isEmpty() ? -1 : chosen.first()->data(GameId, Qt::UserRole).toLongLong();
    // Retranslate passes shownGames_ itself, and then there is nothing to copy.
    if (&games != &shownGames_) shownGames_ = games;
    games_->clear();
    for (const net::host::Played& g : games) {
        QStringList seats;
        for (const net::host::Played::Seat& s : g.seats) {
            // A seat with place 2 and the change "1500/80:1512/78" reads "2. name (1500 → 1512)".
            // A change without a colon adds nothing to the name.
            QString seat =
                QStringLiteral("%1. %2").arg(s.place).arg(QString::fromStdString(s.name));
            if (const std::size_t colon = s.change.find(':'); colon != std::string::npos)
                seat += QStringLiteral(" (%1 → %2)")
                            .arg(RatingText(s.change.substr(0, colon)),
                                 RatingText(s.change.substr(colon + 1)));
            seats << seat;
        }
        const QStringList shown{
            QString::number(g.id), VariantText(QString::fromStdString(g.variant)),
            g.rated ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "hodnocená"))
                    : Tr(QT_TRANSLATE_NOOP("ServerDialog", "nehodnocená")),
            QLocale().toString(QDateTime::fromSecsSinceEpoch(g.ended), QLocale::ShortFormat),
            seats.join(QStringLiteral(", "))};
        auto* item = new QTreeWidgetItem(games_, shown);
        // Kept as a number for opening the game and for finding the choice again when the list is
        // rebuilt.
        item->setData(GameId, Qt::UserRole, qlonglong(g.id));
        if (g.id == was) item->setSelected(true);
    }
    // When the former choice is not in the new list, or there was none, the first game is chosen,
    // so that the open button has something to act on.
    if (games_->selectedItems().isEmpty() && games_->topLevelItemCount() > 0)
        games_->topLevelItem(0)->setSelected(true);
    // The last column is left out, as the header stretches it over the remaining width.
    for (int c = 0; c < GameColumns - 1; ++c) games_->resizeColumnToContents(c);
    UpdateButtons();
}

void ServerAccount::ShowTop(const QString& variant, const std::vector<net::host::Ranked>& best) {
    // The answer names its variant, and the box is set to it, as the user may have chosen another
    // meanwhile. A variant the box doesn't hold leaves it alone.
    const int at = variant_->findData(variant);
    if (at >= 0) variant_->setCurrentIndex(at);
    top_->clear();
    for (const net::host::Ranked& r : best)
        new QTreeWidgetItem(top_, {QString::number(r.place), QString::fromStdString(r.name),
                                   RatingText(r.rating), QString::number(r.games)});
    for (int c = 0; c < TopColumns - 1; ++c) top_->resizeColumnToContents(c);
}

// Turns a reason word into its untranslated text, or null for a word not in the table. The text is
// a literal, so Say may keep the pointer. Fault takes its words from here too, so a fault found
// here reads like the server's refusal.
const char* ServerAccount::RefusalSource(const QString& reason) {
    static const std::pair<const char*, const char*> words[] = {
        {"insecure", QT_TRANSLATE_NOOP("ServerDialog",
                                       "Server přihlášení nepřijal: heslo ani přihlášení nejde "
                                       "po síti nešifrovaně; připojte se přes TLS (tls:adresa).")},
        {"login", QT_TRANSLATE_NOOP("ServerDialog", "Špatné jméno účtu nebo heslo.")},
        {"session",
         QT_TRANSLATE_NOOP("ServerDialog", "Přihlášení vypršelo; přihlaste se znovu heslem.")},
        {"taken", QT_TRANSLATE_NOOP("ServerDialog", "Účet s tímto jménem už existuje.")},
        {"accountname",
         QT_TRANSLATE_NOOP("ServerDialog", "Jméno účtu má 3 až 16 písmen bez diakritiky, číslic, "
                                           "„-“ nebo „_“.")},
        {"password", QT_TRANSLATE_NOOP("ServerDialog", "Heslo má 8 až 128 znaků bez mezer.")},
        {"account", QT_TRANSLATE_NOOP("ServerDialog", "Na serveru není účet s tímto jménem.")},
        {"game", QT_TRANSLATE_NOOP("ServerDialog", "Tato hra už v archivu serveru není.")},
        {"rated", QT_TRANSLATE_NOOP("ServerDialog",
                                    "U hodnoceného stolu hrají jen přihlášení hráči; přihlaste "
                                    "se v záložce „Účet“.")},
        {"store", QT_TRANSLATE_NOOP("ServerDialog",
                                    "Server teď nemůže číst ani zapisovat svá data; zkuste to "
                                    "později.")},
    };
    for (const auto& [word, text] : words)
        if (reason == QLatin1String(word)) return text;
    return nullptr;
}

// An empty result means that the reason has no text here.
QString ServerAccount::RefusalText(const QString& reason) {
    const char* source = RefusalSource(reason);
    return source ? Tr(source) : QString();
}

// Returns whether the reason was shown; on false the line of text is unchanged and the caller
// still has the refusal to deal with. "busy" is such a reason, yet it too cancels the games
// waiting for a profile.
bool ServerAccount::Refused(const QString& reason) {
    // A profile refused is answered by nothing more: no games after it.
    if (reason == QLatin1String("account") || reason == QLatin1String("busy") ||
        reason == QLatin1String("store"))
        gamesAfter_.clear();
    const char* source = RefusalSource(reason);
    if (!source) return false;
    Say(source);
    if (reason == QLatin1String("account")) {
        games_->clear();
        profile_->clear();
    }
    return true;
}

void ServerAccount::UpdateButtons() {
    const bool in = inLobby_;
    const bool guest = account_.isEmpty();
    logIn_->setEnabled(in && !name_->text().trimmed().isEmpty() && !password_->text().isEmpty());
    // Takes over the login button's state, so that one must be set first. Logging in stays
    // possible while logged in to an account; registering is for guests only.
    register_->setEnabled(logIn_->isEnabled() && guest);
    logOut_->setEnabled(in && !guest);
    show_->setEnabled(in && !player_->text().trimmed().isEmpty());
    showTop_->setEnabled(in);
    // Needs the lobby to ask for the game, canOpen_ to accept the answer, and a chosen row.
    open_->setEnabled(in && canOpen_ && !games_->selectedItems().isEmpty());
}

// Also run whenever the account or the lobby changes, as the state line depends on both.
void ServerAccount::Retranslate() {
    nameLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Úče&t:")));
    passwordLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hes&lo:")));
    logIn_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Př&ihlásit")));
    register_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Re&gistrovat")));
    logOut_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "O&dhlásit")));
    playerLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "H&ráč:")));
    show_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Ukázat")));
    gamesLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Poslední hr&y:")));
    open_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Otevřít hr&u")));
    variantLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Varianta:")));
    showTop_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Ukázat žebříček")));
    topLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Žebříček")));
    // Built from the item data, so the order and the current choice in the box stay as they are.
    for (int i = 0; i < variant_->count(); ++i)
        variant_->setItemText(i, VariantText(variant_->itemData(i).toString()));
    games_->setHeaderLabels({Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hra")),
                             Tr(QT_TRANSLATE_NOOP("ServerDialog", "Varianta")),
                             Tr(QT_TRANSLATE_NOOP("ServerDialog", "Druh")),
                             Tr(QT_TRANSLATE_NOOP("ServerDialog", "Skončila")),
                             Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hráči"))});
    top_->setHeaderLabels({Tr(QT_TRANSLATE_NOOP("ServerDialog", "Pořadí")),
                           Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hráč")),
                           Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hodnocení")),
                           Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hodnocené hry"))});
    state_->setText(
        !inLobby_ ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Připojte se k serveru; pak se můžete "
                                                         "přihlásit ke svému účtu."))
        : account_.isEmpty()
            ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hrajete jako host."))
            : Tr(QT_TRANSLATE_NOOP("ServerDialog", "Přihlášen jako %1.")).arg(account_));
    // Says the last line again in the language now in use; a null source keeps it empty.
    Say(saidSource_, saidArg_);
    // Skipped when no profile was shown yet, or the page would say that a player without a name
    // has no rated games.
    if (!shownPlayer_.isEmpty()) ShowProfile(shownPlayer_, ratings_);
    if (!shownGames_.empty()) ShowGames({}, shownGames_);
    // Comes last, after ShowGames may have changed the selection.
    UpdateButtons();
}

} // namespace gubra
