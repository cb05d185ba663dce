// A PostgreSQL of the test's own: a cluster made with initdb in a scratch
// folder, run by pg_ctl on a loopback port and a socket in that folder, as
// an unprivileged user (postgres refuses root: under root it runs as
// `nobody`, owner of the folder), stopped when the test ends, fails or
// dies (a watcher stops it once the test's process is gone).
#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gubra::test {

// A loopback port free at this moment (0 if none could be found); a
// server started on it soon after nearly always gets it.
inline quint16 FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    quint16 port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class TestPostgres {
  public:
    QString error;

    // `durable`: fsync as in production (for benchmarks); the tests run
    // without it.
    explicit TestPostgres(bool durable = false) : durable_(durable) {
        const QStringList versions =
            QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& v : versions)
            if (QFile::exists("/usr/lib/postgresql/" + v + "/bin/pg_ctl"))
                bin_ = "/usr/lib/postgresql/" + v + "/bin/";
        if (bin_.isEmpty()) {
            error = "no PostgreSQL installed (scripts/deps.sh installs it)";
            return;
        }
        if (!dir_.isValid()) {
            error = "no scratch folder";
            return;
        }
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid,
                                 nobody->pw_gid) != 0) {
                error = "cannot give the scratch folder to nobody";
                return;
            }
            as_ = {"runuser", "-u", "nobody", "--"};
        }
        if (!Run(bin_ + "initdb", {"-D", Data(), "-U", "gubra", "-A", "trust", "-E", "UTF8",
                                   "--no-sync", "--no-instructions"})) {
            error = "initdb failed: " + output_;
            return;
        }
        // A port that was free a moment ago; another is tried if it is
        // taken meanwhile.
        for (int i = 0; i < 3 && !running_; ++i) {
            port_ = FreeLoopbackPort();
            running_ = Start();
        }
        if (!running_) {
            error = "pg_ctl start failed: " + output_;
            return;
        }
        Watch();
    }
    ~TestPostgres() {
        if (running_) Stop();
    }
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    bool Running() const { return running_; }
    int Port() const { return port_; }
    std::string Uri(const QString& database = "postgres") const {
        return QString("postgresql://gubra@127.0.0.1:%1/%2").arg(port_).arg(database).toStdString();
    }
    // A database of its own for a test.
    bool CreateDatabase(const QString& name) {
        return Run(bin_ + "psql", {"-h", dir_.path(), "-p", QString::number(port_), "-U", "gubra",
                                   "-d", "postgres", "-q", "-c", "CREATE DATABASE " + name});
    }
    bool Sql(const QString& database, const QString& statement) {
        return Run(bin_ + "psql", {"-h", dir_.path(), "-p", QString::number(port_), "-U", "gubra",
                                   "-d", database, "-q", "-v", "ON_ERROR_STOP=1", "-c", statement});
    }
    // Stopped and started again under whoever uses it.
    bool Stop() {
        running_ = !Run(bin_ + "pg_ctl", {"-D", Data(), "-m", "fast", "-w", "-t", "60", "stop"});
        return !running_;
    }
    bool Start() {
        running_ =
            Run(bin_ + "pg_ctl", {"-D", Data(), "-l", dir_.filePath("log"), "-w", "-t", "60", "-o",
                                  QString("%1-k %2 -h 127.0.0.1 -p %3")
                                      .arg(durable_ ? "" : "-F ", dir_.path())
                                      .arg(port_),
                                  "start"});
        return running_;
    }
    QString Output() const { return output_; }

  private:
    QString Data() const { return dir_.filePath("data"); }

    bool Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QStringList all = as_;
        all << program << args;
        p.start(all.front(), all.mid(1));
        const bool done = p.waitForFinished(120'000);
        output_ = QString::fromUtf8(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Should the test die before its destructor, the cluster goes with it.
    void Watch() {
        const QString stop = QString("%1pg_ctl -D %2 -m immediate stop").arg(bin_, Data());
        const QString script =
            QString("while kill -0 %1 2>/dev/null; do sleep 1; done; %2%3 >/dev/null 2>&1")
                .arg(getpid())
                .arg(as_.isEmpty() ? QString() : as_.join(' ') + ' ')
                .arg(stop);
        QProcess::startDetached("setsid", {"sh", "-c", script});
    }

    QTemporaryDir dir_;
    QString bin_;
    QStringList as_;
    QString output_;
    int port_ = 0;
    bool running_ = false;
    bool durable_ = false;
};

} // namespace gubra::test
