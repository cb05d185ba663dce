/*
 * Shows a server's public tables and turns the chosen one, or a new one, into a JoinRequest sent
 * out with the play signal. Connect takes the typed address, drops what was known of the previous
 * server and enters its lobby; after that the signals of the lobby client drive the dialog. Two
 * members hold where it stands: inLobby_ while the lobby is entered, and lostWhy_ while a lost one
 * is being looked for. LobbyLost, the reenter_ timer and ReenterFailed carry those new attempts
 * between them. UpdateButtons derives what may be pressed from this state and the selected row, so
 * it has to run after either changes.
 */
#include "ServerDialog.h"

#include "CommandLine.h"
#include "MessageBoxes.h"
#include "NetworkGame.h"
#include "PlayerNames.h"
#include "ServerAccount.h"
#include "TJmenaForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gubra {

namespace {

// Looks the text up in the same context that QT_TRANSLATE_NOOP marks it with. Texts can thus be
// kept as untranslated sources, as lostWhy_ is, and translated only when shown; a source not
// marked so would come back unchanged.
QString Tr(const char* source) {
    return QCoreApplication::translate("ServerDialog", source);
}

// The list's columns, in the order of the server's `table` line after the code.
enum Column { Code, Board, Players, Free, Watchers, State, Columns };

// A state not known here is shown in the server's own word rather than left blank.
QString StateText(const QString& state) {
    if (state == QLatin1String("waiting"))
        return Tr(QT_TRANSLATE_NOOP("ServerDialog", "čeká na hráče"));
    if (state == QLatin1String("playing")) return Tr(QT_TRANSLATE_NOOP("ServerDialog", "hraje se"));
    if (state == QLatin1String("over")) return Tr(QT_TRANSLATE_NOOP("ServerDialog", "dohráno"));
    return state;
}

} // namespace

ServerDialog::ServerDialog(QWidget* parent, MessageBoxes& boxes, std::function<QString()> name)
    : QDialog(parent), boxes_(boxes), name_(std::move(name)), addressLabel_(new QLabel(this)),
      pinLabel_(new QLabel(this)), nameLabel_(new QLabel(this)), status_(new QLabel(this)),
      own_(new QLabel(this)), address_(new QLineEdit(this)), pinEdit_(new QLineEdit(this)),
      nameEdit_(new QLineEdit(this)), connect_(new QPushButton(this)),
      refresh_(new QPushButton(this)), seat_(new QPushButton(this)), watch_(new QPushButton(this)),
      open_(new QPushButton(this)), close_(new QPushButton(this)), tables_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ServerDialog"));
    address_->setObjectName(QStringLiteral("ServerAddress"));
    pinEdit_->setObjectName(QStringLiteral("ServerPin"));
    nameEdit_->setObjectName(QStringLiteral("ServerName"));
    nameLabel_->setBuddy(nameEdit_);
    status_->setObjectName(QStringLiteral("ServerStatus"));
    own_->setObjectName(QStringLiteral("ServerOwnTable"));
    connect_->setObjectName(QStringLiteral("ServerConnect"));
    refresh_->setObjectName(QStringLiteral("ServerRefresh"));
    seat_->setObjectName(QStringLiteral("ServerSeat"));
    watch_->setObjectName(QStringLiteral("ServerWatch"));
    open_->setObjectName(QStringLiteral("ServerOpen"));
    tables_->setObjectName(QStringLiteral("ServerTables"));
    addressLabel_->setBuddy(address_);
    pinLabel_->setBuddy(pinEdit_);
    pinEdit_->setMaxLength(64);
    // No longer than a name is kept (a character may take two units).
    nameEdit_->setMaxLength(2 * MaxNameLength);
    // What the server says is shown as it came, never as markup.
    status_->setTextFormat(Qt::PlainText);
    own_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    own_->setWordWrap(true);
    own_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    own_->hide();
    // Columns, the last enumerator, is the number of those before it, so a new column belongs in
    // front of it. Listed checks the length of the server's lines against the same number.
    tables_->setColumnCount(Columns);
    tables_->setRootIsDecorated(false);
    tables_->setSelectionMode(QAbstractItemView::SingleSelection);
    tables_->setAllColumnsShowFocus(true);
    tables_->header()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* where = new QHBoxLayout;
    where->addWidget(address_, 1);
    where->addWidget(connect_);
    form->addRow(addressLabel_, where);
    form->addRow(pinLabel_, pinEdit_);
    form->addRow(nameLabel_, nameEdit_);
    auto* nameNote = new QLabel(this);
    nameNote->setObjectName(QStringLiteral("ServerNameNote"));
    form->addRow(QString(), nameNote);
    layout->addLayout(form);
    layout->addWidget(status_);
    auto* tablesPage = new QVBoxLayout;
    tablesPage->addWidget(tables_, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {seat_, watch_, refresh_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(open_);
    tablesPage->addLayout(buttons);
    BuildPeople(layout, tablesPage);
    account_ = new ServerAccount(this, lobby_);
    tabs_->addTab(account_->AccountPage(), QString());
    layout->addWidget(own_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    // Push buttons in a dialog are auto-default unless told otherwise: Enter in the address field
    // would then press one of them besides connecting through returnPressed.
    connect_->setAutoDefault(false);
    for (QPushButton* b : {refresh_, seat_, watch_, open_, close_}) b->setAutoDefault(false);

    connect(address_, &QLineEdit::returnPressed, this, &ServerDialog::Connect);
    connect(connect_, &QPushButton::clicked, this, &ServerDialog::Connect);
    connect(refresh_, &QPushButton::clicked, this, &ServerDialog::Refresh);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(tables_, &QTreeWidget::itemSelectionChanged, this, &ServerDialog::UpdateButtons);
    // Goes through the button and not straight to play: click() does nothing on a disabled button,
    // so a double click on a full or finished table, or while playing is not allowed, is ignored.
    connect(tables_, &QTreeWidget::itemDoubleClicked, this, [this] { seat_->click(); });
    connect(seat_, &QPushButton::clicked, this,
            [this] { emit play(Request(JoinRequest::At::Seat)); });
    connect(watch_, &QPushButton::clicked, this,
            [this] { emit play(Request(JoinRequest::At::Watch)); });
    connect(open_, &QPushButton::clicked, this, [this] {
        // A cancelled choice returns nothing and changes nothing. An accepted one is kept in
        // proposed_, so the next opening starts from it.
        const std::optional<TableRequest> table = boxes_.OpenTable(this, proposed_);
        if (!table) return;
        proposed_ = *table;
        emit tableChosen(*table);
        JoinRequest r = Request(JoinRequest::At::Open);
        r.open = OpenWords(*table);
        emit play(r);
    });

    using C = net::NetClient;
    reenter_ = new QTimer(this);
    reenter_->setSingleShot(true);
    // As a game's connection is looked for again: about a minute in all,
    // long enough for a server to restart.
    pauses_ = {1000, 2000, 4000, 8000, 15000, 30000};
    // The timer may still fire after the search has ended or the dialog is gone from the screen;
    // then nothing is tried. While first_ says that something else goes first, the same pause is
    // waited again and tries_ stays, so that waiting does not use up an attempt.
    connect(reenter_, &QTimer::timeout, this, [this] {
        if (!lostWhy_ || !isVisible()) return;
        // Bounded: a game stops joining again within about a minute.
        if (first_ && first_())
            return reenter_->start(pauses_[std::min(tries_, pauses_.size() - 1)]);
        // host_ still carries its TLS prefix, so it is split anew for each attempt. UseTls comes
        // before EnterLobby, as in Connect, for the connection to be made with these settings.
        const auto [host, tls] = net::NetClient::SplitTls(host_);
        lobby_.UseTls(tls, pin_.toUtf8());
        lobby_.EnterLobby(host, port_, Name());
    });
    connect(&lobby_, &C::lobbyEntered, this, [this] {
        reenter_->stop();
        // From here on refusals and failures are told to the player again; while lostWhy_ was set
        // they counted only as failed attempts.
        lostWhy_ = nullptr;
        tries_ = 0;
        inLobby_ = true;
        listPending_ = false;
        // Announced only now that the server has answered, with the address and pin used at
        // Connect, not what the fields may hold since.
        emit addressAnswered(enteredAt_, pin_);
        lobby_.ListTables();
        AskWho();
    });
    connect(&lobby_, &C::illegal, this, [this](const QString&) {
        // A direct host's game has no list of tables. Leaving at once costs
        // nothing there; waiting would count as a failed greeting.
        if (!inLobby_) return;
        // Cleared before leaving, so that a disconnected signal that follows is not taken for a
        // lost lobby and starts no new attempts.
        inLobby_ = false;
        lobby_.Leave();
        status_->setText(Tr(QT_TRANSLATE_NOOP(
            "ServerDialog", "Na této adrese není server se stoly, ale hra jednoho hostitele; "
                            "připojte se k ní v „Připojit se k síťové hře…“.")));
        UpdateButtons();
    });
    connect(&lobby_, &C::tablesListed, this, &ServerDialog::Listed);
    connect(&lobby_, &C::refused, this, [this](const QString& reason) {
        // A refused greeting ends the connection; a refused command does not.
        // Entering again, it is one attempt more (the lobby may be full
        // for a moment as everybody comes back).
        if (lostWhy_) return;
        // The account pages share this connection, so they are asked first whether the refusal
        // answers them; only the others are put in the status line here.
        if (account_->Refused(reason)) return;
        status_->setText(RefusalText(reason));
    });
    connect(&lobby_, &C::cannotConnect, this, [this](int failure, const QString& detail) {
        // A failure while looking for a lost lobby only moves on to the next pause; the status
        // line keeps saying why it was lost.
        if (lostWhy_) return ReenterFailed();
        inLobby_ = false;
        status_->setText(ConnectFailureText(failure, detail));
        UpdateButtons();
    });
    connect(&lobby_, &C::disconnected, this, [this](const QString&) {
        // One failed attempt may bring both cannotConnect and disconnected. If the first has
        // already started the timer, the second must not count again, or a pause would be skipped.
        if (lostWhy_) {
            // Gone again before the lobby answered (unless said already).
            if (!reenter_->isActive()) ReenterFailed();
            return;
        }
        if (inLobby_ && isVisible())
            return LobbyLost(QT_TRANSLATE_NOOP(
                "ServerDialog", "Spojení se serverem se přerušilo; zkouším se připojit znovu…"));
        inLobby_ = false;
        UpdateButtons();
    });
    connect(&lobby_, &C::closing, this, [this] {
        // The search begins here even before the connection drops. A disconnected signal after it
        // finds lostWhy_ set and the timer running, and leaves both alone.
        if ((inLobby_ || lostWhy_) && isVisible())
            return LobbyLost(
                QT_TRANSLATE_NOOP("ServerDialog", "Server skončil; zkouším se připojit znovu…"));
        inLobby_ = false;
        status_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Server skončil.")));
        UpdateButtons();
    });
    Retranslate();
    UpdateButtons();
    // The size hint depends on the labels' texts, so this follows Retranslate. Each dimension is
    // taken separately: a hint of 600 by 300 gives 600 by 380.
    resize(sizeHint().expandedTo(QSize(560, 380)));
}

ServerDialog::~ServerDialog() {
    // Done in the destructor's body, while the members and child widgets that the lobby's handlers
    // touch still exist.
    lobby_.Abort();
}

// The pauses are in milliseconds. An empty list is ignored, because the index pauses_.size() - 1
// needs at least one element.
void ServerDialog::SetReenterPauses(std::vector<int> pausesMs) {
    if (!pausesMs.empty()) pauses_ = std::move(pausesMs);
}

// The text is kept as a pointer, so it must outlive the search, as a marked literal does. Being
// non-null it is also the sign that the search is on, and changeEvent translates it again.
void ServerDialog::LobbyLost(const char* why) {
    inLobby_ = false;
    // Only a fresh loss starts counting from zero; one that comes during the search keeps the
    // attempts made so far.
    if (!lostWhy_) tries_ = 0;
    lostWhy_ = why;
    // Its tables may be gone or changed: nothing is listed until it answers.
    tables_->clear();
    listed_.clear();
    listedAt_.clear();
    Retitle();
    status_->setText(Tr(why));
    // Held to the last pause, as SetReenterPauses may have put in a shorter list: with two pauses
    // and tries_ at 3, the second is used.
    reenter_->start(pauses_[std::min(tries_, pauses_.size() - 1)]);
    UpdateButtons();
}

// Counts the attempt that has just failed and waits the next pause. With the six default pauses
// the first failure makes tries_ 1 and waits 2000 ms, the fifth waits 30000 ms, and the sixth
// finds no pause left and gives up. Clearing lostWhy_ then lets later signals be handled as usual.
void ServerDialog::ReenterFailed() {
    if (++tries_ < pauses_.size()) return reenter_->start(pauses_[tries_]);
    lostWhy_ = nullptr;
    status_->setText(Tr(QT_TRANSLATE_NOOP(
        "ServerDialog",
        "Server se nepodařilo znovu zastihnout; připojte se tlačítkem „Připojit“.")));
    UpdateButtons();
}

void ServerDialog::Retitle() {
    // Named after the server whose tables it lists.
    setWindowTitle(
        listedAt_.isEmpty()
            ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hrát na serveru"))
            : Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hrát na serveru – %1")).arg(listedAt_));
}

void ServerDialog::Retranslate() {
    Retitle();
    addressLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Server:")));
    pinLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Otisk certifikátu (jen TLS):")));
    nameLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Jméno:")));
    // The note has no member of its own, so it is found by the object name given in the
    // constructor; the two names must stay the same.
    if (auto* note = findChild<QLabel*>(QStringLiteral("ServerNameNote"))) {
        note->setText(NameLengthNote());
        nameEdit_->setToolTip(NameLengthNote());
    }
    address_->setPlaceholderText(
        Tr(QT_TRANSLATE_NOOP("ServerDialog", "adresa[:port], tls:adresa[:port] pro TLS")));
    connect_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Připojit")));
    refresh_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "O&bnovit")));
    seat_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Přis&ednout")));
    watch_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Dív&at se")));
    open_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Založit stůl…")));
    close_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Zavřít")));
    tables_->setHeaderLabels({Tr(QT_TRANSLATE_NOOP("ServerDialog", "Kód")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Deska")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Hráči")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Volná místa")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Diváci")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Stav"))});
    RetranslatePeople();
    account_->Retranslate();
    tabs_->setTabText(tabs_->indexOf(account_->AccountPage()),
                      Tr(QT_TRANSLATE_NOOP("ServerDialog", "Účet")));
    // Writes the text again around the kept code. In the lobby this also asks for the list of
    // tables once more.
    if (!ownCode_.isEmpty()) ShowOwnTable(ownCode_);
    // The hint fills only an empty line, so that no message is overwritten. changeEvent relies on
    // this and clears the line first.
    if (!inLobby_ && status_->text().isEmpty())
        status_->setText(Tr(QT_TRANSLATE_NOOP(
            "ServerDialog", "Zadejte adresu serveru Gubry a připojte se; ukáže se seznam "
                            "veřejných stolů.")));
}

void ServerDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Only the finished text of a message is kept, so it cannot be translated again. It is
        // dropped, Retranslate may put the hint in its place, and the list or the reason of the
        // loss then writes over that.
        status_->clear();
        Retranslate();
        // The list and its count in the new language.
        if (!listedAt_.isEmpty())
            Listed(listed_);
        else if (lostWhy_)
            status_->setText(Tr(lostWhy_));
    }
    QDialog::changeEvent(event);
}

void ServerDialog::hideEvent(QHideEvent* event) {
    // Minimised (with its game's window, too) it is still open and comes
    // back as it was: its lobby stays entered, or it would come back with
    // a list nobody keeps up and its buttons dead.
    if (event->spontaneous()) return QDialog::hideEvent(event);
    // Nobody looks at the list: the server's lobby place goes to others.
    reenter_->stop();
    // An attempt under way has not entered the lobby and is aborted; a lobby entered is left.
    // LobbyLost clears inLobby_ and lobbyEntered clears lostWhy_, so just one of the two applies.
    if (lostWhy_) lobby_.Abort();
    lostWhy_ = nullptr;
    if (inLobby_) lobby_.Leave();
    inLobby_ = false;
    UpdateButtons();
    QDialog::hideEvent(event);
}

void ServerDialog::showEvent(QShowEvent* event) {
    // The name he plays under when he types none.
    nameEdit_->setPlaceholderText(name_());
    QDialog::showEvent(event);
}

QString ServerDialog::Name() const {
    // Without a name of his own he plays under the first seat's.
    const QString typed = nameEdit_->text().trimmed();
    return typed.isEmpty() ? name_() : typed;
}

// Fills the fields only. Requests and new attempts go on using the server of the last Connect.
void ServerDialog::SetAddress(const QString& address, const QString& pin) {
    address_->setText(address);
    pinEdit_->setText(pin);
}

QString ServerDialog::Address() const {
    return address_->text().trimmed();
}

// Trimmed and put in small letters, so that " AB12 " and "ab12" are the same pin.
QString ServerDialog::Pin() const {
    return pinEdit_->text().trimmed().toLower();
}

void ServerDialog::Connect() {
    // An address that cannot be read stops here, before anything is reset: the present lobby and
    // its list stay as they are.
    const auto where = HostAndPort(Address());
    if (!where) {
        status_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Neplatná adresa serveru.")));
        return;
    }
    const auto [host, tls] = net::NetClient::SplitTls(where->first);
    // Kept with the TLS prefix, which requests pass on and the reenter_ timer splits off again.
    host_ = where->first;
    port_ = where->second;
    // A copy of the address as typed now, because the field may be edited before the server
    // answers; the window's title and addressAnswered use this one.
    enteredAt_ = Address();
    // Without TLS the pin is left empty, even if the field holds one.
    pin_ = tls ? Pin() : QString();
    inLobby_ = false;
    reenter_->stop();
    lostWhy_ = nullptr;
    // Nothing is listed until this server answers.
    tables_->clear();
    listed_.clear();
    // Nobody of another server's lobby, nothing said there.
    people_->clear();
    peopleListed_.clear();
    lobbyLog_->clear();
    invitedTo_.clear();
    invitation_->hide();
    accept_->hide();
    listedAt_.clear();
    Retitle();
    status_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Připojuji se…")));
    lobby_.UseTls(tls, pin_.toUtf8());
    // The account has to know the address before the lobby is entered, to log in with the session
    // kept for it.
    account_->Entering(enteredAt_);
    lobby_.EnterLobby(host, port_, Name());
    UpdateButtons();
}

void ServerDialog::Refresh() {
    // Outside the lobby this is a full Connect, which reads the address field again and so may
    // lead to another server.
    if (!inLobby_) return Connect();
    lobby_.ListTables();
    AskWho();
}

void ServerDialog::Listed(const QStringList& tables) {
    listPending_ = false;
    // The raw lines are kept to be shown again in another language. changeEvent passes listed_
    // itself, so tables may be the same object and must not be emptied before the loop.
    listed_ = tables;
    // Read before the rows are cleared; afterwards there is no selection to take it from.
    const QString chosen = SelectedCode();
    tables_->clear();
    for (const QString& line : tables) {
        // Six words make a row, seven only if the last is "rated": "X7 square 2 1 0 waiting rated"
        // loses its last word and fits. A line of any other length is passed over.
        QStringList w = line.split(QLatin1Char(' '));
        // A rated table says so after its state.
        const bool rated = w.size() == Columns + 1 && w.last() == QLatin1String("rated");
        if (rated) w.removeLast();
        if (w.size() != Columns) continue;
        QStringList shown = w;
        shown[Board] = w[Board] == QLatin1String("square")
                           ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "čtverec"))
                           : Tr(QT_TRANSLATE_NOOP("ServerDialog", "hvězda"));
        shown[State] = StateText(w[State]);
        if (rated) shown[State] += Tr(QT_TRANSLATE_NOOP("ServerDialog", ", hodnocená"));
        auto* item = new QTreeWidgetItem(tables_, shown);
        // The server's own values are stored beside the shown texts, which are translated.
        // SelectedCode and UpdateButtons read these, so they work the same in every language.
        item->setData(Code, Qt::UserRole, w[Code]);
        item->setData(Free, Qt::UserRole, w[Free].toInt());
        item->setData(State, Qt::UserRole, w[State] == QLatin1String("over"));
        // Selecting runs UpdateButtons at once through itemSelectionChanged, so the row's data
        // must be set by now.
        if (w[Code] == chosen) item->setSelected(true);
    }
    // One is always chosen: the first, unless he chose another before.
    if (tables_->selectedItems().isEmpty() && tables_->topLevelItemCount() > 0)
        tables_->topLevelItem(0)->setSelected(true);
    // The last column is left out, as the header stretches it over the remaining width.
    for (int c = 0; c < Columns - 1; ++c) tables_->resizeColumnToContents(c);
    listedAt_ = enteredAt_;
    Retitle();
    status_->setText(
        tables.isEmpty()
            ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Na serveru není žádný veřejný stůl; "
                                                   "založte svůj."))
            : Tr(QT_TRANSLATE_NOOP("ServerDialog", "Veřejné stoly: %1")).arg(tables.size()));
    UpdateButtons();
}

QString ServerDialog::SelectedCode() const {
    const QList<QTreeWidgetItem*> chosen = tables_->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->data(Code, Qt::UserRole).toString();
}

// Host, port and pin are those of the last Connect, while the name is taken from the field as it
// is now. For a table to be opened the code stays empty, as it has none yet.
JoinRequest ServerDialog::Request(JoinRequest::At at) const {
    JoinRequest r;
    r.host = host_;
    r.port = port_;
    r.pin = pin_;
    r.name = Name();
    r.at = at;
    r.session = account_->Session();
    if (at != JoinRequest::At::Open) r.code = SelectedCode();
    return r;
}

void ServerDialog::SetCanPlay(bool can) {
    canPlay_ = can;
    UpdateButtons();
}

void ServerDialog::UpdateButtons() {
    const QList<QTreeWidgetItem*> chosen = tables_->selectedItems();
    // A game that is over has nothing more to show or to sit down to: its
    // table waits only to close.
    const bool table = !chosen.isEmpty() && !host_.isEmpty() &&
                       !chosen.first()->data(State, Qt::UserRole).toBool();
    // Asks for table first, so nothing is read from a missing row and a finished game offers no
    // seat.
    const bool free = table && chosen.first()->data(Free, Qt::UserRole).toInt() > 0;
    seat_->setEnabled(canPlay_ && free);
    watch_->setEnabled(canPlay_ && table);
    // Opening needs the lobby entered; sitting down and watching need only a listed row, so they
    // stay possible after the lobby is left.
    open_->setEnabled(canPlay_ && inLobby_);
    refresh_->setEnabled(!host_.isEmpty());
    if (account_) {
        account_->SetInLobby(inLobby_);
        account_->SetCanOpen(canPlay_);
    }
    UpdatePeopleButtons();
}

void ServerDialog::ShowOwnTable(const QString& code) {
    // Kept so that Retranslate can write the sentence again in another language.
    ownCode_ = code;
    own_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog",
                                       "Kód vašeho stolu: %1 (pošlete ho přátelům; připojí se "
                                       "k němu zde nebo v „Připojit se k síťové hře…“)"))
                      .arg(code));
    own_->show();
    // The new table is listed too, when it is public.
    if (inLobby_) lobby_.ListTables();
}

} // namespace gubra
