// SPDX-License-Identifier: MIT
#include "platform/PseudoTerminal.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

bool isPseudoTerminal(const QString& path) {
#ifdef Q_OS_LINUX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    // Linux numbers the client sides of its pseudo-terminals with the majors 136 to 143.
    const unsigned int major = ::major(info.st_rdev);
    return major >= 136 && major <= 143;
#else
    Q_UNUSED(path);
    return false;
#endif
}
