// A small filesystem of the test's own making, for a disk that fills: a
// tmpfs mounted in a scratch folder when the test runs as root, unmounted
// with it. Without root it says why, for the test to skip.
#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace gubra::test {

// A small filesystem of the test's own, gone with it.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    QString error;
    explicit SmallDisk(const QString& size) {
        if (geteuid() != 0) {
            error = "not root: no filesystem of the test's own can be mounted";
            return;
        }
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=" + size, "gubra-test", dir.path()});
        mounted = mount.waitForFinished(30'000) && mount.exitCode() == 0;
        if (!mounted) error = "mount failed: " + QString::fromUtf8(mount.readAllStandardError());
    }
    ~SmallDisk() {
        if (mounted) QProcess::execute("umount", {"-l", dir.path()});
    }
    // Fills what is left of it.
    void Fill() {
        QFile filler(dir.filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 100'000 && filler.write(block) == block.size() && filler.flush(); ++i) {
        }
    }
};

} // namespace gubra::test
