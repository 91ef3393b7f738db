// The lookup of paths taken from disc and project files: FileUtil::findNoCase with any relative
// name (read as UTF-8 and as CP932) against a small fixed tree with links inside and out of the
// root. Whatever it gives is empty or, as the system resolves it, inside the root.

#include "FileUtil.h"
#include "FuzzSupport.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Tree {
    QString root;          // the disc: "disc" in the temporary folder
    std::string canonical; // its path as the system resolves it
};

void makeFile(const QString& path) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FuzzSupport::fail("tree file made", __FILE__, __LINE__);
}

void makeLink(const QString& target, const QString& link) {
    if (!QFile::exists(link) && !QFileInfo(link).isSymLink() && !QFile::link(target, link))
        FuzzSupport::fail("tree link made", __FILE__, __LINE__);
}

// disc/DATA/{Movie.ini, Skin/MAIN, 表示/Ünï.jpg} and links out of it (to "outside" and to
// "disc2", whose name starts like the root's), inside it, to nowhere and to themselves.
const Tree& tree() {
    static const Tree t = [] {
        const QString top = FuzzSupport::tempFolder() + QStringLiteral("/tree");
        const QString root = top + QStringLiteral("/disc");
        makeFile(root + QStringLiteral("/DATA/Movie.ini"));
        makeFile(root + QStringLiteral("/DATA/Skin/MAIN"));
        makeFile(root + QStringLiteral("/DATA/表示/Ünï.jpg"));
        makeFile(top + QStringLiteral("/outside/s1.jpg"));
        makeFile(top + QStringLiteral("/disc2/x.jpg"));
        makeLink(top + QStringLiteral("/outside"), root + QStringLiteral("/DATA/out"));
        makeLink(QStringLiteral("../../disc2"), root + QStringLiteral("/DATA/rel"));
        makeLink(top + QStringLiteral("/outside/s1.jpg"), root + QStringLiteral("/DATA/pic.jpg"));
        makeLink(root + QStringLiteral("/DATA/Skin"), root + QStringLiteral("/DATA/inner"));
        makeLink(QStringLiteral(".."), root + QStringLiteral("/DATA/up"));
        makeLink(top + QStringLiteral("/nowhere/x"), root + QStringLiteral("/DATA/dangling"));
        makeLink(QStringLiteral("loop"), root + QStringLiteral("/DATA/loop"));
        char resolved[PATH_MAX];
        if (::realpath(QFile::encodeName(root).constData(), resolved) == nullptr)
            FuzzSupport::fail("tree resolved", __FILE__, __LINE__);
        return Tree{root, resolved};
    }();
    return t;
}

// The path as the system sees it (up to a NUL), resolved as far as it exists; a link that
// leads nowhere is followed to where it would lead, and the rest, which exists nowhere and so
// holds no link, follows by name. Nothing when the system can neither reach nor create the
// path (a loop of links, a file used as a folder).
std::optional<std::string> resolved(const QString& path) {
    std::string p = QFile::encodeName(path).constData();
    std::string rest;
    for (int step = 0; step < 64; ++step) {
        char buf[PATH_MAX];
        if (::realpath(p.c_str(), buf) != nullptr)
            return std::string(buf) + rest;
        if (errno != ENOENT)
            return std::nullopt;
        const std::string::size_type slash = p.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return std::nullopt;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
            if (n <= 0)
                return std::nullopt;
            const std::string target(buf, static_cast<size_t>(n));
            p = target.front() == '/' ? target : p.substr(0, slash + 1) + target;
            continue;
        }
        rest = p.substr(slash) + rest;
        p.erase(slash);
    }
    return std::nullopt;
}

bool inside(const std::string& root, const std::string& path) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

void check(const Tree& t, const QString& relative) {
    const QString found = FileUtil::findNoCase(t.root, relative);
    FUZZ_CHECK(FileUtil::findNoCase(t.root + QLatin1Char('/'), relative) == found);
    const QString rel = FileUtil::fromDataPath(relative);
    if (rel.startsWith(QLatin1Char('/')))
        FUZZ_CHECK(found.isEmpty());
    if (found.isEmpty())
        return;
    // Below the root as given, and below it once every link is followed.
    FUZZ_CHECK(found.startsWith(t.root + QLatin1Char('/')));
    const std::optional<std::string> real = resolved(found);
    if (real)
        FUZZ_CHECK(inside(t.canonical, *real));
    // A single safe name stays in the root's own folder.
    if (FileUtil::isSafeName(relative))
        FUZZ_CHECK(!found.mid(t.root.size() + 1).contains(QLatin1Char('/')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const Tree& t = tree();
    check(t, QString::fromUtf8(bytes));
    check(t, TextCodec::fromCp932(bytes));
    return 0;
}
