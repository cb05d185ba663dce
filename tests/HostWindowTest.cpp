// A window that hosts a network game on 127.0.0.1: a client speaking raw
// lines, and a second window joined to it, play against the host's own
// seat; the host's dialog shows who joined, gives a waiting seat to the
// computer, and starts the next game with the same seats. Every wait has a
// bound.
#include "Accounts.h"
#include "Autosave.h"
#include "ChatPanel.h"
#include "HostDialog.h"
#include "HostLines.h"
#include "HostedGame.h"
#include "KeptNetwork.h"
#include "LinePeer.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "SavedGamesView.h"
#include "ScriptedWindow.h"
#include "StatusLine.h"
#include "TGubraForm.h"
#include "TableChat.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace gubra;
using gubra::test::FakeHost;
using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

struct Window : gubra::test::ScriptedWindow {
    // `rejoinPauses`: a joined window's pauses before joining again; empty
    // for the standard ones. `language`: this run's, empty for Czech.
    Window(const QTemporaryDir& scratch, const char* name, std::vector<int> rejoinPauses = {},
           std::string language = {})
        : ScriptedWindow(scratch.filePath(QString::fromLatin1(name) + ".ini"),
                         [&](GubraFormOptions& o) {
                             o.rejoinPausesMs = rejoinPauses;
                             o.language = language;
                         }) {}
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->View().CellSizeOnScreen();
        QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    // Whose piece stands on the cell; 0 for none.
    int Owner(int x, int y) { return PieceOwners(form->Flow().Tahy)[x][y]; }
    // A two-player square game hosted with seat `remote` over the network.
    NetworkRoom::HostStart Host(int remote = 3, quint16 port = 0) {
        if (!A("MMHraci2")->isChecked()) A("MMHraci2")->trigger();
        HostRequest r;
        r.port = port;
        r.listen = QStringLiteral("127.0.0.1");
        r.remote[std::size_t(remote)] = true;
        r.code = QStringLiteral("ABC123");
        return form->Room().HostNetworkGame(r);
    }
    quint16 Port() { return form->Room().Hosted()->Port(); }
    QString ChatText() {
        return form->Chat().Panel() ? form->Chat().Panel()->Log()->toPlainText() : QString();
    }
    void Say(const QString& text) {
        form->Chat().Panel()->Input()->setText(text);
        QTest::keyClick(form->Chat().Panel()->Input(), Qt::Key_Return);
    }
    // A side file of the kept game: its text and its permission bits.
    QByteArray Side(const char* suffix) {
        QFile f(form->Games().Kept().Path() + suffix);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int SideMode(const char* suffix) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(form->Games().Kept().Path() + suffix);
        return ::stat(path.constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
};

} // namespace

class HostWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;

  private slots:
    void hostingWindowPlaysWithALinePlayer() {
        Window host(scratch, "host");
        host.Host();
        QVERIFY(host.form->Room().HostingNow());
        HostDialog* dialog = host.form->Room().HostPanel();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(host.form->Room().NetworkGameShown());
        QVERIFY2(!host.form->MayMove(), "the game waits for seat 3");
        QVERIFY(!host.A("MMPripojitSe")->isEnabled());
        QVERIFY(host.A("MMZalozitHru")->isEnabled());
        QVERIFY(dialog->GiveButton(3)->isVisible());
        QVERIFY(!dialog->RemoteBox(3)->isEnabled());
        // A wrong code from elsewhere is shown to the host, with its address.
        auto* attempts = dialog->findChild<QLabel*>(QStringLiteral("attempts"));
        QVERIFY(attempts && attempts->isHidden());
        Peer guesser;
        QVERIFY(guesser.Connect(host.Port(), "127.0.0.4"));
        guesser.Say("hello gubra 1 WRONG9 OTTO");
        QCOMPARE(guesser.UntilPumping("refused"), QString("refused code"));
        QTRY_VERIFY_WITH_TIMEOUT(!attempts->isHidden(), WaitMs);
        QCOMPARE(attempts->text(), QString("Neúspěšné pokusy o připojení: 1\nPoslední z "
                                           "127.0.0.4: špatný kód hry\nZablokováno adres: 0"));

        Peer other;
        QVERIFY(other.Connect(host.Port()));
        other.Say("hello gubra 1 ABC123 ADAM");
        QVERIFY(!other.UntilPumping("ready").isEmpty());
        QVERIFY(other.seen.contains("name 1 HRÁČ1"));
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        QCOMPARE(host.form->PlayerName(3), std::string("ADAM"));
        QVERIFY(host.form->Note()->text().contains("ADAM"));
        QVERIFY(!dialog->GiveButton(3)->isVisible());

        // The host's move goes out; the client's comes back onto the board.
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QCOMPARE(other.UntilPumping("move "), QString("move 1 5 1 6 1"));
        QCOMPARE(other.UntilPumping("turn "), QString("turn 3"));
        QVERIFY(!host.form->MayMove());
        // A person at another computer is not "thinking" like a computer.
        if (!host.form->Flow().Settings().statusLine) host.A("MMStavovyRadek")->trigger();
        QCOMPARE(host.form->Status()->Text(), QStringLiteral("ADAM | Tah 2"));
        host.ClickCell(6, 1); // not his turn: nothing happens
        other.Say("move 12 16 11 16");
        QTRY_COMPARE_WITH_TIMEOUT(host.Owner(11, 16), 3, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);

        // The client goes; his seat waits and goes to the computer, which
        // the host's window plays.
        other.Say("bye");
        QTRY_VERIFY_WITH_TIMEOUT(host.form->Note()->text().contains("odpojil"), WaitMs);
        QVERIFY(dialog->GiveButton(3)->isVisible());
        host.ClickCell(6, 1);
        host.ClickCell(7, 1);
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Flow().History.size(), std::size_t(3), WaitMs);
        QTest::mouseClick(dialog->GiveButton(3), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Flow().History.size(), std::size_t(4), WaitMs);
        QCOMPARE(host.form->Room().Hosted()->Session().Flow().History.size(), std::size_t(4));
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);

        // The game as the host saw it, with seat 3 now the computer's.
        const QString saved = scratch.filePath(QStringLiteral("hosted.gubra"));
        host.boxes.files.push_back(saved);
        host.A("MMUlozitHru")->trigger();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("computer 3 ") && !text.contains("computer 1") &&
                     text.contains("\n5 1 6 1\n12 16 11 16\n"),
                 text.constData());

        // Stopping asks whether the game ends; then everybody is told.
        Peer late;
        QVERIFY(late.Connect(host.Port(), "127.0.0.2"));
        late.Say("hello gubra 1 ABC123 IVA");
        QCOMPARE(late.UntilPumping("refused"), QString("refused full"));
        host.boxes.answers = {MessageButton::Storno};
        QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
        QVERIFY(host.form->Room().HostingNow());
        QVERIFY(host.form->Flow().GameRunning());
        QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
        QVERIFY(!host.form->Room().HostingNow());
        QVERIFY(!host.form->Flow().GameRunning());
        QCOMPARE(host.form->PlayerName(3), std::string("HRÁČ3"));
        QVERIFY(host.A("MMPripojitSe")->isEnabled());
        QVERIFY(dialog->RemoteBox(3)->isEnabled());
        QVERIFY(attempts->isHidden());
        // A fresh code of ten in two groups; one of his own below ten is
        // allowed but warned about.
        auto* code = dialog->CodeEdit();
        QCOMPARE(code->text().size(), 11);
        QCOMPARE(code->text()[5], QChar('-'));
        auto* warning = dialog->findChild<QLabel*>(QStringLiteral("codeWarning"));
        QVERIFY(warning->isHidden());
        code->setText(QStringLiteral("abc-123"));
        QVERIFY(!warning->isHidden());
        QVERIFY(dialog->NewGameButton()->isEnabled());
        code->setText(QStringLiteral("abc12"));
        QVERIFY(!dialog->NewGameButton()->isEnabled());
        // Not hosting, the seats offered follow the settings.
        QVERIFY(dialog->RemoteBox(3)->isChecked());
        QVERIFY(dialog->RemoteBox(2)->isHidden());
        host.A("MMHraci4")->trigger();
        QVERIFY(!dialog->RemoteBox(2)->isHidden());
        QVERIFY(dialog->RemoteBox(3)->isChecked());
    }

    // The host's reversing move asks him first and goes out only when he
    // confirms, as his resignation.
    void hostsResignationIsAskedFirst() {
        Window host(scratch, "host3");
        host.Host();
        Peer other;
        QVERIFY(other.Connect(host.Port()));
        other.Say("hello gubra 1 ABC123 ADAM");
        QVERIFY(!other.UntilPumping("ready").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QCOMPARE(other.UntilPumping("turn 3"), QString("turn 3"));
        other.Say("move 12 16 11 16");
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        host.boxes.answers = {MessageButton::Storno};
        host.ClickCell(6, 1);
        host.ClickCell(5, 1);
        QVERIFY(!host.boxes.shown.empty());
        QCOMPARE(QString::fromStdString(host.boxes.shown.back()),
                 QString("confirm: HRÁČ1 vzdává?"));
        QVERIFY(host.form->MayMove());
        QCOMPARE(host.Owner(6, 1), 1);
        host.ClickCell(6, 1);
        host.ClickCell(5, 1);
        QCOMPARE(other.UntilPumping("move 1"), QString("move 1 6 1 5 1"));
        QCOMPARE(other.UntilPumping("resign "), QString("resign 1"));
        // The other plays on alone to his place.
        QCOMPARE(other.UntilPumping("turn "), QString("turn 3"));
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Flow().Place[1], std::int8_t(-1), WaitMs);
        QVERIFY(host.form->Flow().GameRunning());
        QVERIFY(!host.form->MayMove());
    }

    // A seat of no game, or a port taken, is refused and nothing is hosted.
    void refusedHosting() {
        Window first(scratch, "busy"), second(scratch, "second");
        QCOMPARE(first.Host(2), NetworkRoom::HostStart::NoNetworkSeat);
        QVERIFY(!first.form->Room().HostingNow());
        QVERIFY(!first.form->Flow().GameRunning());
        // The refusal names the seats this board and player count have.
        QCOMPARE(first.form->Room().HostPanel()->Message(),
                 QString("Žádné místo v této hře se nehraje přes síť; hráči této hry sedí na "
                         "místech 1, 3."));
        QCOMPARE(first.Host(), NetworkRoom::HostStart::Hosting);
        QCOMPARE(second.Host(3, first.Port()), NetworkRoom::HostStart::CannotListen);
        QVERIFY(!second.form->Room().HostingNow());
        QVERIFY(second.form->Room().HostPanel()->Message().startsWith("Síťovou hru se nepodařilo"));
    }

    // The host's own computer waits for the game to start, then plays its
    // seat; the client sees its moves like any other.
    void hostsComputerWaitsForTheStart() {
        Window host(scratch, "host4");
        if (!host.A("MMPocitac1")->isChecked()) host.A("MMPocitac1")->trigger();
        QCOMPARE(host.Host(), NetworkRoom::HostStart::Hosting);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCOMPARE(host.form->Flow().History.size(), std::size_t(0));
        Peer other;
        QVERIFY(other.Connect(host.Port()));
        other.Say("hello gubra 1 ABC123 ADAM");
        QVERIFY(other.UntilPumping("computer 1").startsWith("computer 1"));
        QVERIFY(other.UntilPumping("move 1").startsWith("move 1"));
        QCOMPARE(other.UntilPumping("turn 3"), QString("turn 3"));
        other.Say("move 12 16 11 16");
        QVERIFY(other.UntilPumping("move 1").startsWith("move 1"));
        QTRY_COMPARE_WITH_TIMEOUT(host.form->Flow().History.size(), std::size_t(3), WaitMs);
        QVERIFY(!host.form->MayMove());
    }

    // A joined window between games that starts hosting leaves its host
    // first; that host's next game waits for a new player.
    void joinedWindowLeavesBeforeHosting() {
        Window host(scratch, "host5"), guest(scratch, "guest5");
        QCOMPARE(host.Host(), NetworkRoom::HostStart::Hosting);
        guest.form->Room().JoinNetworkGame({"127.0.0.1", host.Port(), "ABC123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);
        guest.ClickCell(12, 16);
        guest.ClickCell(11, 16);
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        // Both resign, confirmed at each window: the game is over.
        host.ClickCell(6, 1);
        host.ClickCell(5, 1);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);
        guest.ClickCell(11, 16);
        guest.ClickCell(12, 16);
        QTRY_VERIFY_WITH_TIMEOUT(!guest.form->Flow().GameRunning(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!host.form->Flow().GameRunning(), WaitMs);
        QVERIFY(guest.form->Room().Network()->Connected());
        QVERIFY(guest.A("MMZalozitHru")->isEnabled());
        QCOMPARE(guest.Host(), NetworkRoom::HostStart::Hosting);
        QVERIFY(!guest.form->Room().Network()->Connected());
        QTRY_VERIFY_WITH_TIMEOUT(host.form->Note()->text().contains("odpojil"), WaitMs);
        host.A("MMNovaHra")->trigger();
        QVERIFY(host.form->Flow().GameRunning());
        QVERIFY(!host.form->MayMove());
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY(guest.form->Room().HostingNow());
        QCOMPARE(guest.form->Flow().History.size(), std::size_t(0));
    }

    // A second window joins the first; the host ends the game, then starts
    // the next one, which the joined window plays without joining again.
    void joinedWindowFollowsTheHostsNextGame() {
        Window host(scratch, "host2"), guest(scratch, "guest");
        host.Host();
        QVERIFY(host.form->Room().HostingNow());
        guest.form->Room().JoinNetworkGame({"127.0.0.1", host.Port(), "ABC123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(guest.form->Room().Network()->Seat(), 3);
        QVERIFY(!guest.A("MMZalozitHru")->isEnabled());
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);
        QCOMPARE(guest.Owner(6, 1), 1);
        guest.ClickCell(12, 16);
        guest.ClickCell(11, 16);
        QTRY_COMPARE_WITH_TIMEOUT(host.Owner(11, 16), 3, WaitMs);

        QVERIFY(!host.form->Room().HostPanel()->NewGameButton()->isEnabled());
        host.A("MMUkoncitHra")->trigger();
        QVERIFY(!host.form->Flow().GameRunning());
        QVERIFY(host.form->Room().HostPanel()->NewGameButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->Note()->text().contains("ukončil"), WaitMs);
        QVERIFY2(guest.form->Flow().GameRunning(), "kept to be saved");
        QVERIFY(guest.form->Room().Network()->Connected());
        // Kept, but nobody is to move in it: the title and the status line
        // name nobody.
        if (!guest.form->Flow().Settings().statusLine) guest.A("MMStavovyRadek")->trigger();
        QCOMPARE(guest.form->windowTitle(), QString("Gubra - Preview"));
        QVERIFY(!guest.form->Status()->Text().contains("Tah "));

        host.A("MMNovaHra")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(guest.form->Flow().History.size(), std::size_t(0), WaitMs);
        // The next game: its player to move named, the old note gone.
        QTRY_COMPARE_WITH_TIMEOUT(guest.form->windowTitle(),
                                  QString("Gubra - Preview – na tahu HRÁČ1"), WaitMs);
        QVERIFY(guest.form->Note()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        QCOMPARE(guest.Owner(6, 1), 0);
        QCOMPARE(guest.form->PlayerName(3), std::string("EVA"));
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QTRY_COMPARE_WITH_TIMEOUT(guest.Owner(6, 1), 1, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);

        // The host quits: the joined window is told and keeps the game.
        host.boxes.answers = {MessageButton::OK};
        host.form->close();
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->Note()->text().contains("skončil"), WaitMs);
        QVERIFY(guest.form->Flow().GameRunning());
        QCOMPARE(guest.form->windowTitle(), QString("Gubra - Preview"));
        guest.A("MMUkoncitHra")->trigger();
        QVERIFY(!guest.form->Flow().GameRunning());
        QCOMPARE(guest.form->PlayerName(3), std::string("HRÁČ3"));
    }

    // A network game is kept on both sides as it goes, each window's move
    // list following it, with what takes it up again beside it, for the
    // user's eyes alone: the host's code and its seats' tokens, the joined
    // player's host and token. The host goes while the joined window waits
    // and comes back with the same code: the joined window is back at its
    // seat by itself, and the chat goes on. The joined window goes and
    // comes back to its seat with its token, never as a copy in which it
    // moves the host's seats; with the host gone as well the game opens as
    // a saved one, and says so.
    void networkGamesAreKept() {
        auto host = std::make_unique<Window>(scratch, "host6");
        auto guest = std::make_unique<Window>(scratch, "guest6", std::vector<int>(40, 100));
        for (Window* w : {host.get(), guest.get()})
            if (!w->A("MMSeznamTahu")->isChecked()) w->A("MMSeznamTahu")->trigger();
        // A file of that name from before, readable by all, is no pattern
        // for the secrets' file.
        {
            QFile old(host->form->Games().Kept().Path() + ".host");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("port 1\nremote 3\n");
            old.setPermissions(old.permissions() | QFileDevice::ReadOther);
        }
        host->Host();
        const quint16 port = host->Port();
        guest->form->Room().JoinNetworkGame({"127.0.0.1", port, "abc-123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(host->form->MayMove(), WaitMs);
        host->ClickCell(5, 1);
        host->ClickCell(6, 1);
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->MayMove(), WaitMs);
        guest->ClickCell(12, 16);
        guest->ClickCell(11, 16);
        QTRY_VERIFY_WITH_TIMEOUT(host->form->MayMove(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(guest->form->Flow().History.size(), std::size_t(2), WaitMs);
        for (Window* w : {host.get(), guest.get()}) {
            QListWidget* rows = w->form->Moves()->Rows();
            QCOMPARE(rows->count(), 2);
            QVERIFY2(rows->item(0)->text().contains("e1-f1"), qPrintable(rows->item(0)->text()));
            QVERIFY2(rows->item(1)->text().contains("EVA") &&
                         rows->item(1)->text().contains("l16-k16"),
                     qPrintable(rows->item(1)->text()));
            QVERIFY(w->form->Games().Kept().Exists());
        }
        const QString token = guest->form->Room().Network()->Client().Token();
        QVERIFY(!token.isEmpty());
        // The host keeps the guest's token only as its hash.
        QCOMPARE(host->Side(".host"),
                 "port " + QByteArray::number(port) +
                     "\nlisten 127.0.0.1\nremote 3\ncode ABC123\ntoken 3 " +
                     QByteArray::fromStdString(net::TokenHash(token.toStdString())) + "\n");
        QCOMPARE(guest->Side(".join"), "host 127.0.0.1\nport " + QByteArray::number(port) +
                                           "\ncode ABC123\nname EVA\ntoken " + token.toLatin1() +
                                           "\n");
        QCOMPARE(host->SideMode(".host"), 0600);
        QCOMPARE(guest->SideMode(".join"), 0600);
        QVERIFY(!QFile::exists(host->form->Games().Kept().Path() + ".join"));
        QVERIFY(!QFile::exists(guest->form->Games().Kept().Path() + ".host"));
        guest->Say("ahoj");
        QTRY_VERIFY_WITH_TIMEOUT(host->ChatText().contains("ahoj"), WaitMs);

        // The host goes as in a crash, without a word; the joined window
        // tries to join again.
        const QString hostSide = host->form->Games().Kept().Path() + ".host";
        host.reset();
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->Room().Network()->Rejoining(), WaitMs);
        // Its side file as an earlier version kept it, the token in clear:
        // hashed as it is read, it still takes the seat back.
        {
            QFile side(hostSide);
            QVERIFY(side.open(QIODevice::ReadWrite));
            QByteArray text = side.readAll();
            const QByteArray hash = QByteArray::fromStdString(net::TokenHash(token.toStdString()));
            QVERIFY(text.contains(hash));
            text.replace(hash, token.toLatin1());
            QVERIFY(side.resize(0));
            QCOMPARE(side.write(text), text.size());
        }
        host = std::make_unique<Window>(scratch, "host6");
        QVERIFY(host->A("MMPokracovat")->isEnabled());
        host->A("MMPokracovat")->trigger();
        QVERIFY(host->form->Room().HostingNow());
        QCOMPARE(host->Port(), port);
        const net::HostSession& session = host->form->Room().Hosted()->Session();
        QCOMPARE(session.Code(), std::string("ABC123"));
        QCOMPARE(host->form->Room().HostPanel()->CodeEdit()->text(), QString("ABC123"));
        QVERIFY(session.Remote(3) && !session.Remote(1));
        QCOMPARE(host->form->Flow().History.size(), std::size_t(2));
        QCOMPARE(host->form->Moves()->Rows()->count(), 2);
        // Back by itself, at his seat, with his token: the game goes on.
        QTRY_VERIFY_WITH_TIMEOUT(session.SeatTaken(3), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->Room().Network()->Connected() &&
                                     !guest->form->Room().Network()->Rejoining(),
                                 WaitMs);
        QCOMPARE(guest->form->Room().Network()->Client().Token(), token);
        QCOMPARE(guest->form->Room().Network()->Seat(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(host->form->MayMove(), WaitMs);
        host->ClickCell(6, 1);
        host->ClickCell(7, 1);
        QTRY_COMPARE_WITH_TIMEOUT(guest->form->Flow().History.size(), std::size_t(3), WaitMs);
        QCOMPARE(guest->Owner(7, 1), 1);
        // The chat goes on both ways; the joined window still shows what
        // was said before, the host's begins anew.
        QTRY_VERIFY_WITH_TIMEOUT(
            guest->form->Chat().Panel() && guest->form->Chat().Panel()->isVisible(), WaitMs);
        guest->Say("zpět");
        QTRY_VERIFY_WITH_TIMEOUT(host->ChatText().contains("zpět"), WaitMs);
        host->Say("vítej");
        QTRY_VERIFY_WITH_TIMEOUT(guest->ChatText().contains("vítej"), WaitMs);
        QVERIFY(guest->ChatText().contains("ahoj"));
        QCOMPARE(host->Side(".host").count(
                     "token 3 " + QByteArray::fromStdString(net::TokenHash(token.toStdString()))),
                 1);

        // The joined window goes and comes back while the host is there:
        // his seat again, the host's seat still the host's.
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->MayMove(), WaitMs);
        guest.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!session.SeatTaken(3), WaitMs);
        guest = std::make_unique<Window>(scratch, "guest6");
        guest->A("MMPokracovat")->trigger();
        QVERIFY(!guest->form->Flow().GameRunning());
        QVERIFY(guest->form->Note()->text().contains("Připojuji se znovu"));
        QTRY_VERIFY_WITH_TIMEOUT(session.SeatTaken(3), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(guest->form->Room().Network()->Client().Token(), token);
        QCOMPARE(guest->form->Room().Network()->Seat(), 3);
        QCOMPARE(guest->form->Flow().History.size(), std::size_t(3));
        QCOMPARE(guest->form->Flow().Kind(1), SeatKind::Elsewhere);
        QVERIFY(guest->form->Note()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->MayMove(), WaitMs);
        guest->ClickCell(11, 16);
        guest->ClickCell(10, 16);
        QTRY_COMPARE_WITH_TIMEOUT(host->Owner(10, 16), 3, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(host->form->MayMove(), WaitMs);
        QVERIFY(!guest->form->MayMove());
        // Kept once the host has sent it back.
        QTRY_COMPARE_WITH_TIMEOUT(guest->form->Flow().History.size(), std::size_t(4), WaitMs);

        // Both go; the joined window, in English this time, finds no host:
        // the game opens as saved, every move there, and the note says why.
        guest.reset();
        host.reset();
        guest = std::make_unique<Window>(scratch, "guest6", std::vector<int>{}, "en");
        guest->A("MMPokracovat")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->Flow().GameRunning(), WaitMs);
        QVERIFY(!guest->form->Room().NetworkGameShown());
        QCOMPARE(guest->form->Flow().History.size(), std::size_t(4));
        QCOMPARE(guest->form->Flow().Kind(1), SeatKind::Person);
        QCOMPARE(guest->form->Note()->text(),
                 QString("Nobody hosts a network game at this address and port. The game "
                         "is therefore opened as a saved game."));
        QVERIFY(guest->boxes.shown.empty());
        // A game of this computer now: nothing to join is kept beside it.
        QTRY_VERIFY_WITH_TIMEOUT(guest->form->Games().Kept().Exists(), WaitMs);
        QVERIFY(!QFile::exists(guest->form->Games().Kept().Path() + ".join"));
        guest.reset();

        // The host's kept game once more, ended: the kept game and its
        // side file go.
        host = std::make_unique<Window>(scratch, "host6");
        host->A("MMPokracovat")->trigger();
        QVERIFY(host->form->Room().HostingNow());
        QCOMPARE(host->form->Flow().History.size(), std::size_t(4));
        host->A("MMUkoncitHra")->trigger();
        QVERIFY(!host->form->Games().Kept().Exists());
        QVERIFY(!QFile::exists(host->form->Games().Kept().Path() + ".host"));
    }

    // What the side files hold reads back as it was written; anything else
    // is refused, naming its line (0: the file as a whole).
    void sideFilesReadBackOrNameTheirFault_data() {
        QTest::addColumn<bool>("hosting");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        const QByteArray host = "port 47474\nlisten \nremote 2 4\ncode K7P2QX9M4T\ntoken 2 Ab9\n";
        const QByteArray join = "host tls:[::1]\nport 1\ncode ABC123\nname E\xc2\xa0V\ntoken Ab9\n";
        QTest::newRow("hosted") << true << host << -1;
        QTest::newRow("hosted before codes were kept")
            << true << QByteArray("port 1\nlisten \nremote 3\n") << -1;
        QTest::newRow("joined") << false << join << -1;
        QTest::newRow("watched, pinned")
            << false
            << "host h\nport 9\ncode ABCDEFGHJKMN\nname \nwatch\npin " + QByteArray(64, 'a') + "\n"
            << -1;
        QTest::newRow("port 0") << true << QByteArray("port 0\nremote 3\n") << 1;
        QTest::newRow("port with a sign") << true << QByteArray("port +1\nremote 3\n") << 1;
        QTest::newRow("no address")
            << true << QByteArray("port 1\nlisten nowhere\nremote 3\n") << 2;
        QTest::newRow("a seat twice") << true << QByteArray("port 1\nremote 3 3\n") << 2;
        QTest::newRow("seat 5") << true << QByteArray("port 1\nremote 5\n") << 2;
        QTest::newRow("no seats") << true << QByteArray("port 1\nremote \n") << 2;
        QTest::newRow("a line twice") << true << QByteArray("port 1\nremote 3\nport 2\n") << 3;
        QTest::newRow("short code") << true << QByteArray("port 1\nremote 3\ncode AB\n") << 3;
        QTest::newRow("code as typed")
            << true << QByteArray("port 1\nremote 3\ncode abc-123\n") << 3;
        QTest::newRow("token of a seat here")
            << true << QByteArray("port 1\nremote 3\ntoken 1 Ab9\n") << 3;
        QTest::newRow("a seat's token twice")
            << true << QByteArray("port 1\nremote 3\ntoken 3 Ab9\ntoken 3 Cd8\n") << 4;
        QTest::newRow("token not a word")
            << true << QByteArray("port 1\nremote 3\ntoken 3 a-b\n") << 3;
        QTest::newRow("unknown line") << true << QByteArray("port 1\nremote 3\nsecret x\n") << 3;
        QTest::newRow("no port") << true << QByteArray("remote 3\n") << 0;
        QTest::newRow("no seats line") << true << QByteArray("port 1\n") << 0;
        QTest::newRow("empty") << true << QByteArray() << 0;
        QTest::newRow("too long") << true << host + QByteArray(4096, '\n') << 0;
        QTest::newRow("not UTF-8") << false << QByteArray("host \xff\nport 1\n") << 0;
        QTest::newRow("a space in the host")
            << false << "host a b\n" + join.mid(join.indexOf("port")) << 1;
        QTest::newRow("a control in the name") << false << QByteArray("host h\nname a\tb\n") << 2;
        QTest::newRow("token and watch") << false << join + "watch\n" << 6;
        QTest::newRow("no token, no watch")
            << false << QByteArray("host h\nport 1\ncode ABC123\nname E\n") << 0;
        QTest::newRow("short pin") << false << join + "pin abc\n" << 6;
        QTest::newRow("no host") << false << join.mid(join.indexOf("port")) << 0;
        QTest::newRow("with its lobby's servers")
            << false << join + "servers 127.0.0.2:7 [::1]:8 s-2.example:9\n"
            << -1;
        QTest::newRow("a server without its port") << false << join + "servers 127.0.0.2:7 s2\n"
                                                   << 6;
        QTest::newRow("a server twice") << false << join + "servers h:7 h:7\n" << 6;
        QByteArray many = join + "servers";
        for (int i = 0; i <= int(net::host::Servers::Most); ++i)
            many += " h" + QByteArray::number(i) + ":7";
        QTest::newRow("more servers than a list holds") << false << many + "\n" << 6;
    }
    void sideFilesReadBackOrNameTheirFault() {
        QFETCH(bool, hosting);
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        if (hosting) {
            const auto parsed = ParseKeptHost(text);
            const auto* fault = std::get_if<KeptFault>(&parsed);
            QCOMPARE(fault ? fault->line : -1, line);
            if (!fault) QCOMPARE(FormatKeptHost(std::get<KeptHost>(parsed)), text);
        } else {
            const auto parsed = ParseKeptJoin(text);
            const auto* fault = std::get_if<KeptFault>(&parsed);
            QCOMPARE(fault ? fault->line : -1, line);
            if (!fault) QCOMPARE(FormatKeptJoin(std::get<KeptJoin>(parsed)), text);
        }
    }

    // A name typed with a tab or a line break in it is kept on its line.
    void aKeptNameStaysOnItsLine() {
        KeptJoin kept;
        kept.request = {"127.0.0.1", 5, "abc-123", "E\tV\nA", {}};
        kept.token = "T0k";
        const QByteArray text = FormatKeptJoin(kept);
        QCOMPARE(text, QByteArray("host 127.0.0.1\nport 5\ncode ABC123\nname EVA\ntoken T0k\n"));
        QVERIFY(std::holds_alternative<KeptJoin>(ParseKeptJoin(text)));
    }

    // A kept joined game whose host takes the connection and never
    // answers waits for it no longer than its bound, then opens as saved.
    void aSilentHostKeepsNoKeptGameAway() {
        FakeHost silent;
        QVERIFY(silent.Listen());
        const QString kept = scratch.filePath("silent.gubra");
        {
            QFile game(kept);
            QVERIFY(game.open(QIODevice::WriteOnly));
            game.write("board square\nplayers 2\n5 1 6 1\n");
            QFile side(kept + ".join");
            QVERIFY(side.open(QIODevice::WriteOnly));
            side.write("host 127.0.0.1\nport " + QByteArray::number(silent.Port()) +
                       "\ncode ABC123\nname EVA\ntoken Ab9\n");
        }
        gubra::test::ScriptedWindow w(scratch.filePath("silent.ini"), [&](GubraFormOptions& o) {
            o.autosaveFile = kept;
            o.keptJoinWaitMs = 300;
        });
        QVERIFY(w.form->Games().ResumeGame());
        QTRY_VERIFY_WITH_TIMEOUT(!silent.peers.isEmpty(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(w.form->Flow().GameRunning(), WaitMs);
        QVERIFY(!w.form->Room().NetworkGameShown());
        QCOMPARE(w.form->Flow().History.size(), std::size_t(1));
        QVERIFY2(w.form->Note()->text().startsWith("Hostitel neodpověděl do "),
                 qPrintable(w.form->Note()->text()));
        QVERIFY(w.boxes.shown.empty());
    }

    // A kept joined game whose server is gone is looked for at the other
    // servers its lobby named, with its seat's token, and played there.
    void aKeptGameWhoseServerIsGoneIsFoundAtAnother() {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        const quint16 gonePort = gone.serverPort();
        gone.close();
        FakeHost other;
        other.answer = [](const QByteArray& line) -> QByteArray {
            if (line.startsWith("hello gubra 3 ")) return "lobby EVA";
            if (line.startsWith("join ") && line.endsWith(" Ab9"))
                return "welcome 1 Ab9\nboard square\nplayers 2\nname 1 EVA\nname 3 ADAM\n"
                       "move 1 5 1 6 1\nready\nturn 3";
            return {};
        };
        QVERIFY(other.Listen());
        const QString kept = scratch.filePath("moved.gubra");
        {
            QFile game(kept);
            QVERIFY(game.open(QIODevice::WriteOnly));
            game.write("board square\nplayers 2\n5 1 6 1\n");
            QFile side(kept + ".join");
            QVERIFY(side.open(QIODevice::WriteOnly));
            side.write("host 127.0.0.1\nport " + QByteArray::number(gonePort) +
                       "\ncode ABC123\nname EVA\ntoken Ab9\nservers 127.0.0.1:" +
                       QByteArray::number(other.Port()) + "\n");
        }
        gubra::test::ScriptedWindow w(scratch.filePath("moved.ini"), [&](GubraFormOptions& o) {
            o.autosaveFile = kept;
            o.rejoinPausesMs = {10, 10};
        });
        QVERIFY(w.form->Games().ResumeGame());
        QTRY_VERIFY2_WITH_TIMEOUT(w.form->Room().NetworkGameShown(),
                                  qPrintable(w.form->Note()->text()), WaitMs);
        QVERIFY(other.heard.contains("join ABC123 Ab9"));
        QCOMPARE(w.form->Flow().History.size(), std::size_t(1));
        QVERIFY(w.boxes.shown.empty());
    }

    // A kept hosted game whose side file is damaged is not hosted with
    // half of it: it opens as a saved game with every move, and the note
    // names the file and its line.
    void aDamagedSideFileOpensTheGameAsSaved() {
        for (const auto& [text, note] :
             {std::pair<QByteArray, QString>{"port 47474\nremote 3\ncode ?\n",
                                             "„x.gubra.host“ je poškozen na řádku 3."},
              {QByteArray(5000, 'x'), "„x.gubra.host“ je poškozen. Hra"},
              // Seat 2 takes no part in a game of two.
              {"port 47474\nremote 2\n", "„x.gubra.host“ je poškozen. Hra"}}) {
            const QString kept = scratch.filePath("x.gubra");
            {
                QFile game(kept);
                QVERIFY(game.open(QIODevice::WriteOnly));
                game.write("board square\nplayers 2\nname 3 EVA\n5 1 6 1\n12 16 11 16\n");
                QFile side(kept + ".host");
                QVERIFY(side.open(QIODevice::WriteOnly));
                side.write(text);
            }
            gubra::test::ScriptedWindow own(scratch.filePath("damaged.ini"),
                                            [&](GubraFormOptions& o) { o.autosaveFile = kept; });
            QAction* resume = own.form->findChild<QAction*>(QStringLiteral("MMPokracovat"));
            QVERIFY(resume && resume->isEnabled());
            resume->trigger();
            QVERIFY(!own.form->Room().HostingNow());
            QVERIFY(own.form->Flow().GameRunning());
            QCOMPARE(own.form->Flow().History.size(), std::size_t(2));
            QCOMPARE(own.form->PlayerName(3), std::string("EVA"));
            QVERIFY2(own.form->Note()->text().contains(note), qPrintable(own.form->Note()->text()));
            QVERIFY(own.boxes.shown.empty());
            // Kept as it goes on, every move still in it.
            QFile game(kept);
            QVERIFY(game.open(QIODevice::ReadOnly));
            QVERIFY(game.readAll().contains("12 16 11 16"));
        }
    }
};

QTEST_MAIN(HostWindowTest)
#include "HostWindowTest.moc"
