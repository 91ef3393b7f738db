#include "DiscContract.h"

#include "AtomicFile.h"
#include "FileUtil.h"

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
const QString kWindowsPlayerKey = QStringLiteral("WindowsPlayer");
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
    const ProfileDocument ini(settingsPath(folder));
    s.menuTitle = ini.readString(kTitleSection, kTitleKey, QString());
    s.fileNum = ini.readInt(kTitleSection, kFileNumKey, 1);
    s.defDir = ini.readString(kTitleSection, kDefDirKey, defDirDefault);
    s.url = ini.readString(kSettingSection, kUrlKey, QString());
    s.windowsPlayer = ini.readInt(kSettingSection, kWindowsPlayerKey, 1) != 0;
    for (int k = 0; k < Rows; ++k) {
        s.codecName[k] = ini.readString(kCodecSection, codecNameKey(k), QString());
        s.codecPath[k] = ini.readString(kCodecSection, codecPathKey(k), QString());
    }
    const ProfileDocument autorun(autorunPath(folder));
    s.icon = autorun.readString(kAutorunSection, kIconKey, QString());
    for (int k = 0; k < Rows; ++k) {
        s.shellCaption[k] = autorun.readString(kAutorunSection, shellKey(k), QString());
        s.shellCommand[k] = autorun.readString(kAutorunSection, shellCommandKey(k), QString());
    }
    return s;
}

SettingsWrite::SettingsWrite(const DiscFolder& folder) : m_doc(settingsPath(folder)) {}

void SettingsWrite::titleKeys(const QString& title, const QString& fileNum, const QString* defDir) {
    m_doc.write(kTitleSection, kTitleKey, title);
    m_doc.write(kTitleSection, kFileNumKey, fileNum);
    if (defDir != nullptr)
        m_doc.write(kTitleSection, kDefDirKey, *defDir);
}

void SettingsWrite::url(const QString& url) {
    m_doc.write(kSettingSection, kUrlKey, url);
}

void SettingsWrite::windowsPlayer(bool on) {
    // Ticked is what a missing key reads as: the file keeps the form it has without the box.
    if (on)
        m_doc.removeKey(kSettingSection, kWindowsPlayerKey);
    else
        m_doc.write(kSettingSection, kWindowsPlayerKey, QStringLiteral("0"));
}

void SettingsWrite::codecRow(int k, const QString& name, const QString& path) {
    m_doc.write(kCodecSection, codecNameKey(k), name);
    m_doc.write(kCodecSection, codecPathKey(k), path);
}

AutorunWrite::AutorunWrite(const DiscFolder& folder) : m_doc(autorunPath(folder)) {}

void AutorunWrite::open() {
    m_doc.write(kAutorunSection, kOpenKey, autorunProgram());
}

void AutorunWrite::icon(const QString& icon) {
    m_doc.write(kAutorunSection, kIconKey, icon);
}

void AutorunWrite::shellRow(int k, const QString& caption, const QString& command) {
    m_doc.write(kAutorunSection, shellKey(k), caption);
    m_doc.write(kAutorunSection, shellCommandKey(k), command);
}

AtomicFile::Result writeTitleKeys(const DiscFolder& folder, const QString& title,
                                  const QString& fileNum, const QString* defDir) {
    SettingsWrite w(folder);
    w.titleKeys(title, fileNum, defDir);
    return w.save();
}

AtomicFile::Result writeIcon(const DiscFolder& folder, const QString& icon) {
    AutorunWrite w(folder);
    w.icon(icon);
    return w.save();
}

int storedFileNum(const DiscFolder& folder, int missing) {
    return ProfileDocument(settingsPath(folder)).readInt(kTitleSection, kFileNumKey, missing);
}

QString storedAutorunOpen(const DiscFolder& folder) {
    return ProfileDocument(autorunPath(folder)).readString(kAutorunSection, kOpenKey, QString());
}

SourceNamesWrite::SourceNamesWrite(const QString& projectFolder)
    : m_doc(sourceNamesPath(projectFolder)) {}

void SourceNamesWrite::name(int movie, const QString& name) {
    m_doc.write(kFileNameSection, QString::number(movie), name);
}

QString readSourceName(const QString& projectFolder, int movie) {
    return ProfileDocument(sourceNamesPath(projectFolder))
        .readString(kFileNameSection, QString::number(movie), QString());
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
