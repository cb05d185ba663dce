// Accounts and the archive in "Hrát na serveru…", on a tab of its own:
// logging in, registering and logging out; a player's ratings per variant
// and his last games, any of which opens in the window to step through;
// and a variant's leaderboard. It speaks over the dialog's lobby
// connection. The session's token is kept (by the window, in its settings
// readable only by the user); the password never is.
#pragma once

#include "GameFile.h"
#include "NetClient.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace gubra {

class ServerAccount : public QObject {
    Q_OBJECT
  public:
    ServerAccount(QWidget* parent, net::NetClient& lobby);

    QWidget* AccountPage() const { return accountPage_; }
    // The session kept from an earlier login at `address` (as typed).
    void SetKept(const QString& address, const QString& token);
    // The lobby is being entered at `address`: with the session kept for
    // it, it logs in first.
    void Entering(const QString& address);
    // In the lobby (or not): what may be asked.
    void SetInLobby(bool in);
    // An archived game may be opened in the window now (none is running).
    void SetCanOpen(bool can);
    // The session of the account logged in to (empty: a guest): a table
    // joined or opened from here is joined under it.
    const QString& Session() const { return session_; }
    const QString& Account() const { return account_; }
    // A refusal of the lobby's that answers these pages: said here, and
    // true; false for any other.
    bool Refused(const QString& reason);
    // The refusal's words, or empty for a reason of no account's.
    static QString RefusalText(const QString& reason);
    static const char* RefusalSource(const QString& reason);
    void Retranslate();
    // A rating as the lines write it (RATING/DEVIATION) as shown: "1662?"
    // while provisional (the deviation over 110).
    static QString RatingText(const std::string& rating);
    // A seat's rating changed at the end of a game, as the table says it:
    // "EVA 1500? → 1662?".
    static QString RatingChange(const QString& name, const QString& before, const QString& after);
    // The game just over kept in the server's archive under `id`, with the
    // rating changes of its players.
    static QString ArchivedNote(qint64 id, const QStringList& changes);
    static QString VariantText(const QString& variant);

  signals:
    // The token to keep for `address` (empty: none any more).
    void sessionChanged(const QString& address, const QString& token);
    void openArchived(const gubra::GameFile& game);

  private:
    void BuildAccount();
    void BuildTop();
    void UpdateButtons();
    // Said below the buttons (nothing: nothing), again in a new language.
    void Say(const char* source, const QString& arg = {});
    // The fields' fault before anything is sent, or nothing.
    const char* Fault() const;
    void ShowProfile(const QString& name, const std::vector<net::host::RatingLine>& ratings);
    void ShowGames(const QString& name, const std::vector<net::host::Played>& games);
    void ShowTop(const QString& variant, const std::vector<net::host::Ranked>& best);
    void AskPlayer(const QString& name);
    void AskTop();

    net::NetClient& lobby_;
    QWidget *accountPage_, *topPage_;
    QLabel *nameLabel_, *passwordLabel_, *state_, *said_, *playerLabel_, *profile_, *gamesLabel_;
    QLineEdit *name_, *password_, *player_;
    QPushButton *logIn_, *register_, *logOut_, *show_, *open_, *showTop_;
    QTreeWidget *games_, *top_;
    QLabel *variantLabel_, *topLabel_;
    QComboBox* variant_;
    QString keptAt_, kept_, enteringAt_;
    QString session_, account_;
    // The player whose profile and games are shown.
    QString shownPlayer_;
    // The player whose games are asked for once his profile is answered.
    QString gamesAfter_;
    std::vector<net::host::RatingLine> ratings_;
    std::vector<net::host::Played> shownGames_;
    bool inLobby_ = false, canOpen_ = true;
    const char* saidSource_ = nullptr;
    QString saidArg_;
};

} // namespace gubra
