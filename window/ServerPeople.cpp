// The lobby's people in "Hrát na serveru…": who is in the lobby and at
// which tables, the lobby's own chat, inviting somebody from the lobby to
// the table he plays at, and an invitation received, accepted by sitting
// down at that table. A server of the version before has none of it: the
// dialog then lists its tables alone.
#include "ServerDialog.h"

#include "NetworkGame.h"

#include <QCoreApplication>
#include <QDateTime>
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

// Looks the text up in the "ServerDialog" context, the same one the QT_TRANSLATE_NOOP marks below
// name. With a different context here the marked texts would not be found and would stay
// untranslated.
QString Tr(const char* source) {
    return QCoreApplication::translate("ServerDialog", source);
}

// The tables and who is there are asked again this often while the dialog
// is shown.
constexpr int WhoRefreshMs = 15'000;
// The lobby's chat keeps as many lines as a table's.
constexpr int LobbyLines = 200;

// `where` is what follows the name in a line of the people list. Two words are fixed, and anything
// else is taken for a table's code and shown as it is: "K7" gives "u stolu K7".
QString WhereText(const QString& where) {
    if (where == QLatin1String("lobby")) return Tr(QT_TRANSLATE_NOOP("ServerDialog", "v hale"));
    if (where == QLatin1String("private"))
        return Tr(QT_TRANSLATE_NOOP("ServerDialog", "u soukromého stolu"));
    return Tr(QT_TRANSLATE_NOOP("ServerDialog", "u stolu %1")).arg(where);
}

} // namespace

// Builds the widgets once and wires them to the lobby; their texts come from RetranslatePeople.
// The tables' layout, made by the caller, becomes tab 0 and the people tab 1, and the code below
// relies on these numbers. The invitation's label and button belong to the dialog and lie under
// the tabs, so they can be seen from either one.
void ServerDialog::BuildPeople(QVBoxLayout* layout, QVBoxLayout* tables) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ServerTabs"));
    auto* tablesPage = new QWidget;
    tables->setContentsMargins(4, 4, 4, 4);
    tablesPage->setLayout(tables);
    auto* peoplePage = new QWidget;
    peopleLabel_ = new QLabel(peoplePage);
    lobbyLabel_ = new QLabel(peoplePage);
    invitation_ = new QLabel(this);
    people_ = new QTreeWidget(peoplePage);
    lobbyLog_ = new QPlainTextEdit(peoplePage);
    lobbyInput_ = new QLineEdit(peoplePage);
    invite_ = new QPushButton(peoplePage);
    accept_ = new QPushButton(this);
    whoTimer_ = new QTimer(this);
    people_->setObjectName(QStringLiteral("ServerPeople"));
    lobbyLog_->setObjectName(QStringLiteral("ServerLobbyLog"));
    lobbyInput_->setObjectName(QStringLiteral("ServerLobbyInput"));
    invite_->setObjectName(QStringLiteral("ServerInvite"));
    invitation_->setObjectName(QStringLiteral("ServerInvitation"));
    accept_->setObjectName(QStringLiteral("ServerAccept"));
    peopleLabel_->setBuddy(people_);
    lobbyLabel_->setBuddy(lobbyInput_);
    people_->setColumnCount(2);
    people_->setRootIsDecorated(false);
    people_->setSelectionMode(QAbstractItemView::SingleSelection);
    people_->setAllColumnsShowFocus(true);
    people_->header()->setStretchLastSection(true);
    lobbyLog_->setReadOnly(true);
    lobbyLog_->setMaximumBlockCount(LobbyLines);
    lobbyLog_->setFocusPolicy(Qt::NoFocus);
    lobbyInput_->setMaxLength(int(net::MaxChatBytes));
    // Names and invitations come from others: shown as they came, never as
    // markup.
    invitation_->setTextFormat(Qt::PlainText);
    invitation_->setWordWrap(true);
    invitation_->hide();
    accept_->hide();
    // Push buttons in a dialog are auto-default, and Enter in the chat line would then press one
    // of them instead of only sending the message.
    for (QPushButton* b : {invite_, accept_}) b->setAutoDefault(false);

    auto* row = new QHBoxLayout(peoplePage);
    row->setContentsMargins(4, 4, 4, 4);
    auto* who = new QVBoxLayout;
    who->addWidget(peopleLabel_);
    who->addWidget(people_, 1);
    who->addWidget(invite_);
    auto* chat = new QVBoxLayout;
    chat->addWidget(lobbyLabel_);
    chat->addWidget(lobbyLog_, 1);
    chat->addWidget(lobbyInput_);
    row->addLayout(who, 2);
    row->addLayout(chat, 3);
    // On a tab of its own: the dialog stays as small as it was, with room
    // for the chat beside the board under it.
    tabs_->addTab(tablesPage, QString());
    tabs_->addTab(peoplePage, QString());
    layout->addWidget(tabs_, 1);
    // Showing the people's tab counts as reading the chat. The title carries the mark, so it has
    // to be written again once the flag is down.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1) return;
        unread_ = false;
        RetranslatePeople();
    });
    auto* invited = new QHBoxLayout;
    invited->addWidget(invitation_, 1);
    invited->addWidget(accept_);
    layout->addLayout(invited);

    whoTimer_->setInterval(WhoRefreshMs);
    // The timer also runs while the dialog is hidden or outside the lobby; RefreshShown and AskWho
    // check for that themselves and then send nothing.
    connect(whoTimer_, &QTimer::timeout, this, &ServerDialog::RefreshShown);
    whoTimer_->start();
    connect(people_, &QTreeWidget::itemSelectionChanged, this, &ServerDialog::UpdatePeopleButtons);
    connect(invite_, &QPushButton::clicked, this, &ServerDialog::InviteChosen);
    connect(lobbyInput_, &QLineEdit::returnPressed, this, [this] {
        const QString text = lobbyInput_->text().trimmed();
        lobbyInput_->clear();
        if (!text.isEmpty() && inLobby_ && lobby_.People()) lobby_.Say(text);
    });
    connect(accept_, &QPushButton::clicked, this, [this] {
        if (invitedTo_.isEmpty()) return;
        // Request fills in the server and the name; the code is then replaced, since the table
        // selected in the list may be another one. The invitation is used up before play goes out,
        // so a second click finds invitedTo_ empty and does nothing.
        JoinRequest r = Request(JoinRequest::At::Seat);
        r.code = invitedTo_;
        invitedTo_.clear();
        invitation_->hide();
        accept_->hide();
        emit play(r);
    });
    using C = net::NetClient;
    connect(&lobby_, &C::lobbyEntered, this, [this](const QString& name) {
        // Kept as the lobby reports it, so that the check after editing can tell a new name from
        // the present one.
        lobbyName_ = name;
        RetranslatePeople();
    });
    // Others see him under the name he typed: a new name enters again.
    connect(nameEdit_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus. The typed name is put
        // through NameWord before comparing, because the lobby's form may differ from what was
        // typed, and comparing the raw text would then connect again each time.
        if (inLobby_ && lobby_.People() &&
            QString::fromStdString(net::NameWord(Name().toStdString())) != lobbyName_)
            Connect();
    });
    connect(&lobby_, &C::peopleListed, this, &ServerDialog::ListPeople);
    connect(&lobby_, &C::lobbySaid, this, [this](const QString& name, const QString& text) {
        // The log takes HTML here for the bold name, so both parts are escaped first. Both go into
        // one arg() call: a "%2" inside a name stays text and is not replaced by the message.
        lobbyLog_->appendHtml(
            QStringLiteral("<b>%1:</b> %2").arg(name.toHtmlEscaped(), text.toHtmlEscaped()));
        // Only the first unseen message changes the title. Later ones skip RetranslatePeople,
        // which would also fill the people list again.
        if (tabs_->currentIndex() != 1 && !unread_) {
            unread_ = true;
            RetranslatePeople();
        }
    });
    connect(&lobby_, &C::invited, this, [this](const QString& name, const QString& code) {
        // A newer invitation replaces the one shown. Both fields are set before RetranslatePeople,
        // which makes the label's text from them.
        invitedBy_ = name;
        invitedTo_ = code;
        RetranslatePeople();
        invitation_->show();
        accept_->show();
        UpdatePeopleButtons();
    });
    connect(&lobby_, &C::inviting, this, [this](const QString& name) {
        status_->setText(
            Tr(QT_TRANSLATE_NOOP("ServerDialog", "Pozvánka pro %1 odešla.")).arg(name));
    });
}

// Not only for a change of language: it also runs when the unread mark, the lobby's name or the
// invitation changes, since the texts depend on that state. It needs the widgets of BuildPeople.
void ServerDialog::RetranslatePeople() {
    tabs_->setTabText(0, Tr(QT_TRANSLATE_NOOP("ServerDialog", "Stoly")));
    tabs_->setTabText(1, unread_
                             ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Lidé a chat (nové zprávy)"))
                             : Tr(QT_TRANSLATE_NOOP("ServerDialog", "Lidé a chat")));
    // A server of the version before lists its tables alone.
    peopleLabel_->setText(
        lobby_.Chatting() && !lobby_.People()
            ? Tr(QT_TRANSLATE_NOOP("ServerDialog", "Tento server neukazuje, kdo je tu, a chat "
                                                   "v hale nemá."))
            : Tr(QT_TRANSLATE_NOOP("ServerDialog", "&Kdo je tu:")));
    lobbyLabel_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "C&hat v hale:")));
    invite_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Pozvat ke s&vému stolu")));
    accept_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Přisednout k &němu")));
    lobbyInput_->setPlaceholderText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "Zpráva a Enter")));
    people_->setHeaderLabels({Tr(QT_TRANSLATE_NOOP("ServerDialog", "Jméno")),
                              Tr(QT_TRANSLATE_NOOP("ServerDialog", "Kde"))});
    if (!invitedTo_.isEmpty())
        invitation_->setText(Tr(QT_TRANSLATE_NOOP("ServerDialog", "%1 vás zve ke stolu %2."))
                                 .arg(invitedBy_, invitedTo_));
    // The rows hold translated words too, so they are made again from the list last received,
    // without asking the server.
    if (!peopleListed_.isEmpty()) ListPeople(peopleListed_, peopleAll_);
}

// Sets the pace of both questions, but not beyond their own limits: a table list still awaited
// holds back the next one, and AskWho keeps to net::WhoInterval however short `ms` is.
void ServerDialog::SetRefreshMs(int ms) {
    whoTimer_->setInterval(ms);
}

void ServerDialog::RefreshShown() {
    if (inLobby_ && isVisible() && !listPending_) {
        // Set before asking, so at most one of the timer's lists is on its way; a slow server does
        // not gather a queue of them.
        listPending_ = true;
        lobby_.ListTables();
    }
    AskWho();
}

void ServerDialog::AskWho() {
    if (!inLobby_ || !lobby_.People() || !isVisible()) return;
    // The server answers `who` only so often: sooner would be refused.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // -1 means not asked yet, so the first call passes at once. A call that comes too early is
    // dropped, not put off; the timer's next round asks again.
    if (whoAskedAt_ >= 0 && now - whoAskedAt_ < net::WhoInterval) return;
    whoAskedAt_ = now;
    lobby_.Who();
}

// Each line is a name, a space and a place: "Eva lobby" gives "Eva" and "lobby". The list is
// rebuilt whole, so the selection is remembered by name and set again if that name is still there.
void ServerDialog::ListPeople(const QStringList& people, int all) {
    // RetranslatePeople passes peopleListed_ itself, so this may be a self-assignment, which
    // QStringList allows.
    peopleListed_ = people;
    peopleAll_ = all;
    QString chosen;
    if (!people_->selectedItems().isEmpty())
        chosen = people_->selectedItems().first()->data(0, Qt::UserRole).toString();
    people_->clear();
    for (const QString& line : people) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString where = line.section(QLatin1Char(' '), 1);
        auto* item = new QTreeWidgetItem(people_, {name, WhereText(where)});
        item->setData(0, Qt::UserRole, name);
        // Whether he is in the lobby is kept as a flag beside the translated text, for
        // UpdatePeopleButtons to read. The closing row that counts the others has no flag, which
        // reads as false, so choosing it leaves the invite button off. With 50 lines and `all` 57
        // that row says 7.
        item->setData(1, Qt::UserRole, where == QLatin1String("lobby"));
        if (name == chosen) item->setSelected(true);
    }
    // Beyond the names the server lists, how many more there are.
    if (all > people.size())
        new QTreeWidgetItem(
            people_,
            {Tr(QT_TRANSLATE_NOOP("ServerDialog", "… a %1 dalších")).arg(all - people.size()),
             QString()});
    people_->resizeColumnToContents(0);
    // The person chosen may have left or sat down at a table since the last list, so the invite
    // button is judged anew.
    UpdatePeopleButtons();
}

void ServerDialog::UpdatePeopleButtons() {
    // The widgets are null until BuildPeople has run; a call before that does nothing.
    if (!invite_) return;
    const QList<QTreeWidgetItem*> chosen = people_->selectedItems();
    // Only somebody in the lobby hears an invitation.
    invite_->setEnabled(inLobby_ && lobby_.People() && !chosen.isEmpty() &&
                        chosen.first()->data(1, Qt::UserRole).toBool());
    lobbyInput_->setEnabled(inLobby_ && lobby_.People());
    // Accepting needs no lobby connection here, only a pending invitation and leave to begin a
    // game.
    accept_->setEnabled(canPlay_ && !invitedTo_.isEmpty());
}

void ServerDialog::InviteChosen() {
    const QList<QTreeWidgetItem*> chosen = people_->selectedItems();
    if (chosen.isEmpty()) return;
    // Asked at the moment of the click, for the server whose lobby this is: a table on another
    // server does not count. Without the callback the answer is the same as for no table.
    const QString code = tableHere_ ? tableHere_(host_, port_) : QString();
    if (code.isEmpty()) {
        status_->setText(Tr(
            QT_TRANSLATE_NOOP("ServerDialog", "Zvát můžete, až budete u stolu na tomto serveru.")));
        return;
    }
    // Nothing is reported here; the status line changes when the lobby answers with `inviting`.
    lobby_.Invite(chosen.first()->data(0, Qt::UserRole).toString(), code);
}

} // namespace gubra
