#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// Makes a folder (or a single file) read-only as a user meets it: a read-only bind mount over
// it, in a private mount namespace of this process (root ignores file modes). The namespace is made
// at the first use and goes away with the process; the mount goes when this object does. ok() is
// false where that cannot be done (not root, no mount namespaces): skip then.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& path);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool ok() const { return m_mounted; }
    const QString& why() const { return m_why; } // when not ok()

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

// The files put in place in a folder (written whole and then given their name, as every write
// here does), in the order they arrived, while this object lives.
class PlacedFiles {
public:
    explicit PlacedFiles(const QString& folder);
    ~PlacedFiles();
    PlacedFiles(const PlacedFiles&) = delete;
    PlacedFiles& operator=(const PlacedFiles&) = delete;

    // The names placed since the last call (or since the start).
    QStringList take();

private:
    QString m_folder;
    int m_fd = -1;
};

} // namespace TestSupport
