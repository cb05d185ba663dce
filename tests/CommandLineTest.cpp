// The game's command line: the help in the language it speaks, a network
// game to join, host or find on a server, and wrong options refused.
#include "CommandLine.h"
#include "Protocol.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <vector>

using namespace gubra;

// Runs ParseCommandLine on hand-made argument lists and checks the status it returns, what it
// prints and, in the longer tests, the CommandLine it fills in. The status is -1 when the
// arguments are accepted, 0 after help or version and 2 when they are refused. A table of rows
// covers status and output, while three separate tests look at the parsed fields, the settings
// file and the GUBRA_CODE variable. Qt Test runs the slots in the order they are declared and the
// variable belongs to the whole process, so the tests that set it also clear it for those that
// follow.
class CommandLineTest : public QObject {
    Q_OBJECT

  private:
    // Settings of the tests, never the user's.
    QTemporaryDir scratch;

  private slots:
    // Qt Test pairs this with commandLine() through the _data suffix and runs that test once for
    // each row. The texts in out and err are prefixes of the expected output, but an empty one
    // demands that nothing at all is printed on that stream.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("none") << QStringList{} << -1 << ""
                              << "";
        // Options meant for Qt's application object must pass without complaint, although an
        // unknown one such as --fast is refused.
        QTest::newRow("Qt's own") << QStringList{"-platform", "offscreen", "-reverse"} << -1 << ""
                                  << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Použití: gubra [volby] [soubor]"
                              << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Použití: gubra [volby] [soubor]"
                            << "";
        // The newline belongs to the prefix, so a longer version such as 0.1.01 would fail the
        // row.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "gubra 0.1.0\n"
                                 << "";
        QTest::newRow("unknown") << QStringList{"--fast"} << 2 << ""
                                 << "gubra: neznámá volba '--fast'\nPoužití";
        QTest::newRow("a saved game") << QStringList{"hra.gubra"} << -1 << ""
                                      << "";
        QTest::newRow("two") << QStringList{"a.gubra", "b.gubra"} << 2 << ""
                             << "gubra: nečekaný argument 'b.gubra'";
        QTest::newRow("--lang en") << QStringList{"--lang", "en"} << -1 << ""
                                   << "";
        QTest::newRow("help in English")
            << QStringList{"--lang", "en", "--help"} << 0 << "Usage: gubra [options] [file]"
            << "";
        // Covers the spelling with an equals sign, and a language given after --help.
        QTest::newRow("help in Czech")
            << QStringList{"--help", "--lang=cs"} << 0 << "Použití: gubra [volby] [soubor]"
            << "";
        QTest::newRow("unknown language") << QStringList{"--lang", "de"} << 2 << ""
                                          << "gubra: neznámý jazyk 'de'\nPoužití";
        QTest::newRow("join") << QStringList{"--join", "127.0.0.1:5000", "--code", "AB12cd"} << -1
                              << ""
                              << "";
        // A port must fit 16 bits: 70000 is above 65535, so the whole address is refused and
        // quoted.
        QTest::newRow("join, bad port")
            << QStringList{"--join", "127.0.0.1:70000", "--code", "AB12cd"} << 2 << ""
            << "gubra: neplatná adresa hostitele '127.0.0.1:70000'\nPoužití";
        // The address has no port and is still not what is complained of; the code fails on its
        // last character, while AB12cd passes in the row above.
        QTest::newRow("join, bad code")
            << QStringList{"--join", "[::1]", "--code", "AB12c!"} << 2 << ""
            << "gubra: neplatný kód hry 'AB12c!'\nPoužití";
        QTest::newRow("code without join")
            << QStringList{"--code", "AB12cd"} << 2 << ""
            << "gubra: volby --code a --name patří k --join\nPoužití";
        // 64 hexadecimal digits, the length the refusal of a bad pin asks for; the rows below
        // share it.
        const QString pin(64, QChar('a'));
        QTest::newRow("join over TLS, pinned")
            << QStringList{"--join", "tls:server.example:5000", "--code", "ABCD-EFGH-JKLM", "--pin",
                           pin}
            << -1 << ""
            << "";
        // A pin needs an address that starts with tls:, so a plain host gets the same refusal as a
        // pin with no address at all.
        QTest::newRow("pin without TLS")
            << QStringList{"--join", "server.example", "--code", "AB12cd", "--pin", pin} << 2 << ""
            << "gubra: volba --pin patří k --join nebo --server tls:adresa\nPoužití";
        QTest::newRow("pin without join")
            << QStringList{"--pin", pin} << 2 << ""
            << "gubra: volba --pin patří k --join nebo --server tls:adresa\nPoužití";
        QTest::newRow("bad pin")
            << QStringList{"--join", "tls:h", "--code", "AB12cd", "--pin", "abc"} << 2 << ""
            << "gubra: neplatný otisk 'abc': čekám 64 šestnáctkových číslic\nPoužití";
        QTest::newRow("server") << QStringList{"--server", "tls:[::1]:4000", "--pin", pin} << -1
                                << ""
                                << "";
        QTest::newRow("server without its address")
            << QStringList{"--server", "a b"} << 2 << ""
            << "gubra: neplatná adresa serveru 'a b'\nPoužití";
        // The hosting options are complete in themselves, so the refusal can only come from
        // combining them with --server.
        QTest::newRow("server and hosting")
            << QStringList{"--server", "h", "--host", "--remote", "3"} << 2 << ""
            << "gubra: volba --server nejde s jinou hrou\nPoužití";
        QTest::newRow("server pinned without TLS")
            << QStringList{"--server", "h", "--pin", pin} << 2 << ""
            << "gubra: volba --pin patří k --join nebo --server tls:adresa\nPoužití";
        QTest::newRow("server and join")
            << QStringList{"--join", "h", "--code", "AB12cd", "--server", "s"} << 2 << ""
            << "gubra: volba --server nejde s jinou hrou\nPoužití";
        QTest::newRow("server and a code")
            << QStringList{"--server", "s", "--code", "AB12cd"} << 2 << ""
            << "gubra: volby --code a --name patří k --join\nPoužití";
        QTest::newRow("server and a name")
            << QStringList{"--server", "s", "--name", "EVA"} << 2 << ""
            << "gubra: volby --code a --name patří k --join\nPoužití";
        // Here the message names --continue, not --server, unlike the rows that mix --server with
        // --join or --host.
        QTest::newRow("server and continue")
            << QStringList{"--server", "h", "--continue"} << 2 << ""
            << "gubra: volba --continue nejde s jinou hrou\nPoužití";
        QTest::newRow("join and a file")
            << QStringList{"--join", "h", "--code", "AB12cd", "a.gubra"} << 2 << ""
            << "gubra: nečekaný argument 'a.gubra'";
        // Port 0 is accepted when hosting; hostCommandLine checks that it is kept as given.
        QTest::newRow("host") << QStringList{"--host", "--remote", "3",        "--port",
                                             "0",      "--listen", "127.0.0.1"}
                              << -1 << ""
                              << "";
        QTest::newRow("host, no remote seat")
            << QStringList{"--host"} << 2 << ""
            << "gubra: chybí místo hrající přes síť: --remote HRÁČ\nPoužití";
        QTest::newRow("host, bad seat") << QStringList{"--host", "--remote", "5"} << 2 << ""
                                        << "gubra: neplatný hráč '5'\nPoužití";
        // 65536 is the first value past the 16-bit range.
        QTest::newRow("host, bad port")
            << QStringList{"--host", "--remote", "3", "--port", "65536"} << 2 << ""
            << "gubra: neplatný port '65536'\nPoužití";
        QTest::newRow("host, bad address")
            << QStringList{"--host", "--remote", "3", "--listen", "nowhere"} << 2 << ""
            << "gubra: neplatná adresa 'nowhere'\nPoužití";
        // Five characters are too few; the same code with a sixth, AB12cd, is accepted for
        // joining.
        QTest::newRow("host, bad code")
            << QStringList{"--host", "--remote", "3", "--code", "AB12c"} << 2 << ""
            << "gubra: neplatný kód hry 'AB12c'\nPoužití";
        QTest::newRow("host and join")
            << QStringList{"--host", "--remote", "3", "--join", "h", "--code", "AB12cd"} << 2 << ""
            << "gubra: volby --join a --host nejdou spolu\nPoužití";
        // Only --name is named here, since --code is allowed with --host; without --host the
        // message speaks of both.
        QTest::newRow("host with a name")
            << QStringList{"--host", "--remote", "3", "--name", "Eva"} << 2 << ""
            << "gubra: volba --name patří k --join\nPoužití";
        QTest::newRow("continue and a file")
            << QStringList{"--continue", "hra.gubra"} << 2 << ""
            << "gubra: volba --continue nejde s jinou hrou\nPoužití";
        QTest::newRow("remote without host")
            << QStringList{"--remote", "3"} << 2 << ""
            << "gubra: volby --remote, --port a --listen patří k --host\nPoužití";
        // The chosen language applies to the error as well as to the usage text after it.
        QTest::newRow("English, unknown option") << QStringList{"--lang", "en", "--fast"} << 2 << ""
                                                 << "gubra: unknown option '--fast'\nUsage";
    }

    // Without --lang the help speaks the stored language.
    void helpSpeaksTheStoredLanguage() {
        const QString ini = scratch.filePath(QStringLiteral("gubra.ini"));
        {
            // The inner scope destroys the QSettings, which writes the value to the file before
            // ParseCommandLine is given its path.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("options/language", "en");
        }
        const char* argv[] = {"gubra", "--help"};
        std::FILE* o = std::tmpfile();
        CommandLine line;
        QCOMPARE(ParseCommandLine(2, argv, o, stderr, &line, ini), 0);
        // The stream stands at its end after the printing, and C requires a reposition between
        // writing and reading the same stream.
        std::rewind(o);
        char first[64] = {};
        QVERIFY(std::fgets(first, sizeof first, o));
        std::fclose(o);
        QCOMPARE(QString::fromUtf8(first), QStringLiteral("Usage: gubra [options] [file]\n"));
        // An explicit --lang must win over the stored language: the same file still says en, yet
        // the result is cs.
        const char* run[] = {"gubra", "--lang", "cs", "hra.gubra"};
        QCOMPARE(ParseCommandLine(4, run, stdout, stderr, &line, ini), -1);
        QCOMPARE(line.language, std::string("cs"));
        QCOMPARE(line.gameFile, QStringLiteral("hra.gubra"));
    }
    // The code from the environment, so that it stays out of the process list.
    void joinCommandLine() {
        const char* argv[] = {"gubra", "--join", "[::1]:4000", "--name", "Eva"};
        CommandLine line;
        // A value inherited from the shell would supply the missing code and turn the expected
        // refusal into a success.
        qunsetenv("GUBRA_CODE");
        std::FILE* e = std::tmpfile();
        QCOMPARE(ParseCommandLine(5, argv, stdout, e, &line), 2);
        std::fclose(e);
        // The same arguments are now accepted, so the variable alone makes the difference.
        qputenv("GUBRA_CODE", "XY34zw");
        QCOMPARE(ParseCommandLine(5, argv, stdout, stderr, &line), -1);
        qunsetenv("GUBRA_CODE");
        // QVERIFY leaves the test on failure, so the lines below never dereference an empty join.
        QVERIFY(line.join);
        // The brackets only separate an IPv6 address from its port and are gone from the parsed
        // host.
        QCOMPARE(line.join->host, QStringLiteral("::1"));
        QCOMPARE(line.join->port, quint16(4000));
        QCOMPARE(line.join->code, QStringLiteral("XY34zw"));
        QCOMPARE(line.join->name, QStringLiteral("Eva"));
        // TLS stays in front of the host; the pin in small letters.
        const QByteArray pin(64, 'A');
        const char* tls[] = {"gubra",  "--join", "tls:[::1]:4000", "--code",
                             "XY34zw", "--pin",  pin.constData()};
        QCOMPARE(ParseCommandLine(7, tls, stdout, stderr, &line), -1);
        // This is the prefix tls: followed by the address ::1, again without brackets and port.
        QCOMPARE(line.join->host, QStringLiteral("tls:::1"));
        QCOMPARE(line.join->port, quint16(4000));
        QCOMPARE(line.join->pin, QString(64, QChar('a')));
        const char* server[] = {"gubra", "--server", "tls:[::1]:4000", "--pin", pin.constData()};
        // A fresh CommandLine, because line still holds the join from the calls above and would
        // spoil the last check.
        CommandLine atServer;
        QCOMPARE(ParseCommandLine(5, server, stdout, stderr, &atServer), -1);
        // Unlike join, which is split into host and port, the server address is kept as it was
        // typed; its pin is still lowered to small letters.
        QCOMPARE(atServer.server, QStringLiteral("tls:[::1]:4000"));
        QCOMPARE(atServer.serverPin, QString(64, QChar('a')));
        QVERIFY(!atServer.join);
    }
    // Hosting from the command line: the seats, where to listen, and the
    // code from the environment, else a fresh one.
    void hostCommandLine() {
        // --remote may be repeated and in any order: seats 3 and 1 here.
        const char* argv[] = {"gubra", "--host", "--remote", "3",        "--remote",
                              "1",     "--port", "0",        "--listen", "::1"};
        CommandLine line;
        qputenv("GUBRA_CODE", "XY34zw");
        QCOMPARE(ParseCommandLine(10, argv, stdout, stderr, &line), -1);
        qunsetenv("GUBRA_CODE");
        QVERIFY(line.host && !line.join);
        QCOMPARE(line.host->code, QStringLiteral("XY34zw"));
        QCOMPARE(line.host->port, quint16(0));
        QCOMPARE(line.host->listen, QStringLiteral("::1"));
        // remote is indexed by the player's number itself, so index 2 is the seat that was not
        // named.
        QVERIFY(line.host->remote[1] && line.host->remote[3] && !line.host->remote[2]);
        // Passing 6 cuts the same array after the second --remote, so port and listen must fall
        // back to their defaults. The variable is cleared by now, so the code has to be generated,
        // and only its validity can be checked.
        QCOMPARE(ParseCommandLine(6, argv, stdout, stderr, &line), -1);
        QCOMPARE(line.host->port, net::StandardPort);
        QVERIFY(line.host->listen.isEmpty());
        QVERIFY(net::IsValidCode(line.host->code.toStdString()));
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // argv borrows the buffers held in bytes, so bytes is filled completely before any pointer
        // is taken and lives until the call is over.
        std::vector<QByteArray> bytes{"gubra"};
        for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes) argv.push_back(b.constData());
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        QCOMPARE(ParseCommandLine(int(argv.size()), argv.data(), o, e), status);
        // Reads the whole stream from its start in blocks of up to 512 bytes until fread returns
        // 0, then closes it, so it can be called once per file. Decoding waits until all bytes are
        // joined, as a Czech letter of two bytes may straddle two blocks.
        auto read = [](std::FILE* f) {
            std::rewind(f);
            QByteArray all;
            char buf[512];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
            std::fclose(f);
            return QString::fromUtf8(all);
        };
        const QString printedOut = read(o), printedErr = read(e);
        QVERIFY2(out.isEmpty() || printedOut.startsWith(out), qPrintable(printedOut));
        QVERIFY2(err.isEmpty() || printedErr.startsWith(err), qPrintable(printedErr));
        // The prefix checks above let an empty expectation pass whatever was printed; these two
        // close that gap. For --fast, out is empty, so a usage text sent to the output stream
        // instead of the error stream fails here.
        QCOMPARE(printedOut.isEmpty(), out.isEmpty());
        QCOMPARE(printedErr.isEmpty(), err.isEmpty());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included after the class it
// describes.
QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
