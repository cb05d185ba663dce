// A window that hosts a network game on 127.0.0.1: a client speaking raw
// lines, and a second window joined to it, play against the host's own
// seat; the host's dialog shows who joined, gives a waiting seat to the
// computer, and starts the next game with the same seats. Every wait has a
// bound.
#include "Autosave.h"
#include "HostDialog.h"
#include "HostedGame.h"
#include "LinePeer.h"
#include "MovesPanel.h"
#include "NetworkGame.h"
#include "ScriptedWindow.h"
#include "StatusLine.h"
#include "TGubraForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace gubra;
using gubra::test::Peer;
using gubra::test::WaitMs;

namespace {

struct Window : gubra::test::ScriptedWindow {
    Window(const QTemporaryDir& scratch, const char* name)
        : ScriptedWindow(scratch.filePath(QString::fromLatin1(name) + ".ini")) {}
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->CellSizeOnScreen();
        QTest::mouseClick(form->Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    // Whose piece stands on the cell; 0 for none.
    int Owner(int x, int y) { return PieceOwners(form->Flow().Tahy)[x][y]; }
    // A two-player square game hosted with seat `remote` over the network.
    TGubraForm::HostStart Host(int remote = 3, quint16 port = 0) {
        if (!A("MMHraci2")->isChecked()) A("MMHraci2")->trigger();
        HostRequest r;
        r.port = port;
        r.listen = QStringLiteral("127.0.0.1");
        r.remote[std::size_t(remote)] = true;
        r.code = QStringLiteral("ABC123");
        return form->HostNetworkGame(r);
    }
    quint16 Port() { return form->Hosted()->Port(); }
};

} // namespace

class HostWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;

  private slots:
    void hostingWindowPlaysWithALinePlayer() {
        Window host(scratch, "host");
        host.Host();
        QVERIFY(host.form->HostingNow());
        HostDialog* dialog = host.form->HostPanel();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(host.form->NetworkGameShown());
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
        QCOMPARE(host.form->Hosted()->Session().Flow().History.size(), std::size_t(4));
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
        QVERIFY(host.form->HostingNow());
        QVERIFY(host.form->Flow().GameRunning());
        QTest::mouseClick(dialog->StopButton(), Qt::LeftButton);
        QVERIFY(!host.form->HostingNow());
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
        QCOMPARE(first.Host(2), TGubraForm::HostStart::NoNetworkSeat);
        QVERIFY(!first.form->HostingNow());
        QVERIFY(!first.form->Flow().GameRunning());
        // The refusal names the seats this board and player count have.
        QCOMPARE(first.form->HostPanel()->Message(),
                 QString("Žádné místo v této hře se nehraje přes síť; hráči této hry sedí na "
                         "místech 1, 3."));
        QCOMPARE(first.Host(), TGubraForm::HostStart::Hosting);
        QCOMPARE(second.Host(3, first.Port()), TGubraForm::HostStart::CannotListen);
        QVERIFY(!second.form->HostingNow());
        QVERIFY(second.form->HostPanel()->Message().startsWith("Síťovou hru se nepodařilo"));
    }

    // The host's own computer waits for the game to start, then plays its
    // seat; the client sees its moves like any other.
    void hostsComputerWaitsForTheStart() {
        Window host(scratch, "host4");
        if (!host.A("MMPocitac1")->isChecked()) host.A("MMPocitac1")->trigger();
        QCOMPARE(host.Host(), TGubraForm::HostStart::Hosting);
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
        QCOMPARE(host.Host(), TGubraForm::HostStart::Hosting);
        guest.form->JoinNetworkGame({"127.0.0.1", host.Port(), "ABC123", "EVA", {}});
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
        QVERIFY(guest.form->Network()->Connected());
        QVERIFY(guest.A("MMZalozitHru")->isEnabled());
        QCOMPARE(guest.Host(), TGubraForm::HostStart::Hosting);
        QVERIFY(!guest.form->Network()->Connected());
        QTRY_VERIFY_WITH_TIMEOUT(host.form->Note()->text().contains("odpojil"), WaitMs);
        host.A("MMNovaHra")->trigger();
        QVERIFY(host.form->Flow().GameRunning());
        QVERIFY(!host.form->MayMove());
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY(guest.form->HostingNow());
        QCOMPARE(guest.form->Flow().History.size(), std::size_t(0));
    }

    // A second window joins the first; the host ends the game, then starts
    // the next one, which the joined window plays without joining again.
    void joinedWindowFollowsTheHostsNextGame() {
        Window host(scratch, "host2"), guest(scratch, "guest");
        host.Host();
        QVERIFY(host.form->HostingNow());
        guest.form->JoinNetworkGame({"127.0.0.1", host.Port(), "ABC123", "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->NetworkGameShown(), WaitMs);
        QCOMPARE(guest.form->Network()->Seat(), 3);
        QVERIFY(!guest.A("MMZalozitHru")->isEnabled());
        host.ClickCell(5, 1);
        host.ClickCell(6, 1);
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);
        QCOMPARE(guest.Owner(6, 1), 1);
        guest.ClickCell(12, 16);
        guest.ClickCell(11, 16);
        QTRY_COMPARE_WITH_TIMEOUT(host.Owner(11, 16), 3, WaitMs);

        QVERIFY(!host.form->HostPanel()->NewGameButton()->isEnabled());
        host.A("MMUkoncitHra")->trigger();
        QVERIFY(!host.form->Flow().GameRunning());
        QVERIFY(host.form->HostPanel()->NewGameButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(guest.form->Note()->text().contains("ukončil"), WaitMs);
        QVERIFY2(guest.form->Flow().GameRunning(), "kept to be saved");
        QVERIFY(guest.form->Network()->Connected());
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
    // list following it. The joined window's game resumes as a saved game;
    // the host's is hosted again with the same seats and a new code, and a
    // player joining it receives the moves made before.
    void networkGamesAreKept() {
        QByteArray firstCode;
        {
            Window host(scratch, "host6"), guest(scratch, "guest6");
            for (Window* w : {&host, &guest})
                if (!w->A("MMSeznamTahu")->isChecked()) w->A("MMSeznamTahu")->trigger();
            host.Host();
            firstCode = QByteArray::fromStdString(host.form->Hosted()->Session().Code());
            guest.form->JoinNetworkGame({"127.0.0.1", host.Port(), "ABC123", "EVA", {}});
            QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
            host.ClickCell(5, 1);
            host.ClickCell(6, 1);
            QTRY_VERIFY_WITH_TIMEOUT(guest.form->MayMove(), WaitMs);
            guest.ClickCell(12, 16);
            guest.ClickCell(11, 16);
            QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(guest.form->Flow().History.size(), std::size_t(2), WaitMs);
            for (Window* w : {&host, &guest}) {
                QListWidget* rows = w->form->Moves()->Rows();
                QCOMPARE(rows->count(), 2);
                QVERIFY2(rows->item(0)->text().contains("e1-f1"),
                         qPrintable(rows->item(0)->text()));
                QVERIFY2(rows->item(1)->text().contains("EVA") &&
                             rows->item(1)->text().contains("l16-k16"),
                         qPrintable(rows->item(1)->text()));
                QVERIFY(w->form->Kept().Exists());
            }
            // Both windows go without ending the game (a crash would do the same).
        }
        Window guest(scratch, "guest6");
        QVERIFY(guest.A("MMPokracovat")->isEnabled());
        guest.A("MMPokracovat")->trigger();
        QVERIFY(guest.form->Flow().GameRunning());
        QVERIFY(!guest.form->NetworkGameShown());
        QVERIFY(!guest.form->HostingNow());
        QCOMPARE(guest.form->Flow().History.size(), std::size_t(2));
        QCOMPARE(guest.form->PlayerName(3), std::string("EVA"));

        Window host(scratch, "host6");
        host.A("MMPokracovat")->trigger();
        QVERIFY(host.form->HostingNow());
        QVERIFY(host.form->NetworkGameShown());
        QCOMPARE(host.form->Flow().History.size(), std::size_t(2));
        const net::HostSession& session = host.form->Hosted()->Session();
        QVERIFY(session.Remote(3) && !session.Remote(1));
        QVERIFY(!session.Started());
        const QByteArray code = QByteArray::fromStdString(session.Code());
        QVERIFY(code != firstCode);
        QVERIFY(!host.form->MayMove());
        QCOMPARE(host.form->Moves()->Rows()->count(), 2);
        Peer other;
        QVERIFY(other.Connect(host.Port()));
        other.Say("hello gubra 1 ABC123 ADAM");
        QCOMPARE(other.UntilPumping("refused"), QString("refused code"));
        Peer again;
        QVERIFY(again.Connect(host.Port(), "127.0.0.2"));
        again.Say("hello gubra 1 " + code + " ADAM");
        QVERIFY(!again.UntilPumping("ready").isEmpty());
        QVERIFY(again.seen.contains("move 1 5 1 6 1"));
        QVERIFY(again.seen.contains("move 3 12 16 11 16"));
        QTRY_VERIFY_WITH_TIMEOUT(host.form->MayMove(), WaitMs);
        host.ClickCell(6, 1);
        host.ClickCell(7, 1);
        QCOMPARE(again.UntilPumping("move "), QString("move 1 6 1 7 1"));
        // Ended: the kept game and its seats go.
        host.A("MMUkoncitHra")->trigger();
        QVERIFY(!host.form->Kept().Exists());
        QVERIFY(!QFile::exists(host.form->Kept().Path() + ".host"));
    }
};

QTEST_MAIN(HostWindowTest)
#include "HostWindowTest.moc"
