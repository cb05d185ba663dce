// "Hrát na serveru…": a Gubra server's public tables, listed over a
// connection of the dialog's own, and what the player does about them: takes
// a free seat, watches, or opens a table of his own, whose code he then
// sends to his friends. The game itself goes over the window's network game.
// Not modal: the board stays at hand.
#pragma once

#include "JoinDialog.h"
#include "NetClient.h"
#include "TableDialog.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QVBoxLayout;

namespace gubra {

class MessageBoxes;
class ServerAccount;

class ServerDialog : public QDialog {
    Q_OBJECT
  public:
    // `name`: the name proposed to play under; `boxes` asks how a table is
    // laid out.
    ServerDialog(QWidget* parent, MessageBoxes& boxes, std::function<QString()> name);
    ~ServerDialog() override;

    void SetAddress(const QString& address, const QString& pin);
    QString Address() const;
    QString Pin() const;
    // The name he plays under here.
    QString Name() const;
    QLineEdit* NameField() const { return nameEdit_; }
    // Enters the server's lobby at the address typed and lists its tables.
    void Connect();
    // The tables again (connecting first when the lobby has let go).
    void Refresh();
    // A game may begin here now (none is running): seats can be taken.
    void SetCanPlay(bool can);
    // The code of the table opened here, to send to friends.
    void ShowOwnTable(const QString& code);
    // How the next table is proposed.
    void ProposeTable(const TableRequest& table) { proposed_ = table; }
    // The pauses before each attempt to enter the lobby again after its
    // connection went while the dialog was shown.
    void SetReenterPauses(std::vector<int> pausesMs);
    // How often the tables and who is there are asked for again while shown.
    void SetRefreshMs(int ms);
    // While `first` holds (the window's own game joining its table again)
    // the lobby waits: an address has few places there, and the game's
    // comes first.
    void ReenterAfter(std::function<bool()> first) { first_ = std::move(first); }
    // The code of the table he plays or watches at on that server (empty:
    // none), for inviting others there.
    void SetTableHere(std::function<QString(const QString& host, quint16 port)> table) {
        tableHere_ = std::move(table);
    }

    QTreeWidget* Tables() const { return tables_; }
    QLabel* Status() const { return status_; }
    QLabel* OwnTable() const { return own_; }
    // The lobby's people: who is there, its chat, an invitation received.
    QTreeWidget* People() const { return people_; }
    QPlainTextEdit* LobbyLog() const { return lobbyLog_; }
    QLineEdit* LobbyInput() const { return lobbyInput_; }
    QPushButton* InviteButton() const { return invite_; }
    QLabel* Invitation() const { return invitation_; }
    QPushButton* AcceptButton() const { return accept_; }
    QTabWidget* Tabs() const { return tabs_; }
    // Accounts, ratings and the archive, on tabs of their own.
    ServerAccount* Accounts() const { return account_; }
    // Who is there, asked again (at most as often as the server answers).
    void AskWho();

  signals:
    // Sit at, watch or open a table: the window's network game does it.
    void play(const gubra::JoinRequest& request);
    // The address (and pin) a lobby answered at: worth remembering.
    void addressAnswered(const QString& address, const QString& pin);
    // The table proposed next time.
    void tableChosen(const gubra::TableRequest& table);

  protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Retranslate();
    void Retitle();
    void Listed(const QStringList& tables);
    void UpdateButtons();
    // A request for the table chosen in the list (or none).
    JoinRequest Request(JoinRequest::At at) const;
    QString SelectedCode() const;
    // The lobby went while shown: the old list goes, and it is entered
    // again by itself after a pause; `why` says so meanwhile.
    void LobbyLost(const char* why);
    void ReenterFailed();
    QTimer* reenter_;
    std::vector<int> pauses_;
    std::size_t tries_ = 0;
    const char* lostWhy_ = nullptr; // while entering again
    std::function<bool()> first_;
    // The lobby's people, beside the tables.
    // On a tab beside the tables' (`tables`, laid out already).
    void BuildPeople(QVBoxLayout* layout, QVBoxLayout* tables);
    void RetranslatePeople();
    void ListPeople(const QStringList& people, int all);
    void UpdatePeopleButtons();
    void InviteChosen();

    MessageBoxes& boxes_;
    std::function<QString()> name_;
    net::NetClient lobby_;
    bool inLobby_ = false;
    bool canPlay_ = true;
    TableRequest proposed_;
    // The address the lobby was entered at: requests go there.
    QString host_, pin_;
    quint16 port_ = 0;
    QLabel *addressLabel_, *pinLabel_, *nameLabel_, *status_, *own_;
    QLineEdit *address_, *pinEdit_, *nameEdit_;
    QPushButton *connect_, *refresh_, *seat_, *watch_, *open_, *close_;
    QTreeWidget* tables_;
    QString ownCode_;
    // The address as typed when the lobby was entered, and the one whose
    // tables are listed (as the server listed them).
    QString enteredAt_, listedAt_;
    QStringList listed_;
    std::function<QString(const QString&, quint16)> tableHere_;
    QLabel *peopleLabel_ = nullptr, *lobbyLabel_ = nullptr, *invitation_ = nullptr;
    QTreeWidget* people_ = nullptr;
    QPlainTextEdit* lobbyLog_ = nullptr;
    QLineEdit* lobbyInput_ = nullptr;
    QPushButton *invite_ = nullptr, *accept_ = nullptr;
    QTimer* whoTimer_ = nullptr;
    // A list asked for by the timer has not come yet: no second one meanwhile.
    bool listPending_ = false;
    void RefreshShown();
    QTabWidget* tabs_ = nullptr;
    // Something was said in the lobby while its tab was not shown.
    bool unread_ = false;
    qint64 whoAskedAt_ = -1;
    // The invitation shown: from whom, to which table.
    QString invitedBy_, invitedTo_;
    // The name the lobby knows him by.
    QString lobbyName_;
    QStringList peopleListed_;
    int peopleAll_ = 0;
    ServerAccount* account_ = nullptr;
};

} // namespace gubra
