#pragma once

// Two ways of running out of room while a program writes, for the tests of what it leaves
// behind: a file size limit (every user may set one) and, for root, a small tmpfs.
#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FullDisk {

// Lets no file written meanwhile grow beyond limit bytes: a write past it fails (EFBIG) instead
// of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
};

// A tmpfs of 64 KB over folder for the object's life; mounted() is false where no tmpfs may be
// mounted (not root).
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        m_mounted = ::geteuid() == 0
            && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(m_folder.constData());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

    // Fills the disk with the file filler until at most bytes are free.
    bool leaveFree(qint64 bytes, const QString &filler)
    {
        QFile file(filler);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'x');
        struct statvfs info = {};
        while (::statvfs(m_folder.constData(), &info) == 0
            && qint64(info.f_bavail) * qint64(info.f_frsize) > bytes) {
            if (file.write(page) != page.size())
                return false;
        }
        return true;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace FullDisk
#endif
