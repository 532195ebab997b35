#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `check` in a child process that sees a disk of `bytes` at `folder` (a tmpfs in a mount namespace of its own,
// made through a user namespace, so no privilege is needed). The child exits with `check`'s result, which is
// returned; -1 when the system lets no process make such a disk, -2 when the child failed otherwise. The child is
// forked from this process: `check` may use files and threads but no event loop.
inline int onSmallDisk(const QString &folder, qint64 bytes, const std::function<int()> &check)
{
    const QByteArray path = QFile::encodeName(folder);
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        auto writeTo = [](const char *file, const QByteArray &text) {
            const int fd = ::open(file, O_WRONLY);
            const bool written = fd >= 0 && ::write(fd, text.constData(), std::size_t(text.size())) == text.size();
            if (fd >= 0)
                ::close(fd);
            return written;
        };
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeTo("/proc/self/setgroups", "deny")
            || !writeTo("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !writeTo("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            ::_exit(255);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("pelmox-test", path.constData(), "tmpfs", 0, options.constData()) != 0)
            ::_exit(255);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}
