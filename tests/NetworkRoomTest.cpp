// The network room on its own terms: a host's game shown on the board
// with the player's own settings kept apart and given back, the host's
// moves for the right seat only, and a hosting that cannot begin said in
// its dialog.
#include "FormFixture.h"
#include "HostDialog.h"

#include <QLabel>
#include <QtTest>

using namespace gubra;

class NetworkRoomTest : public QObject, public gubra::test::FormFixture {
    Q_OBJECT

  private slots:
    void cleanup() { Clear(); }

    void hostsGameThenOwnSettingsAgain() {
        Make();
        NetworkRoom& room = form->Room();
        TurnFlow& flow = form->Flow();
        flow.SetNames({"", "JÁ", "TY", "ON", "ONA"});
        const GameSettings own = flow.Settings();
        GameFile game;
        game.header.square = true;
        game.header.players = 2;
        game.header.names[1] = "ADA";
        game.header.names[3] = "BOB";
        QVERIFY(room.StartNetworkGame(game, std::array<bool, 5>{false, true, false, false, false}));
        QVERIFY(room.NetworkGameShown());
        QCOMPARE(flow.PlayerName(1), std::string("ADA"));
        QCOMPARE(room.OwnSettings().names, own.names);
        QCOMPARE(room.OwnSettings().players, own.players);
        // A second game cannot start over the one shown.
        QVERIFY(!room.StartNetworkGame(game, 1));
        // The host's move for the seat to move is played; for another seat
        // it is not.
        const int mover = flow.Tahy.CurrentPlayer;
        const MoveRecord m = flow.ChooseComputerMove();
        QVERIFY(!room.PlayHostMove(mover == 1 ? 3 : 1, m));
        QVERIFY(flow.History.empty());
        QVERIFY(room.PlayHostMove(mover, m));
        QCOMPARE(flow.History.size(), std::size_t(1));
        // Once it ends, his own names and players again.
        room.EndNetworkGame(false);
        QVERIFY(!room.NetworkGameShown());
        QCOMPARE(flow.Settings().names, own.names);
        QCOMPARE(flow.Settings().players, own.players);
    }

    void hostingThatCannotBeginIsSaid() {
        struct Case {
            const char* name;
            int remote; // 0: no seat over the network
            QString code;
            NetworkRoom::HostStart start;
            QString says;
        };
        const Case cases[] = {
            {"no network seat", 0, "ABC123", NetworkRoom::HostStart::NoNetworkSeat,
             QStringLiteral("Žádné místo v této hře se nehraje přes síť; hráči této hry sedí na "
                            "místech 1, 3.")},
            {"a bad code", 3, "AB", NetworkRoom::HostStart::Refused,
             QStringLiteral("Kód hry musí mít 6 až 16 písmen nebo číslic bez diakritiky.")},
        };
        for (const Case& c : cases) {
            Make();
            GameSettings s = form->Flow().Settings();
            s.players = 2;
            form->Flow().ApplySettings(s);
            HostRequest r;
            r.port = 0;
            r.listen = QStringLiteral("127.0.0.1");
            if (c.remote) r.remote[std::size_t(c.remote)] = true;
            r.code = c.code;
            QVERIFY2(form->Room().HostNetworkGame(r) == c.start, c.name);
            QVERIFY2(!form->Room().HostingNow(), c.name);
            QVERIFY(form->Room().HostPanel());
            QCOMPARE(form->Room().HostPanel()->Message(), c.says);
            // Nothing else is in the way: joining is still offered.
            QVERIFY2(A("MMPripojitSe")->isEnabled(), c.name);
            Clear();
        }
    }
};

QTEST_MAIN(NetworkRoomTest)
#include "NetworkRoomTest.moc"
