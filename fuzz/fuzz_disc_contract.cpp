// The files the editor hands to the player: Disc::readSettings over any Movie.ini and
// autorun.inf, Disc::readSourceName over any File.ini and Disc::readExactSources over any
// source record. The same bytes stand for every one of these files, each read by its own
// reader; then values are written and must read back while every other value stays.

#include "DiscContract.h"
#include "FuzzSupport.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

using Disc::MenuSettings;

// The files as a disc burnt on another system may spell them.
constexpr const char* SettingsName = "disc/DATA/MOVIE.INI";
constexpr const char* AutorunName = "disc/Autorun.INF";
constexpr const char* SourceNamesName = "disc/FILE.INI";
constexpr const char* ExactSourcesName = "disc/.bexel-sources";

bool sameExceptDefDir(const MenuSettings& a, const MenuSettings& b) {
    return a.menuTitle == b.menuTitle && a.fileNum == b.fileNum && a.url == b.url &&
           a.codecName == b.codecName && a.codecPath == b.codecPath && a.icon == b.icon &&
           a.shellCaption == b.shellCaption && a.shellCommand == b.shellCommand;
}

bool same(const MenuSettings& a, const MenuSettings& b) {
    return sameExceptDefDir(a, b) && a.defDir == b.defDir;
}

// A value read through a 255-byte buffer: one line, at most 254 characters.
bool profileValue(const QString& v) {
    return !v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n')) && v.size() <= 254;
}

void checkValues(const MenuSettings& s) {
    for (const QString* v : {&s.menuTitle, &s.defDir, &s.url, &s.icon})
        FUZZ_CHECK(profileValue(*v));
    for (int k = 0; k < Disc::Rows; ++k) {
        for (const QString* v :
             {&s.codecName[k], &s.codecPath[k], &s.shellCaption[k], &s.shellCommand[k]})
            FUZZ_CHECK(profileValue(*v));
    }
    FUZZ_CHECK(s.movieCount() == std::clamp(s.fileNum, 0, MovieTable::MaxMovies));
}

void checkSettings(const DiscFolder& folder, bool unicode16) {
    const MenuSettings editor = Disc::readSettings(folder);
    const MenuSettings player = Disc::readSettings(folder, QStringLiteral("0"));
    checkValues(editor);
    checkValues(player);
    // The default counts only where the file has no "DefDir".
    FUZZ_CHECK(sameExceptDefDir(editor, player));
    if (editor.defDir != player.defDir)
        FUZZ_CHECK(editor.defDir.isEmpty() && player.defDir == QStringLiteral("0"));
    FUZZ_CHECK(same(Disc::readSettings(folder), editor));

    // Without "FileNum" the count is 1; "-1" is the only value that reads as missing.
    const int stored = Disc::storedFileNum(folder);
    if (stored != -1)
        FUZZ_CHECK(editor.fileNum == stored);
    else
        FUZZ_CHECK(editor.fileNum == 1 || editor.fileNum == -1);
    FUZZ_CHECK(profileValue(Disc::storedAutorunOpen(folder)));

    // A write changes its own values only. Only a UTF-16 file may refuse one.
    MenuSettings expected = editor;
    expected.url = QStringLiteral("http://example.com/menu");
    {
        Disc::SettingsWrite ini(folder);
        ini.url(expected.url);
        FUZZ_CHECK(ini.save().ok || unicode16);
    }
    MenuSettings got = Disc::readSettings(folder);
    if (unicode16)
        expected.url = got.url;
    FUZZ_CHECK(same(got, expected));

    expected.shellCaption[1] = QStringLiteral("再生");
    expected.shellCommand[1] = QStringLiteral("Orvo.exe 2");
    {
        Disc::AutorunWrite autorun(folder);
        autorun.shellRow(1, expected.shellCaption[1], expected.shellCommand[1]);
        FUZZ_CHECK(autorun.save().ok || unicode16);
    }
    got = Disc::readSettings(folder);
    if (unicode16) {
        expected.shellCaption[1] = got.shellCaption[1];
        expected.shellCommand[1] = got.shellCommand[1];
    }
    FUZZ_CHECK(same(got, expected));

    const QString defDir = QStringLiteral("Trip");
    expected.menuTitle = QStringLiteral("旅行");
    expected.fileNum = 12;
    expected.defDir = defDir;
    Disc::writeTitleKeys(folder, expected.menuTitle, QStringLiteral("12"), &defDir);
    got = Disc::readSettings(folder);
    if (unicode16) {
        expected.menuTitle = got.menuTitle;
        expected.fileNum = got.fileNum;
        expected.defDir = got.defDir;
    }
    FUZZ_CHECK(same(got, expected));

    {
        Disc::AutorunWrite autorun(folder);
        autorun.open();
        autorun.save();
    }
    if (!unicode16)
        FUZZ_CHECK(Disc::storedAutorunOpen(folder) == Disc::autorunProgram());
    FUZZ_CHECK(sameExceptDefDir(Disc::readSettings(folder), expected));
}

void checkSourceNames(const QString& project, bool unicode16) {
    QString names[3];
    for (int movie = 0; movie < 3; ++movie) {
        names[movie] = Disc::readSourceName(project, movie);
        FUZZ_CHECK(profileValue(names[movie]));
    }
    const QString clip = QStringLiteral("旅行 1.avi");
    {
        Disc::SourceNamesWrite ini(project);
        ini.name(2, clip);
        ini.save();
    }
    if (!unicode16)
        FUZZ_CHECK(Disc::readSourceName(project, 2) == clip);
    for (int movie = 0; movie < 2; ++movie)
        FUZZ_CHECK(Disc::readSourceName(project, movie) == names[movie]);
}

void checkExactSources(const QString& project, const QByteArray& bytes) {
    // One source a line, every one of them there, in order.
    const QStringList sources = Disc::readExactSources(project);
    // Kept exactly: a leading U+FEFF is part of the first name.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                  QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    FUZZ_CHECK(sources.join(QLatin1Char('\n')) == text);
    FUZZ_CHECK(sources.isEmpty() == bytes.isEmpty());

    // Written back, the same list; a carriage return becomes a space.
    FUZZ_CHECK(Disc::writeExactSources(project, sources));
    QStringList expected = sources;
    for (QString& s : expected)
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    FUZZ_CHECK(Disc::readExactSources(project) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const bool unicode16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    for (const char* name : {SettingsName, AutorunName, SourceNamesName, ExactSourcesName})
        FuzzSupport::writeTemp(name, bytes);
    const QString disc = FuzzSupport::tempFolder() + QStringLiteral("/disc");
    checkSettings(DiscFolder(disc, QString()), unicode16);
    checkSourceNames(disc, unicode16);
    checkExactSources(disc, bytes);
    return 0;
}
