/*
 * Reads the process's umask from its status file and turns 0666 less that mask into Qt permission
 * flags.
 */
#include "platform/runtime/FileMode.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The umask as the kernel reports it; setting it to read it would change it for every thread meanwhile.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // An empty read means the end of the file; a blank line would still hold its newline.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal: "0022" parses to 022, which is 18.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    // Without a readable mask, 022 is assumed, which denies writing to group and others.
    return S_IWGRP | S_IWOTH;
}

} // namespace

QFileDevice::Permissions newFilePermissions()
{
    // With a mask of 022 this gives 0644.
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}
