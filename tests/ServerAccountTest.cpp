// A player's account in "Hrát na serveru…", against a server of lines
// played by the test on loopback: a wrong password refused, a login kept
// as its session (never the password) in settings only the user reads,
// his ratings and games shown, an archived game opened into the move list
// and stepped through, the session used again by the next connection and
// by a rated table's, the logout forgetting it; in both languages. Every
// wait has a bound.
#include "ServerAccount.h"
#include "LanguageView.h"
#include "LinePeer.h"
#include "MovesPanel.h"
#include "ScriptedWindow.h"
#include "ServerDialog.h"
#include "ServerTablesView.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace gubra;
using gubra::test::WaitMs;

namespace {

const QString Token = QStringLiteral("AbCd-_0123456789abcdefghijklmnop");

// One connection of the server's, read and answered line by line while
// the window's event loop runs.
struct Line {
    QTcpSocket* socket = nullptr;
    QString Next() {
        for (int i = 0; i < 3000; ++i) {
            if (socket->canReadLine()) return QString::fromUtf8(socket->readLine()).chopped(1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            socket->waitForReadyRead(5);
        }
        return {};
    }
    // Up to the first line starting with `prefix` (others are skipped).
    QString Until(const QString& prefix) {
        for (int i = 0; i < 50; ++i) {
            const QString l = Next();
            if (l.isEmpty() || l.startsWith(prefix)) return l;
        }
        return {};
    }
    void Say(const QString& lines) {
        socket->write((lines + '\n').toUtf8());
        socket->flush();
    }
};

} // namespace

class ServerAccountTest : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;
    QTcpServer server;

    Line Accept() {
        for (int i = 0; i < 3000 && !server.hasPendingConnections(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            server.waitForNewConnection(5);
        }
        return Line{server.nextPendingConnection()};
    }
    // A connection's greeting answered: it is in the lobby.
    static void Enter(Line& l) {
        QVERIFY(l.Until("hello gubra 3 ").startsWith("hello gubra 3 "));
        l.Say("lobby ADA");
    }
    template <class T> static T* Find(QObject* in, const char* name) {
        return in->findChild<T*>(QLatin1String(name));
    }

  private slots:
    void initTestCase() { QVERIFY(server.listen(QHostAddress::LocalHost)); }

    void logsInShowsHisGamesAndOpensOne() {
        const QString settings = scratch.filePath("account.ini");
        test::ScriptedWindow w(settings);
        w.form->Tables().Open("127.0.0.1:" + QString::number(server.serverPort()));
        Line lobby = Accept();
        QVERIFY(lobby.socket);
        Enter(lobby);
        QCOMPARE(lobby.Until("list"), QString("list"));
        lobby.Say("listed");
        ServerDialog* d = w.form->Tables().Dialog();
        auto* name = Find<QLineEdit>(d, "ServerAccountName");
        auto* password = Find<QLineEdit>(d, "ServerPassword");
        auto* logIn = Find<QPushButton>(d, "ServerLogIn");
        auto* said = Find<QLabel>(d, "ServerAccountSaid");
        auto* state = Find<QLabel>(d, "ServerAccountState");
        QTRY_VERIFY_WITH_TIMEOUT(state->text() == QString("Hrajete jako host."), WaitMs);

        // What no server would take is said at once and sent nowhere.
        name->setText("Al");
        password->setText("heslo123");
        logIn->click();
        QVERIFY(said->text().startsWith("Jméno účtu má 3 až 16"));
        name->setText("Alice");
        password->setText("tajne 123");
        logIn->click();
        QCOMPARE(said->text(), QString("Heslo má 8 až 128 znaků bez mezer."));

        password->setText("spatne-heslo");
        logIn->click();
        QCOMPARE(lobby.Until("login"), QString("login Alice spatne-heslo"));
        lobby.Say("refused login");
        QTRY_COMPARE_WITH_TIMEOUT(said->text(), QString("Špatné jméno účtu nebo heslo."), WaitMs);
        QCOMPARE(state->text(), QString("Hrajete jako host."));

        password->setText("heslo123");
        logIn->click();
        QCOMPARE(lobby.Until("login"), QString("login Alice heslo123"));
        lobby.Say("account Alice " + Token);
        QCOMPARE(lobby.Until("profile"), QString("profile Alice"));
        // The server answers one question of the archive at a time (a
        // second is refused busy): the games wait for the profile.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY(!lobby.socket->canReadLine() && lobby.socket->bytesAvailable() == 0);
        lobby.Say("rating square/2 1662/291 3\nrating star/3 1530/60 12\nprofile Alice");
        QCOMPARE(lobby.Until("games"), QString("games Alice 20"));
        lobby.Say("played 42 star/3 casual 1767312000 1 Alice 2 - 2 HRÁČ 1 - 3 Mistr 3 -\n"
                  "played 41 square/2 rated 1767300000 1 Alice 1 1500/350:1662/291 3 bob 2 "
                  "1500/350:1338/291\ngames Alice 2");
        auto* games = Find<QTreeWidget>(d, "ServerGames");
        QTRY_COMPARE_WITH_TIMEOUT(games->topLevelItemCount(), 2, WaitMs);
        QCOMPARE(state->text(), QString("Přihlášen jako Alice."));
        QVERIFY(password->text().isEmpty());
        const QString profile = Find<QLabel>(d, "ServerProfile")->text();
        QVERIFY2(profile.contains("čtverec, 2 hráči: 1662? (hodnocených her: 3)"),
                 qPrintable(profile));
        QVERIFY2(profile.contains("hvězda, 3 hráči: 1530 (hodnocených her: 12)"),
                 qPrintable(profile));
        QCOMPARE(games->topLevelItem(1)->text(2), QString("hodnocená"));
        QCOMPARE(games->topLevelItem(1)->text(4),
                 QString("1. Alice (1500? → 1662?), 2. bob (1500? → 1338?)"));

        // The session is kept, readable by the user alone; the password never.
        {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY(text.contains(Token.toUtf8()));
            QVERIFY(!text.contains("heslo123"));
            QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                           QFileDevice::WriteGroup | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        }

        // The next connection logs in by the session before anything else.
        d->Connect();
        Line again = Accept();
        QVERIFY(again.socket);
        Enter(again);
        QCOMPARE(again.Next(), "session " + Token);
        again.Say("account Alice " + Token);
        QCOMPARE(again.Until("profile"), QString("profile Alice"));
        again.Say("profile Alice\nplayed 41 square/2 rated 1767300000 1 Alice 1 "
                  "1500/350:1662/291 3 bob 2 1500/350:1338/291\ngames Alice 1");
        QCOMPARE(again.Until("list"), QString("list"));
        again.Say("listed");
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QString("Přihlášen jako Alice."), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(games->topLevelItemCount(), 1, WaitMs);

        // The archived game opens in the window: its moves to step through.
        games->clearSelection();
        games->topLevelItem(0)->setSelected(true);
        Find<QPushButton>(d, "ServerOpenGame")->click();
        QCOMPARE(again.Until("game "), QString("game 41"));
        again.Say("game 41 7\ngameline # Gubra\ngameline board square\ngameline players 2\n"
                  "gameline name 1 Alice\ngameline name 3 bob\ngameline 3 2 5 4\n"
                  "gameline 15 14 13 12");
        QListWidget* rows = w.form->Moves()->Rows();
        QTRY_COMPARE_WITH_TIMEOUT(rows->count(), 2, WaitMs);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          rows->visualItemRect(rows->item(0)).center());
        QCOMPARE(w.form->View().Previewed(), 1);
        QVERIFY(said->text().startsWith("Hra 41 je otevřena"));

        // In English, the same in its words.
        w.form->Lang().Choose("en");
        QCOMPARE(state->text(), QString("Logged in as Alice."));
        QCOMPARE(Find<QLabel>(d, "ServerProfile")->text(),
                 QString("Alice has played no rated game yet."));
        QCOMPARE(games->topLevelItem(0)->text(2), QString("rated"));
        w.form->Lang().Choose("cs");

        // Logging out forgets the session.
        Find<QPushButton>(d, "ServerLogOut")->click();
        QCOMPARE(again.Until("logout"), QString("logout"));
        again.Say("loggedout");
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QString("Hrajete jako host."), WaitMs);
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(Token.toUtf8()));
    }

    // A kept session logs the lobby in, and the game's own connection
    // opening a rated table.
    void aKeptSessionLogsInARatedTable() {
        const QString settings = scratch.filePath("kept.ini");
        {
            QSettings s(settings, QSettings::IniFormat);
            s.setValue("server/sessionAt", "127.0.0.1:" + QString::number(server.serverPort()));
            s.setValue("server/session", Token);
        }
        test::ScriptedWindow w(settings);
        w.form->Tables().Open("127.0.0.1:" + QString::number(server.serverPort()));
        Line lobby = Accept();
        QVERIFY(lobby.socket);
        Enter(lobby);
        QCOMPARE(lobby.Next(), "session " + Token);
        lobby.Say("account Alice " + Token);
        QCOMPARE(lobby.Until("list"), QString("list"));
        lobby.Say("table ABCD-EFGH-JKLM square 2 1 0 waiting\nlisted");
        ServerDialog* d = w.form->Tables().Dialog();
        QTRY_COMPARE_WITH_TIMEOUT(d->Tables()->topLevelItemCount(), 1, WaitMs);
        QCOMPARE(d->Tables()->topLevelItem(0)->text(5), QString("čeká na hráče"));
        QCOMPARE(Find<QLabel>(d, "ServerAccountState")->text(), QString("Přihlášen jako Alice."));
        // A rated table is opened by the game's own connection, logged in.
        TableRequest rated;
        rated.rated = true;
        rated.listed = true;
        w.boxes.tables.push_back(rated);
        Find<QPushButton>(d, "ServerOpen")->click();
        Line table = Accept();
        QVERIFY(table.socket);
        Enter(table);
        QCOMPARE(table.Next(), "session " + Token);
        table.Say("account Alice " + Token);
        QCOMPARE(table.Until("open"), QString("open square 2 public rated"));
        table.socket->abort();
    }

    // A kept session the server no longer knows is forgotten, and the
    // connection goes on as a guest's.
    void aSessionRefusedIsForgotten() {
        const QString settings = scratch.filePath("refused.ini");
        {
            QSettings s(settings, QSettings::IniFormat);
            s.setValue("server/sessionAt", "127.0.0.1:" + QString::number(server.serverPort()));
            s.setValue("server/session", Token);
        }
        test::ScriptedWindow w(settings);
        w.form->Tables().Open("127.0.0.1:" + QString::number(server.serverPort()));
        Line lobby = Accept();
        QVERIFY(lobby.socket);
        Enter(lobby);
        QCOMPARE(lobby.Next(), "session " + Token);
        lobby.Say("refused session");
        QCOMPARE(lobby.Until("list"), QString("list"));
        ServerDialog* d = w.form->Tables().Dialog();
        QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(d, "ServerAccountSaid")->text(),
                                  QString("Přihlášení vypršelo; přihlaste se znovu heslem."),
                                  WaitMs);
        const QSettings s(settings, QSettings::IniFormat);
        QVERIFY(s.value("server/session").toString().isEmpty());
    }
};

QTEST_MAIN(ServerAccountTest)
#include "ServerAccountTest.moc"
