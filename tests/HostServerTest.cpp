// A direct host in this process, over loopback, whose computer is to move
// while every thread of its computers is held: it still answers a chat
// line, a move out of turn and a newcomer's greeting, and the computer's
// move comes once a thread is free, the one the search makes directly.
#include "HostServer.h"
#include "ComputerService.h"
#include "Gate.h"
#include "LinePeer.h"

#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace gubra;
using namespace gubra::net;
using gubra::test::Peer;

namespace {

class NoView : public PlayerView {
  public:
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() { return true; }
};

using gubra::test::Gate;

} // namespace

class HostServerTest : public QObject {
    Q_OBJECT
  private slots:
    void answersWhileItsComputerThinks() {
        // The computer to move first, as the host's search would see it.
        NoView view;
        TurnFlow start(view);
        start.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
        start.ChooseSettings(true, 2);
        start.MMSilaClick(Strength::Mistr);
        start.MMNovaHraClick();
        QCOMPARE(int(start.Tahy.CurrentPlayer), 1);
        Engine engine;
        const SearchMove first = Think(engine, AskFor(start)).move;

        ComputerService service(1);
        Gate gate;
        service.Go(AskFor(start), [&](const ComputerAnswer&) { gate.Wait(); });
        QVERIFY(gate.Reached());
        // Opened whatever happens, so that the service can end.
        const std::unique_ptr<Gate, void (*)(Gate*)> opened(&gate, [](Gate* g) { g->Open(); });

        HostSetup setup;
        setup.square = true;
        setup.players = 2;
        setup.remote[3] = true;
        setup.levels[1] = Strength::Mistr;
        HostServer host(setup, nullptr, &service);
        QVERIFY(host.Listen(QHostAddress::LocalHost, 0));
        host.Begin();

        Peer eva, ivo;
        QVERIFY(eva.Connect(host.Port()));
        eva.Say("hello gubra 2 eva");
        QCOMPARE(eva.UntilPumping("lobby"), QString("lobby EVA"));
        eva.Say("join " + QByteArray::fromStdString(host.Session().Code()));
        QVERIFY(eva.UntilPumping("welcome 3 ").startsWith("welcome 3 "));
        QCOMPARE(eva.UntilPumping("ready"), QString("ready"));
        // The game began with her: the computer's search waits for a thread.
        QCOMPARE(eva.UntilPumping("turn "), QString("turn 1"));
        QCOMPARE(service.Waiting(), std::size_t(1));
        eva.Say("say Ahoj");
        QCOMPARE(eva.UntilPumping("said "), QString("said 3 Ahoj"));
        eva.Say("move 1 1 2 2");
        QVERIFY(eva.UntilPumping("illegal ").startsWith("illegal "));
        QVERIFY(ivo.Connect(host.Port(), "127.0.0.2"));
        ivo.Say("hello gubra 2 ivo");
        QCOMPARE(ivo.UntilPumping("lobby"), QString("lobby IVO"));
        QVERIFY(eva.seen.filter(QRegularExpression("^move ")).isEmpty());

        gate.Open();
        const CellPos from = PosOf(first.from), to = PosOf(first.to);
        QCOMPARE(eva.UntilPumping("move "),
                 QString("move 1 %1 %2 %3 %4").arg(from.x).arg(from.y).arg(to.x).arg(to.y));
        QCOMPARE(eva.UntilPumping("turn "), QString("turn 3"));
    }
};

QTEST_GUILESS_MAIN(HostServerTest)
#include "HostServerTest.moc"
