#include "DiscContract.h"

#include "AtomicFile.h"
#include "FileUtil.h"
#include "clsIniFile.h"

#include <QStringDecoder>

#include <algorithm>

namespace Disc {
namespace {

const QString kTitleSection = QStringLiteral("Title");
const QString kTitleKey = QStringLiteral("Title");
const QString kFileNumKey = QStringLiteral("FileNum");
const QString kDefDirKey = QStringLiteral("DefDir");
const QString kSettingSection = QStringLiteral("Setting");
const QString kUrlKey = QStringLiteral("url");
const QString kCodecSection = QStringLiteral("Codec");
const QString kAutorunSection = QStringLiteral("autorun");
const QString kOpenKey = QStringLiteral("open");
const QString kIconKey = QStringLiteral("icon");
const QString kFileNameSection = QStringLiteral("FileName");

QString codecNameKey(int k) {
    return kCodecSection + QString::number(k);
}
QString codecPathKey(int k) {
    return QStringLiteral("CodecPath") + QString::number(k);
}
QString shellKey(int k) {
    return QStringLiteral("shell\\") + QString::number(k);
}
QString shellCommandKey(int k) {
    return shellKey(k) + QStringLiteral("\\command");
}

QString settingsPath(const DiscFolder& folder) {
    return folder.dataFile(settingsFile());
}
QString autorunPath(const DiscFolder& folder) {
    return folder.programFile(autorunFile());
}
QString sourceNamesPath(const QString& projectFolder) {
    return FileUtil::findNoCase(projectFolder, sourceNamesFile());
}

} // namespace

QString dataFolder() {
    return QStringLiteral("data");
}
QString settingsFile() {
    return QStringLiteral("Movie.ini");
}
QString movieTableFile() {
    return QStringLiteral("movie2.dat");
}
QString autorunFile() {
    return QStringLiteral("autorun.inf");
}
QString sourceNamesFile() {
    return QStringLiteral("File.ini");
}
QString exactSourcesFile() {
    return QStringLiteral(".bexel-sources");
}
QString partFile(int movie) {
    return QStringLiteral("data%1.dat").arg(movie);
}
QString infoTextFile(int movie) {
    return QStringLiteral("data%1.txt").arg(movie);
}
QString mainPicture(const QString& defDir, int movie) {
    return defDir + QString::number(movie) + QStringLiteral(".jpg");
}
QString skinFolder() {
    return QStringLiteral("Skin");
}
QString splashPicture() {
    return QStringLiteral("Main");
}
QString filmPicture() {
    return QStringLiteral("Film");
}
QString skinTableFile() {
    return QStringLiteral("Skin.dat");
}
QString skinSavesFile() {
    return QStringLiteral("Save.dat");
}
QString autorunProgram() {
    return QStringLiteral("Orvo.exe");
}
QString playerProgram() {
#ifdef Q_OS_WIN
    return QStringLiteral("orvo.exe");
#else
    return QStringLiteral("orvo");
#endif
}
QString playerModule() {
    return QStringLiteral("orvo_preview.so");
}
QString autorunScript() {
    return QStringLiteral("autorun.sh");
}
QString changedNamesFile() {
    return QStringLiteral("変更.txt");
}
QString pageFile() {
    return QStringLiteral("index.html");
}
QString playerFolder() {
    return QStringLiteral("Menu");
}
QStringList runtimeEntries() {
    return {QStringLiteral("lib"), QStringLiteral("plugins"), runtimeFonts(), runtimeTranslations(),
            QStringLiteral("qt.conf")};
}
QString runtimeFonts() {
    return QStringLiteral("fonts");
}
QString runtimeTranslations() {
    return QStringLiteral("translations");
}
QString runtimeFolder() {
    return QStringLiteral("runtime");
}

int MenuSettings::movieCount() const {
    return std::clamp(fileNum, 0, MovieTable::MaxMovies);
}

MenuSettings readSettings(const DiscFolder& folder, const QString& defDirDefault) {
    MenuSettings s;
    clsIniFile ini;
    const QString file = settingsPath(folder);
    s.menuTitle = ini.GetStrValue(file, kTitleSection, kTitleKey, QString());
    s.fileNum = ini.GetIntValue(file, kTitleSection, kFileNumKey, 1);
    s.defDir = ini.GetStrValue(file, kTitleSection, kDefDirKey, defDirDefault);
    s.url = ini.GetStrValue(file, kSettingSection, kUrlKey, QString());
    for (int k = 0; k < Rows; ++k) {
        s.codecName[k] = ini.GetStrValue(file, kCodecSection, codecNameKey(k), QString());
        s.codecPath[k] = ini.GetStrValue(file, kCodecSection, codecPathKey(k), QString());
    }
    const QString autorun = autorunPath(folder);
    s.icon = ini.GetStrValue(autorun, kAutorunSection, kIconKey, QString());
    for (int k = 0; k < Rows; ++k) {
        s.shellCaption[k] = ini.GetStrValue(autorun, kAutorunSection, shellKey(k), QString());
        s.shellCommand[k] =
            ini.GetStrValue(autorun, kAutorunSection, shellCommandKey(k), QString());
    }
    return s;
}

void writeTitleKeys(const DiscFolder& folder, const QString& title, const QString& fileNum,
                    const QString* defDir) {
    clsIniFile ini;
    const QString file = settingsPath(folder);
    ini.SetValue(title, file, kTitleSection, kTitleKey);
    ini.SetValue(fileNum, file, kTitleSection, kFileNumKey);
    if (defDir != nullptr)
        ini.SetValue(*defDir, file, kTitleSection, kDefDirKey);
}

void writeUrl(const DiscFolder& folder, const QString& url) {
    clsIniFile ini;
    ini.SetValue(url, settingsPath(folder), kSettingSection, kUrlKey);
}

void writeCodecRow(const DiscFolder& folder, int k, const QString& name, const QString& path) {
    clsIniFile ini;
    const QString file = settingsPath(folder);
    ini.SetValue(name, file, kCodecSection, codecNameKey(k));
    ini.SetValue(path, file, kCodecSection, codecPathKey(k));
}

void writeAutorunOpen(const DiscFolder& folder) {
    clsIniFile ini;
    ini.SetValue(autorunProgram(), autorunPath(folder), kAutorunSection, kOpenKey);
}

void writeIcon(const DiscFolder& folder, const QString& icon) {
    clsIniFile ini;
    ini.SetValue(icon, autorunPath(folder), kAutorunSection, kIconKey);
}

void writeShellRow(const DiscFolder& folder, int k, const QString& caption,
                   const QString& command) {
    clsIniFile ini;
    const QString file = autorunPath(folder);
    ini.SetValue(caption, file, kAutorunSection, shellKey(k));
    ini.SetValue(command, file, kAutorunSection, shellCommandKey(k));
}

int storedFileNum(const DiscFolder& folder, int missing) {
    clsIniFile ini;
    return ini.GetIntValue(settingsPath(folder), kTitleSection, kFileNumKey, missing);
}

QString storedAutorunOpen(const DiscFolder& folder) {
    clsIniFile ini;
    return ini.GetStrValue(autorunPath(folder), kAutorunSection, kOpenKey, QString());
}

void writeSourceName(const QString& projectFolder, int movie, const QString& name) {
    clsIniFile ini;
    ini.SetValue(name, sourceNamesPath(projectFolder), kFileNameSection, QString::number(movie));
}

QString readSourceName(const QString& projectFolder, int movie) {
    clsIniFile ini;
    return ini.GetStrValue(sourceNamesPath(projectFolder), kFileNameSection, QString::number(movie),
                           QString());
}

bool writeExactSources(const QString& projectFolder, const QStringList& sources) {
    QByteArray bytes;
    for (const QString& s : sources) {
        // A line break cannot be part of a file name the list shows; keep the lines apart.
        QString line = s;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        bytes += line.toUtf8() + '\n';
    }
    return AtomicFile::write(FileUtil::findNoCase(projectFolder, exactSourcesFile()), bytes).ok;
}

QStringList readExactSources(const QString& projectFolder) {
    // 70 paths of a few hundred bytes each; anything far larger is not this file.
    const std::optional<QByteArray> bytes = FileUtil::readRegularFile(
        FileUtil::findNoCase(projectFolder, exactSourcesFile()), qint64(1) << 20);
    if (!bytes)
        return {};
    // A name may begin with U+FEFF: read as a character, not dropped as a byte order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                  QStringConverter::Flag::Stateless);
    QStringList lines = QString(utf8(*bytes)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QList<MovieRecord> readMovieTable(const DiscFolder& folder, int count) {
    const QString file = folder.dataFile(movieTableFile());
    if (!FileUtil::FileExists(file))
        return {};
    return MovieTable::readFile(file, std::clamp(count, 0, MovieTable::RecordCount));
}

bool hasMovieTable(const DiscFolder& folder) {
    return FileUtil::FileExists(folder.dataFile(movieTableFile()));
}

bool writeMovieTable(const DiscFolder& folder, const QList<MovieRecord>& records) {
    return MovieTable::writeFile(folder.dataFile(movieTableFile()), records);
}

} // namespace Disc
