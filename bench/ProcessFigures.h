// What the server benchmarks read of the server's process from /proc, and
// the file limit their thousands of sockets need.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/resource.h>

namespace gubra::bench {

// The process's user and system time so far, in clock ticks.
inline long long ProcessTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> f = stat.readAll().split(')').last().split(' ');
    // After the name: state is field 3; utime and stime are 14 and 15.
    return f.size() > 13 ? f[12].toLongLong() + f[13].toLongLong() : 0;
}

// The process's peak resident memory so far, in megabytes.
inline double PeakMegabytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : status.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// As many open files as the system allows this process.
inline void RaiseFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace gubra::bench
