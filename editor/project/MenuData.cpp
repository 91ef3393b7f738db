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

void setCodecRows(Disc::SettingsWrite& ini, const MenuSettings& s, bool dropSlash) {
    for (int k = 0; k < Disc::Rows; ++k) {
        const QString name = s.codecName[k];
        const QString path = dropSlash ? dropLeadingBackslash(s.codecPath[k]) : s.codecPath[k];
        if (name.isEmpty() || path.isEmpty())
            continue;
        ini.codecRow(k, name, path);
    }
}

QString cannotWrite(const QString& what, const QString& cause) {
    return QStringLiteral("%1を書き込めませんでした（%2）。\r\n"
                          "ディスクの空きと書き込みの許可を確かめてください。")
        .arg(what, cause);
}
QString cannotWrite(const QString& what, const AtomicFile::Result& result) {
    return cannotWrite(what, result.error);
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
    const int count = static_cast<int>(movies.size());
    const int countBefore = Disc::storedFileNum(folder, 0);
    const auto writeTable = [&]() -> SaveResult {
        if (!Disc::writeMovieTable(folder, table))
            return {false, cannotWrite(QStringLiteral("動画の一覧（movie2.dat）"),
                                       AtomicFile::lastError())};
        if (!Disc::writeExactSources(projectPath, exactSources))
            return {false,
                    cannotWrite(QStringLiteral("元のファイルの一覧"), AtomicFile::lastError())};
        return {};
    };
    const auto writeSettings = [&]() -> SaveResult {
        Disc::SettingsWrite ini(folder);
        ini.titleKeys(settings.menuTitle, QString::number(count));
        ini.url(settings.url);
        ini.windowsPlayer(settings.windowsPlayer);
        setCodecRows(ini, settings, true);
        const AtomicFile::Result written = ini.save();
        if (!written)
            return {false,
                    cannotWrite(QStringLiteral("設定ファイル（%1）").arg(Disc::settingsFile()),
                                written)};
        return {};
    };
    // The player reads as many movie records as "FileNum" says. A list that shrinks gets its
    // count first and a list that grows its table first, so a save stopped between the two
    // files leaves a count the table holds.
    const bool shrinks = count < countBefore;
    SaveResult result = shrinks ? writeSettings() : writeTable();
    if (result.ok)
        result = shrinks ? writeTable() : writeSettings();
    if (!result.ok)
        return result;

    Disc::AutorunWrite autorun(folder);
    autorun.open();
    autorun.icon(settings.icon);
    for (int k = 0; k < Disc::Rows; ++k) {
        const QString caption = settings.shellCaption[k];
        const QString command = dropLeadingBackslash(settings.shellCommand[k]);
        if (caption.isEmpty() || command.isEmpty())
            continue;
        autorun.shellRow(k, caption, command);
    }
    const AtomicFile::Result written = autorun.save();
    if (!written)
        return {false, cannotWrite(Disc::autorunFile(), written)};
    return {};
}

SaveResult SaveCodecSettings(const QString& projectPath, const MenuSettings& settings) {
    Disc::SettingsWrite ini(projectFolder(projectPath));
    setCodecRows(ini, settings, false);
    const AtomicFile::Result written = ini.save();
    if (!written)
        return {false, cannotWrite(QStringLiteral("Codec の設定（%1）").arg(Disc::settingsFile()),
                                   written)};
    return {};
}

SaveResult SaveSourceNames(const QString& projectPath, const QStringList& sourceFiles) {
    Disc::SourceNamesWrite ini(projectPath);
    for (qsizetype i = 0; i < sourceFiles.size(); ++i)
        ini.name(static_cast<int>(i + 1), FileUtil::GetFileName(sourceFiles[i]));
    const AtomicFile::Result written = ini.save();
    if (!written)
        return {false,
                cannotWrite(QStringLiteral("元のファイル名（%1）").arg(Disc::sourceNamesFile()),
                            written)};
    return {};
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
