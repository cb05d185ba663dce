// A window joined to the real gubra-server on loopback, its other seat
// played by raw lines: the window's clicked moves reach the other player,
// his moves show on the window's board, a wrong code is refused with a box,
// and the player's own settings come back when he leaves. Every wait has a
// bound.
#include "BoardView.h"
#include "ChatPanel.h"
#include "LinePeer.h"
#include "NetworkGame.h"
#include "NetworkRoom.h"
#include "ScriptedUi.h"
#include "Sounds.h"
#include "StatisticsView.h"
#include "StatusLine.h"
#include "TGubraForm.h"
#include "TableChat.h"

#include <functional>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace gubra;
using gubra::test::FakeHost;
using gubra::test::Peer;
using gubra::test::ScriptedBoxes;
using gubra::test::ScriptedPicker;
using gubra::test::WaitMs;

namespace {

using gubra::test::Server;

struct HeardSounds : SoundPlayer {
    std::vector<Sound> played;
    void Play(Sound sound) override { played.push_back(sound); }
};

} // namespace

class NetWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<ScriptedPicker> picker;
    std::unique_ptr<TGubraForm> form;

    void Make(std::vector<int> rejoinPauses = {}) {
        boxes = std::make_unique<ScriptedBoxes>();
        picker = std::make_unique<ScriptedPicker>();
        GubraFormOptions o;
        o.computerDelayMs = 0;
        o.rejoinPausesMs = std::move(rejoinPauses);
        o.settingsFile = scratch.filePath(QStringLiteral("gubra.ini"));
        o.autosaveFile = scratch.filePath(QStringLiteral("autosave.gubra"));
        o.statisticsFile = scratch.filePath(QStringLiteral("statistics.txt"));
        form = std::make_unique<TGubraForm>(*boxes, *picker, o);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QAction* A(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    void ClickCell(int x, int y) {
        const int c = form->View().CellSizeOnScreen();
        QTest::mouseClick(form->View().Board(), Qt::LeftButton, {},
                          QPoint((x - 1) * c + c / 2, (y - 1) * c + c / 2));
    }
    Colour CellPixel(int x, int y) {
        const Pixel p = form->View().Picture().CellCentre(x, y);
        return form->View().WindowImage().Pixel(p.X, p.Y);
    }

    // The window at seat 1 and a line player at seat 3 of a two-player
    // game, after the window's first move.
    void JoinAndMove(Server& s, Peer& other) {
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}));
        form->Room().JoinNetworkGame({"127.0.0.1", s.port, s.code, "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QVERIFY(other.Connect(s.port));
        other.Say(("hello gubra 1 " + s.code + " ADAM").toUtf8());
        QVERIFY(!other.UntilPumping("ready").isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        ClickCell(5, 1);
        ClickCell(6, 1);
        QCOMPARE(other.UntilPumping("turn 3"), QString("turn 3"));
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().History.size(), std::size_t(1), WaitMs);
    }

  private slots:
    void cleanup() {
        form.reset();
        QFile::remove(scratch.filePath(QStringLiteral("gubra.ini")));
        QFile::remove(scratch.filePath(QStringLiteral("statistics.txt")));
    }

    void joinedWindowPlaysAgainstALinePlayer() {
        Make();
        // The last move's line would cross the cells compared below.
        if (form->Flow().Settings().lastMove) A("MMPosledniTah")->trigger();
        QVERIFY(!form->Flow().Settings().lastMove);
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}));
        // Through the dialog, as the player joins.
        boxes->joins.push_back(JoinRequest{"127.0.0.1", s.port, s.code, "EVA", {}});
        QVERIFY(A("MMPripojitSe")->isEnabled());
        A("MMPripojitSe")->trigger();
        QCOMPARE(boxes->joinDialogs, 1);
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 1);
        // Until the other seat is taken the host asks nobody: clicks do nothing.
        QVERIFY(!form->MayMove());
        ClickCell(5, 1);
        QCOMPARE(form->Flow().Entry.SelX, 0);
        Peer other;
        QVERIFY(other.Connect(s.port));
        other.Say(("hello gubra 1 " + s.code + " ADAM").toUtf8());
        QVERIFY(!other.UntilPumping("ready").isEmpty());
        // The host's names; no take-back in a network game, no joining twice.
        QCOMPARE(form->PlayerName(1), std::string("EVA"));
        QVERIFY(!A("MMPripojitSe")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(form->PlayerName(3), std::string("ADAM"), WaitMs);

        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        ClickCell(5, 1);
        ClickCell(6, 1);
        QCOMPARE(other.UntilPumping("move 1"), QString("move 1 5 1 6 1"));
        QVERIFY(!A("MMZpetTah")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().Tahy.Occupied[6][1], 1, WaitMs);

        const Colour empty = CellPixel(11, 16), piece = CellPixel(12, 16);
        QVERIFY(empty != piece);
        QCOMPARE(other.UntilPumping("turn 3"), QString("turn 3"));
        other.Say("move 12 16 11 16");
        QCOMPARE(other.UntilPumping("move 3"), QString("move 3 12 16 11 16"));
        QTRY_COMPARE_WITH_TIMEOUT(CellPixel(11, 16), piece, WaitMs);
        QVERIFY(CellPixel(12, 16) != piece);
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        QVERIFY(boxes->shown.empty());

        // Leaving ends the game here; the seat waits at the host.
        A("MMUkoncitHra")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        QVERIFY(!form->Room().NetworkGameShown());
        QCOMPARE(other.UntilPumping("left 1"), QString("left 1"));
        // His own settings again, and nothing of the host's stored.
        QCOMPARE(form->PlayerName(1), std::string("HRÁČ1"));
        QVERIFY(!form->Flow().Settings().lastMove);
        form->StoredSettings().Store();
        QSettings stored(scratch.filePath(QStringLiteral("gubra.ini")), QSettings::IniFormat);
        QVERIFY(!stored.allKeys().isEmpty());
        for (const QString& key : stored.allKeys())
            QVERIFY2(!stored.value(key).toString().contains("EVA"), qPrintable(key));
    }

    // The host goes away: a note says so, the position stays and can be
    // saved; a view switch changed meanwhile stays his.
    void hostGoneKeepsThePositionToSave() {
        Make();
        Server s;
        QVERIFY(
            s.Start({"--board", "square", "--players", "2", "--remote", "1", "--level", "3=1"}));
        form->Room().JoinNetworkGame({"127.0.0.1", s.port, s.code, "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        const bool possible = form->Flow().Settings().possibleMoves;
        A("MMMozneTahy")->trigger();
        // The host's computer's reply shows landing by landing.
        form->View().SetAnimationStep(1);
        if (!form->Flow().Settings().animation) A("MMAnimace")->trigger();
        const int frames = form->View().AnimationFrames();
        ClickCell(5, 1);
        ClickCell(6, 1);
        // The computer's reply comes from the host.
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().History.size(), std::size_t(2), WaitMs);
        QVERIFY(form->View().AnimationFrames() > frames);
        QCOMPARE(
            form->View().AnimatedLandings().back(),
            (CellPos{form->Flow().History.back().move.ToX, form->Flow().History.back().move.ToY}));
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        s.process.kill();
        QTRY_VERIFY_WITH_TIMEOUT(form->Note()->isVisible(), WaitMs);
        QVERIFY2(form->Note()->text().startsWith("Spojení s hostitelem se přerušilo"),
                 qPrintable(form->Note()->text()));
        QVERIFY(form->Flow().GameRunning());
        QVERIFY(boxes->shown.empty());
        const QString saved = scratch.filePath(QStringLiteral("net.gubra"));
        boxes->files.push_back(saved);
        A("MMUlozitHru")->trigger();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("\n5 1 6 1\n"));
        QVERIFY2(text.contains("computer 3 1\n") && !text.contains("computer 1"), text.constData());
        A("MMUkoncitHra")->trigger();
        QVERIFY(!form->Flow().GameRunning());
        QCOMPARE(form->Flow().Settings().possibleMoves, !possible);
        QCOMPARE(form->PlayerName(1), std::string("HRÁČ1"));
    }

    // The host's line that comes while a box of his own is open waits
    // until it closes.
    void linesWaitWhileABoxIsOpen() {
        Make();
        Server s;
        Peer other;
        JoinAndMove(s, other);
        QSignalSpy moved(&form->Room().Network()->Client(), &net::NetClient::moved);
        bool heldWhileOpen = false;
        QTimer::singleShot(0, form.get(), [&] {
            QMessageBox box(form.get());
            QTimer::singleShot(0, &box, [&] {
                other.Say("move 12 16 11 16");
                heldWhileOpen = moved.wait(WaitMs) && form->Flow().History.size() == 1;
                box.done(0);
            });
            box.exec();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!moved.isEmpty(), WaitMs);
        QVERIFY(heldWhileOpen);
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().History.size(), std::size_t(2), WaitMs);
        QCOMPARE(form->Flow().Tahy.Occupied[11][16], 1);
    }

    // His reversing move is asked about here, once: Storno sends nothing,
    // OK sends it and the host's echo makes it a resignation. Joining again
    // after leaving brings the whole game back.
    void resignationAskedHereAndRejoin() {
        Make();
        Server s;
        Peer other;
        JoinAndMove(s, other);
        other.Say("move 12 16 11 16");
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        boxes->answers = {MessageButton::Storno};
        ClickCell(6, 1);
        ClickCell(5, 1);
        QCOMPARE(boxes->shown.size(), std::size_t(1));
        QVERIFY(boxes->shown[0].starts_with("confirm: "));
        QVERIFY(form->MayMove());
        QCOMPARE(form->Flow().Tahy.Occupied[6][1], 1);
        ClickCell(6, 1);
        ClickCell(5, 1);
        QCOMPARE(other.UntilPumping("move 1"), QString("move 1 6 1 5 1"));
        QCOMPARE(other.UntilPumping("resign"), QString("resign 1"));
        QTRY_COMPARE_WITH_TIMEOUT(int(form->Flow().Place[1]), -1, WaitMs);
        QCOMPARE(boxes->shown.size(), std::size_t(2));

        A("MMUkoncitHra")->trigger();
        QCOMPARE(other.UntilPumping("left 1"), QString("left 1"));
        boxes->joins.push_back(JoinRequest{"127.0.0.1", s.port, s.code, "EVA", {}});
        A("MMPripojitSe")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 1);
        QCOMPARE(form->Flow().History.size(), std::size_t(3));
        QCOMPARE(int(form->Flow().Place[1]), -1);
        QCOMPARE(other.UntilPumping("joined 1"), QString("joined 1 EVA"));
        // Saved as the host has it: the other person's seat is no computer.
        const QString saved = scratch.filePath(QStringLiteral("joined.gubra"));
        boxes->files.push_back(saved);
        A("MMUlozitHru")->trigger();
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(!text.contains("computer"), text.constData());
        QVERIFY(text.contains("name 3 ADAM\n"));
    }

    // The code as a person types it: lower case, with its dash.
    void aCodeInLowerCaseWithItsDashJoins() {
        Make();
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1"}));
        QVERIFY(s.code.contains('-'));
        form->Room().JoinNetworkGame({"127.0.0.1", s.port, s.code.toLower(), "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 1);
    }

    // A server of tables restarted with its --data: the window joins its
    // table again by itself, with its token, and the game goes on; a server
    // that stays away is given up with a note after the pauses, the game
    // kept.
    void aRestartedServerIsJoinedAgain() {
        Make(std::vector<int>(40, 100));
        QTemporaryDir data;
        auto server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path()}));
        const QString port = QString::number(server->port);
        Peer ada;
        QVERIFY(ada.Connect(server->port, "127.0.0.2"));
        ada.Say("hello gubra 2 ada");
        ada.Say("open square 2");
        const QString opened = ada.Until("opened ");
        QVERIFY2(opened.startsWith("opened "), qPrintable(opened));
        const QString code = opened.mid(7);
        QCOMPARE(ada.Until("ready"), QString("ready"));
        const QByteArray token = ada.Token().toUtf8();
        form->Room().JoinNetworkGame({"127.0.0.1", server->port, code, "EVA", {}});
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 3);
        QCOMPARE(ada.UntilPumping("turn 1"), QString("turn 1"));
        ada.Say("move 5 1 6 1");
        QTRY_COMPARE_WITH_TIMEOUT(form->Flow().History.size(), std::size_t(1), WaitMs);

        server->process.kill();
        QVERIFY(server->process.waitForFinished(WaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().Network()->Rejoining(), WaitMs);
        QVERIFY2(form->Note()->text().contains("znovu"), qPrintable(form->Note()->text()));
        QVERIFY(form->Flow().GameRunning());
        server = std::make_unique<Server>();
        QVERIFY(server->Start({"--lobby", "--data", data.path(), "--port", port}));
        QTRY_VERIFY_WITH_TIMEOUT(
            !form->Room().Network()->Rejoining() && form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 3);
        QCOMPARE(form->Flow().History.size(), std::size_t(1));
        QVERIFY(form->Note()->isHidden());
        Peer back;
        QVERIFY(back.Connect(server->port, "127.0.0.2"));
        back.Say("hello gubra 2 ada");
        back.Say("join " + code.toUtf8() + ' ' + token);
        QVERIFY(back.UntilPumping("welcome 1 ").startsWith("welcome 1 "));
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        ClickCell(12, 16);
        ClickCell(11, 16);
        QCOMPARE(back.UntilPumping("move 3"), QString("move 3 12 16 11 16"));

        server->process.kill();
        QVERIFY(server->process.waitForFinished(WaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(form->Note()->text().contains("nepodařilo obnovit"), WaitMs);
        QVERIFY(!form->Room().Network()->Rejoining());
        QVERIFY(form->Flow().GameRunning());
        QCOMPARE(form->Flow().History.size(), std::size_t(2));
        QVERIFY(boxes->shown.empty());
    }

    // His seat went to somebody else while he was away: his token is void,
    // so he joins again without it, takes the free seat, and is told.
    void aVoidTokenJoinsAgainWithoutIt() {
        Make();
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1", "--remote", "3"}));
        const JoinRequest join{"127.0.0.1", s.port, s.code, "EVA", {}};
        form->Room().JoinNetworkGame(join);
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().NetworkGameShown(), WaitMs);
        QCOMPARE(form->Room().Network()->Seat(), 1);
        QVERIFY(!form->Room().Network()->Client().Token().isEmpty());
        A("MMUkoncitHra")->trigger();
        Peer other;
        QVERIFY(other.Connect(s.port, "127.0.0.5"));
        other.Say(("hello gubra 1 " + s.code + " ADAM").toUtf8());
        QVERIFY(other.UntilPumping("welcome").startsWith("welcome 1 "));
        boxes->joins.push_back(join);
        A("MMPripojitSe")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            form->Room().NetworkGameShown() && form->Room().Network()->Seat() == 3, WaitMs);
        QCOMPARE(form->Note()->text(), QString("Hostitel už nezná vaše dřívější místo; "
                                               "připojujete se znovu jako nový hráč."));
        // The question of his own "Ukončit hru", and no box besides.
        QCOMPARE(boxes->shown.size(), std::size_t(1));
        QVERIFY(boxes->shown[0].starts_with("confirm: "));
    }

    // Nobody hosts at that address and port: said in words, not Qt's.
    void nobodyHostsThereIsSaidInWords() {
        Make();
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        form->Room().JoinNetworkGame({"127.0.0.1", port, "ABCDE-FGHJK", "EVA", {}});
        QTRY_COMPARE_WITH_TIMEOUT(boxes->shown.size(), std::size_t(1), WaitMs);
        QCOMPARE(boxes->shown.front(),
                 std::string("info: Na této adrese a portu nikdo síťovou hru nehostí."));
    }

    // A host that refuses every greeting for its token, though none was
    // offered: one refusal in a box, no second connection (before, the
    // window joined again at once, without end). The name with a space goes
    // out as one word.
    void aTokenRefusedWithoutOneIsARefusal() {
        Make();
        FakeHost fake;
        fake.answer = [](const QByteArray& line) {
            return line.startsWith("hello ") ? QByteArray("refused token") : QByteArray();
        };
        QVERIFY(fake.Listen());
        form->Room().JoinNetworkGame({"127.0.0.1", fake.Port(), "ABCDE-FGHJK", "ev a", {}});
        QTRY_COMPARE_WITH_TIMEOUT(boxes->shown.size(), std::size_t(1), WaitMs);
        QCOMPARE(boxes->shown.front(),
                 std::string("info: Hostitel připojení odmítl (důvod: token)."));
        QCOMPARE(fake.peers.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(fake.peers.front()->state() != QAbstractSocket::ConnectedState,
                                 WaitMs);
        QCOMPARE(fake.heard, (QByteArrayList{"hello gubra 3 EV\u00A0A", "bye"}));
        QCOMPARE(fake.peers.size(), 1);
    }

  private:
    // EVA joins a fake host's square table of two, ADAM opposite, and is to
    // move first; `before` comes just before the first `turn`. Gives what
    // tells her window more lines from the host, or nothing if she never
    // came to move.
    std::function<void(const QByteArray&)> JoinEvaAgainstAdam(FakeHost& fake,
                                                              QByteArray before = {}) {
        fake.answer = [before](const QByteArray& line) -> QByteArray {
            if (line.startsWith("hello gubra 3 ")) return "lobby EVA";
            if (line.startsWith("join "))
                return "welcome 1 TOKEN\nboard square\nplayers 2\nname 1 EVA\nname 3 ADAM\n"
                       "ready\n" +
                       before + "turn 1";
            return {};
        };
        form->Room().JoinNetworkGame({"127.0.0.1", fake.Port(), "ABCDE-FGHJK", "EVA", {}});
        if (!QTest::qWaitFor([&] { return form->MayMove(); }, WaitMs)) return {};
        QTcpSocket* host = fake.peers.front();
        return [host](const QByteArray& lines) {
            host->write(lines + '\n');
            host->flush();
        };
    }

  private slots:
    // The host's verdicts are the game's: a place for a player whose camp
    // is nowhere near full here is shown as told, and the game goes on
    // until the host says it is over.
    void aPlaceTheHostDecidedIsShownAsTold() {
        Make();
        FakeHost fake;
        QVERIFY(fake.Listen());
        const auto tell = JoinEvaAgainstAdam(fake);
        QVERIFY(tell);
        ClickCell(4, 2);
        ClickCell(5, 3);
        QTRY_VERIFY_WITH_TIMEOUT(fake.heard.contains("move 4 2 5 3"), WaitMs);
        const std::size_t shown = boxes->shown.size();
        tell("move 1 4 2 5 3\nturn 3\nmove 3 13 15 12 14\nplace 3 1\nturn 1");
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        QCOMPARE(form->Flow().History.size(), std::size_t(2));
        QCOMPARE(int(form->Flow().Place[3]), 1);
        QCOMPARE(int(form->Flow().Place[1]), 0);
        // Over the network a place is said in the note line, stopping nobody.
        QCOMPARE(form->Note()->text(), QString("Na 1. místě se umístil ADAM."));
        QCOMPARE(boxes->shown.size(), shown);
        QVERIFY(form->Flow().GameRunning());
        // A place the game cannot take (his again) changes nothing.
        tell("place 3 2");
        tell("over");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Flow().GameRunning(), WaitMs);
        QCOMPARE(int(form->Flow().Place[3]), 1);
        QCOMPARE(int(form->Flow().Place[1]), 0);
        QCOMPARE(boxes->shown.size(), shown);
    }

    // A rated game over at a server's table: its archive's ID and both
    // players' new ratings said in the note line and the chat (a rating
    // still provisional with its "?"), in English too; a casual game's
    // archive without ratings, and the ratings of one game never said with
    // the next's.
    void theArchiveAndTheNewRatingsAreSaidAtTheTable() {
        Make();
        FakeHost fake;
        QVERIFY(fake.Listen());
        const auto tell = JoinEvaAgainstAdam(fake);
        QVERIFY(tell);
        tell("resign 3\nover\nrated 1 1500/350 1662/290\nrated 3 1580/90 1541/88\narchived 17");
        const QString note = "Hra je uložena v archivu serveru pod číslem 17. Nová hodnocení: "
                             "EVA 1500? → 1662?, ADAM 1580 → 1541.";
        QTRY_COMPARE_WITH_TIMEOUT(form->Note()->text(), note, WaitMs);
        QVERIFY(form->Chat().Panel());
        QTRY_VERIFY_WITH_TIMEOUT(form->Chat().Panel()->Log()->toPlainText().contains(note), WaitMs);
        A("MMJazykEn")->trigger();
        tell("archived 18");
        QTRY_COMPARE_WITH_TIMEOUT(form->Note()->text(),
                                  QString("The game is kept in the server's archive as number 18."),
                                  WaitMs);
        A("MMJazykCs")->trigger();
    }

    // At a server's table with a clock: each seat's time beside its name;
    // the host's warning a minute before, with the alert; the computer
    // standing in for him, said in the note line and the chat; a click on
    // the board takes his seat back, which is his again at his next turn
    // (said in English, switched to meanwhile); and the game, once over,
    // counted as played but not as his place.
    void aStandInIsToldAndTakenBackWithTheClockShown() {
        Make();
        HeardSounds sounds;
        form->Sounds().UsePlayer(sounds);
        A("MMZvuky")->trigger();
        FakeHost fake;
        QVERIFY(fake.Listen());
        const auto tell = JoinEvaAgainstAdam(fake, "clock 1 120000 - 90000 -\n");
        QVERIFY(tell);
        QTRY_VERIFY_WITH_TIMEOUT(form->Status()->Text().contains("ADAM 1:30"), WaitMs);
        QVERIFY2(form->Status()->Text().contains(QRegularExpression("EVA [12]:[0-5][0-9]")),
                 qPrintable(form->Status()->Text()));

        const std::size_t before = sounds.played.size();
        tell("standin 1 60 slow");
        QTRY_COMPARE_WITH_TIMEOUT(form->Note()->text(),
                                  QString("Táhněte: za 60 s za vás začne hrát počítač."), WaitMs);
        QVERIFY(std::find(sounds.played.begin() + long(before), sounds.played.end(),
                          Sound::YourTurn) != sounds.played.end());
        // Counted down each second, and no more once the computer has his
        // seat.
        QTRY_COMPARE_WITH_TIMEOUT(form->Note()->text(),
                                  QString("Táhněte: za 59 s za vás začne hrát počítač."), WaitMs);
        auto* countdown = form->Room().Network()->findChild<QTimer*>("StandInCountdown");
        QVERIFY(countdown && countdown->isActive());

        tell("computer 1 2 slow\nclock 0 120000 - 90000 -\nturn 1");
        QTRY_VERIFY_WITH_TIMEOUT(form->Room().Network()->StoodInHere(), WaitMs);
        QVERIFY(!countdown->isActive());
        QCOMPARE(form->Note()->text(),
                 QString("Za vás hraje počítač: 5 minut jste netáhli. Klepněte na desku a ve "
                         "svém příštím tahu hrajete zase vy."));
        QVERIFY(form->Chat().Panel());
        QTRY_VERIFY_WITH_TIMEOUT(form->Chat().Panel()->Log()->toPlainText().contains(
                                     "Za hráče EVA hraje počítač: 5 minut netáhl."),
                                 WaitMs);
        QVERIFY(!form->MayMove());
        ClickCell(3, 2);
        QTRY_VERIFY_WITH_TIMEOUT(fake.heard.contains("back"), WaitMs);
        QCOMPARE(form->Note()->text(), QString("Ve svém příštím tahu hrajete zase vy."));
        // The computer's move for her, Adam's, then her seat is hers.
        A("MMJazykEn")->trigger();
        tell("move 1 3 2 5 4\nturn 3\nmove 3 15 14 13 12\nback 1\nclock 1 120000 - 90000 -\n"
             "turn 1");
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        QCOMPARE(form->Flow().History.size(), std::size_t(2));
        QVERIFY(!form->Room().Network()->StoodInHere());
        QCOMPARE(form->Note()->text(), QString("You play again."));
        QVERIFY(
            form->Chat().Panel()->Log()->toPlainText().contains("EVA is back and plays again."));
        // Warned of her clock, in English; her move ends the counting.
        tell("standin 1 45 time");
        QTRY_COMPARE_WITH_TIMEOUT(
            form->Note()->text(),
            QString("Your move: in 45 s your time runs out and the computer plays for you."),
            WaitMs);
        QVERIFY(countdown->isActive());
        ClickCell(5, 4);
        ClickCell(6, 4);
        QTRY_VERIFY_WITH_TIMEOUT(fake.heard.contains("move 5 4 6 4"), WaitMs);
        QVERIFY(!countdown->isActive());
        // Adam goes: the computer resigns for him, and she resigns too; the
        // host says so, and that the game is over.
        tell("move 1 5 4 6 4\nturn 3\ncomputer 3 2 away\nturn 3\nmove 3 13 12 15 14\nresign 3\n"
             "turn 1");
        QTRY_VERIFY_WITH_TIMEOUT(form->MayMove(), WaitMs);
        QVERIFY(form->Chat().Panel()->Log()->toPlainText().contains(
            "The computer plays for ADAM: the player has gone."));
        ClickCell(6, 4);
        ClickCell(5, 4);
        QTRY_VERIFY_WITH_TIMEOUT(fake.heard.contains("move 6 4 5 4"), WaitMs);
        tell("move 1 6 4 5 4\nresign 1\nover");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Flow().GameRunning(), WaitMs);
        const PlayerRecord eva = form->GameStatistics().Load().Players().at({"EVA", true});
        QCOMPARE(eva.played, 1);
        QCOMPARE(eva.stoodIn, 1);
        QCOMPARE(eva.resigned, 0);
        QCOMPARE(eva.finished, 0);
        // Nor was the computer standing in for Adam an opponent of hers.
        QCOMPARE(form->GameStatistics().Load().Players().at({"ADAM", true}).stoodIn, 1);
        QVERIFY(form->GameStatistics().Load().Versus().empty());
        A("MMJazykCs")->trigger();
        A("MMZvuky")->trigger();
    }

    void wrongCodeIsRefusedWithABox() {
        Make();
        Server s;
        QVERIFY(s.Start({"--board", "square", "--players", "2", "--remote", "1"}));
        const QString wrong = s.code == "AAAAAA" ? "BBBBBB" : "AAAAAA";
        form->Room().JoinNetworkGame({"127.0.0.1", s.port, wrong, "EVA", {}});
        QTRY_COMPARE_WITH_TIMEOUT(boxes->shown.size(), std::size_t(1), WaitMs);
        QCOMPARE(boxes->shown.front(),
                 std::string("info: Hostitel připojení odmítl: špatný kód hry."));
        QVERIFY(!form->Flow().GameRunning());
        QVERIFY(A("MMNovaHra")->isEnabled());
    }
};

QTEST_MAIN(NetWindowTest)
#include "NetWindowTest.moc"
