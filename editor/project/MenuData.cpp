#include "MenuData.h"

#include "AtomicFile.h"
#include "FileUtil.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace MenuData {
namespace {

DiscFolder projectFolder(const QString& projectPath) {
    return DiscFolder(projectPath, QString());
}

void writeCodecRows(const DiscFolder& folder, const MenuSettings& s, bool dropSlash) {
    for (int k = 0; k < Disc::Rows; ++k) {
        const QString name = s.codecName[k];
        const QString path = dropSlash ? dropLeadingBackslash(s.codecPath[k]) : s.codecPath[k];
        if (name.isEmpty() || path.isEmpty())
            continue;
        Disc::writeCodecRow(folder, k, name, path);
    }
}

} // namespace

MenuSettings startValues() {
    MenuSettings s;
    s.codecName[0] = QStringLiteral("DivX Install");
    s.codecPath[0] = QStringLiteral("codec\\DivX505Bundle.exe");
    s.shellCaption[0] = QStringLiteral("Codec install");
    s.shellCommand[0] = QStringLiteral("codec\\DivX505Bundle.exe");
    return s;
}

// A failed write's message, with its cause where the system told one.
QString cannotWrite(const QString& what) {
    const QString cause = AtomicFile::lastError();
    return what + (cause.isEmpty()
                       ? QStringLiteral("ディスクの空きと書き込みの許可を確かめてください。")
                       : QStringLiteral("\r\n原因：") + cause);
}

QString dropLeadingBackslash(const QString& text) {
    return text.startsWith(QLatin1Char('\\')) ? text.mid(1) : text;
}

SaveResult SaveProject(const QString& projectPath, const MenuSettings& settings,
                       QList<MovieRecord>& movies) {
    if (movies.size() > MovieTable::MaxMovies) {
        return {false,
                QStringLiteral("動画は %1 本までしか保存できません（いまは %2 本あります）。\r\n"
                               "行を減らしてからもう一度保存してください。")
                    .arg(MovieTable::MaxMovies)
                    .arg(movies.size())};
    }
    const DiscFolder folder = projectFolder(projectPath);
    const QString dataDir = QFileInfo(folder.dataFile(Disc::settingsFile())).absolutePath();
    const QFileInfo dataInfo(dataDir);
    if (!dataInfo.isDir() || !dataInfo.isWritable() || !QFileInfo(projectPath).isWritable()) {
        return {false, QStringLiteral(
                           "プロジェクトのフォルダに書き込めないため、保存できませんでした。\r\n") +
                           QDir::toNativeSeparators(dataDir)};
    }

    QList<MovieRecord> table;
    QStringList exactSources;
    table << MovieRecord{};
    for (MovieRecord& m : movies) {
        m.discPath = dropLeadingBackslash(m.discPath);
        MovieRecord r = m;
        r.spare1.clear();
        r.spare2.clear();
        table << r;
        exactSources << m.source;
    }
    if (!Disc::writeMovieTable(folder, table)) {
        return {false,
                cannotWrite(QStringLiteral("動画の一覧（movie2.dat）を書き込めませんでした。"))};
    }
    if (!Disc::writeExactSources(projectPath, exactSources)) {
        return {false, cannotWrite(QStringLiteral("元のファイルの一覧を書き込めませんでした。"))};
    }

    const int count = static_cast<int>(movies.size());
    Disc::writeTitleKeys(folder, settings.menuTitle, QString::number(count));
    Disc::writeUrl(folder, settings.url);
    writeCodecRows(folder, settings, true);

    Disc::writeAutorunOpen(folder);
    Disc::writeIcon(folder, settings.icon);
    for (int k = 0; k < Disc::Rows; ++k) {
        const QString caption = settings.shellCaption[k];
        const QString command = dropLeadingBackslash(settings.shellCommand[k]);
        if (caption.isEmpty() || command.isEmpty())
            continue;
        Disc::writeShellRow(folder, k, caption, command);
    }

    // The profile writes report nothing; read the counts back to know they are on the disk.
    if (Disc::storedFileNum(folder) != count ||
        Disc::storedAutorunOpen(folder) != Disc::autorunProgram()) {
        return {false, cannotWrite(QStringLiteral(
                           "設定ファイル（Movie.ini / autorun.inf）を書き込めませんでした。"))};
    }
    return {};
}

void SaveCodecSettings(const QString& projectPath, const MenuSettings& settings) {
    writeCodecRows(projectFolder(projectPath), settings, false);
}

void SaveSourceNames(const QString& projectPath, const QStringList& sourceFiles) {
    for (qsizetype i = 0; i < sourceFiles.size(); ++i)
        Disc::writeSourceName(projectPath, static_cast<int>(i + 1),
                              FileUtil::GetFileName(sourceFiles[i]));
}

QString leftOut(const LoadedProject& project) {
    const int stored = project.settings.fileNum;
    if (stored <= MovieTable::MaxMovies)
        return {};
    return QStringLiteral("動画の数（FileNum）は %1 ですが、動画の一覧に入るのは %2 本までです。"
                          "最初の %2 本だけを使い、残りの %3 本は読み込みませんでした。")
        .arg(stored)
        .arg(MovieTable::MaxMovies)
        .arg(stored - MovieTable::MaxMovies);
}

LoadedProject load(const QString& projectPath) {
    LoadedProject p;
    const DiscFolder folder = projectFolder(projectPath);
    p.settings = Disc::readSettings(folder);
    p.movieCount = p.settings.movieCount();
    p.hasMovieTable = Disc::hasMovieTable(folder);
    if (p.hasMovieTable)
        p.records = Disc::readMovieTable(folder);
    // The movie table holds the CP932 form of each source; where the exact record still says
    // the same in CP932, the exact path is the one the user dropped.
    const QStringList exact = Disc::readExactSources(projectPath);
    for (qsizetype i = 0; i < exact.size() && i + 1 < p.records.size(); ++i) {
        MovieRecord& r = p.records[i + 1];
        if (!exact[i].isEmpty() && TextCodec::fromCp932(TextCodec::toCp932(exact[i])) == r.source)
            r.source = exact[i];
    }
    return p;
}

} // namespace MenuData
