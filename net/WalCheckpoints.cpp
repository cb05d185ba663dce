#include "WalCheckpoints.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace gubra::net {

WalCheckpoints::WalCheckpoints(QString file) : file_(std::move(file)), thread_([this] { Run(); }) {}

WalCheckpoints::~WalCheckpoints() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpoints::Ask() {
    {
        std::lock_guard lock(mutex_);
        asked_ = true;
    }
    wake_.notify_one();
}

void WalCheckpoints::Run() {
    static QAtomicInteger<int> serial;
    const QString name = QStringLiteral("gubra-checkpoints-%1").arg(serial.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file_);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        // Opened lazily: the store's own connection made the file and its
        // schema first.
        bool opened = false;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || asked_; });
            const bool last = stop_;
            const bool asked = asked_;
            asked_ = false;
            lock.unlock();
            if (asked) {
                if (!opened) opened = db.open();
                // PASSIVE waits for no one: a checkpoint that could not
                // take everything leaves the rest to the next one. One that
                // fails (a full disk) is tried again at the next commit's ask.
                if (opened) QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            }
            lock.lock();
            if (last) break;
        }
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace gubra::net
