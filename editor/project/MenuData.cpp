#include "MenuData.h"

#include "FileUtil.h"
#include "clsIniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

MenuSettings MenuSettings::startValues() {
    MenuSettings s;
    s.codecName[0] = QStringLiteral("DivX Install");
    s.codecPath[0] = QStringLiteral("codec\\DivX505Bundle.exe");
    s.shellCaption[0] = QStringLiteral("Codec install");
    s.shellCommand[0] = QStringLiteral("codec\\DivX505Bundle.exe");
    return s;
}

namespace MenuData {
namespace {

const QString kTitle = QStringLiteral("Title");
const QString kCodec = QStringLiteral("Codec");
const QString kAutorun = QStringLiteral("autorun");

QString shellKey(int k) {
    return QStringLiteral("shell\\") + QString::number(k);
}
QString shellCommandKey(int k) {
    return shellKey(k) + QStringLiteral("\\command");
}

void writeCodecRows(clsIniFile& ini, const QString& file, const MenuSettings& s, bool dropSlash) {
    for (int k = 0; k < MenuSettings::Rows; ++k) {
        const QString name = s.codecName[k];
        const QString path = dropSlash ? dropLeadingBackslash(s.codecPath[k]) : s.codecPath[k];
        if (name.isEmpty() || path.isEmpty())
            continue;
        ini.SetValue(name, file, kCodec, kCodec + QString::number(k));
        ini.SetValue(path, file, kCodec, QStringLiteral("CodecPath") + QString::number(k));
    }
}

} // namespace

QString dropLeadingBackslash(const QString& text) {
    return text.startsWith(QLatin1Char('\\')) ? text.mid(1) : text;
}

QString settingsFile(const QString& projectPath) {
    return FileUtil::findNoCase(projectPath, QStringLiteral("data/Movie.ini"));
}
QString movieTableFile(const QString& projectPath) {
    return FileUtil::findNoCase(projectPath, QStringLiteral("data/movie2.dat"));
}
QString autorunFile(const QString& projectPath) {
    return FileUtil::findNoCase(projectPath, QStringLiteral("autorun.inf"));
}
QString sourceNamesFile(const QString& projectPath) {
    return FileUtil::findNoCase(projectPath, QStringLiteral("File.ini"));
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
    const QString dataDir = QFileInfo(settingsFile(projectPath)).absolutePath();
    const QFileInfo dataInfo(dataDir);
    if (!dataInfo.isDir() || !dataInfo.isWritable() || !QFileInfo(projectPath).isWritable()) {
        return {false, QStringLiteral(
                           "プロジェクトのフォルダに書き込めないため、保存できませんでした。\r\n") +
                           QDir::toNativeSeparators(dataDir)};
    }

    QList<MovieRecord> table;
    table << MovieRecord{};
    for (MovieRecord& m : movies) {
        m.discPath = dropLeadingBackslash(m.discPath);
        MovieRecord r = m;
        r.spare1.clear();
        r.spare2.clear();
        table << r;
    }
    if (!MovieTable::writeFile(movieTableFile(projectPath), table)) {
        return {false, QStringLiteral("動画の一覧（movie2.dat）を書き込めませんでした。"
                                      "ディスクの空きと書き込みの許可を確かめてください。")};
    }

    clsIniFile ini;
    const QString movieIni = settingsFile(projectPath);
    ini.SetValue(settings.menuTitle, movieIni, kTitle, kTitle);
    ini.SetValue(static_cast<int>(movies.size()), movieIni, kTitle, QStringLiteral("FileNum"));
    ini.SetValue(settings.url, movieIni, QStringLiteral("Setting"), QStringLiteral("url"));
    writeCodecRows(ini, movieIni, settings, true);

    const QString autorun = autorunFile(projectPath);
    ini.SetValue(QStringLiteral("Orvo.exe"), autorun, kAutorun, QStringLiteral("open"));
    ini.SetValue(settings.icon, autorun, kAutorun, QStringLiteral("icon"));
    for (int k = 0; k < MenuSettings::Rows; ++k) {
        const QString caption = settings.shellCaption[k];
        const QString command = dropLeadingBackslash(settings.shellCommand[k]);
        if (caption.isEmpty() || command.isEmpty())
            continue;
        ini.SetValue(caption, autorun, kAutorun, shellKey(k));
        ini.SetValue(command, autorun, kAutorun, shellCommandKey(k));
    }

    // The profile writes report nothing; read the counts back to know they are on the disk.
    if (ini.GetIntValue(movieIni, kTitle, QStringLiteral("FileNum"), -1) != movies.size() ||
        ini.GetStrValue(autorun, kAutorun, QStringLiteral("open"), QString()) !=
            QStringLiteral("Orvo.exe")) {
        return {false,
                QStringLiteral("設定ファイル（Movie.ini / autorun.inf）を書き込めませんでした。"
                               "ディスクの空きと書き込みの許可を確かめてください。")};
    }
    return {};
}

void SaveCodecSettings(const QString& projectPath, const MenuSettings& settings) {
    clsIniFile ini;
    writeCodecRows(ini, settingsFile(projectPath), settings, false);
}

void SaveSourceNames(const QString& projectPath, const QStringList& sourceFiles) {
    clsIniFile ini;
    const QString file = sourceNamesFile(projectPath);
    for (qsizetype i = 0; i < sourceFiles.size(); ++i) {
        ini.SetValue(FileUtil::GetFileName(sourceFiles[i]), file, QStringLiteral("FileName"),
                     QString::number(i + 1));
    }
}

LoadedProject load(const QString& projectPath) {
    LoadedProject p;
    clsIniFile ini;
    const QString movieIni = settingsFile(projectPath);
    p.title = ini.GetStrValue(movieIni, kTitle, kTitle, QString());
    p.movieCount = std::clamp(ini.GetIntValue(movieIni, kTitle, QStringLiteral("FileNum"), 1), 0,
                              MovieTable::MaxMovies);
    p.folderName = ini.GetStrValue(movieIni, kTitle, QStringLiteral("DefDir"), QString());
    for (int k = 0; k < MenuSettings::Rows; ++k) {
        p.codecName[k] = ini.GetStrValue(movieIni, kCodec, kCodec + QString::number(k), QString());
        p.codecPath[k] = ini.GetStrValue(
            movieIni, kCodec, QStringLiteral("CodecPath") + QString::number(k), QString());
        p.codecRow[k] = !p.codecName[k].isEmpty() && !p.codecPath[k].isEmpty();
    }
    p.url = ini.GetStrValue(movieIni, QStringLiteral("Setting"), QStringLiteral("url"), QString());

    const QString autorun = autorunFile(projectPath);
    p.icon = ini.GetStrValue(autorun, kAutorun, QStringLiteral("icon"), QString());
    for (int k = 0; k < MenuSettings::Rows; ++k) {
        p.shellCaption[k] = ini.GetStrValue(autorun, kAutorun, shellKey(k), QString());
        p.shellCommand[k] = ini.GetStrValue(autorun, kAutorun, shellCommandKey(k), QString());
        p.shellRow[k] = !p.shellCaption[k].isEmpty() && !p.shellCommand[k].isEmpty();
    }

    const QString table = movieTableFile(projectPath);
    p.hasMovieTable = FileUtil::FileExists(table);
    if (p.hasMovieTable)
        p.records = MovieTable::readFile(table);
    return p;
}

} // namespace MenuData
