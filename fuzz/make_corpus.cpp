// Writes the seed corpus of the fuzz targets into the folder on the command line (one folder
// per target): files made by the project's own writers, then cut short, with other line ends
// and with bytes CP932 has no character for.

#include "Catalogue.h"
#include "CountedText.h"
#include "MovieTable.h"
#include "PartFile.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>

namespace {

QString g_root;

void put(const char* target, const char* name, const QByteArray& bytes) {
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray lineEnds(QByteArray b, const char* end) {
    return b.replace("\r\n", end);
}

QByteArray cp932(const char* utf8) {
    return TextCodec::toCp932(QString::fromUtf8(utf8));
}

void profileSeeds(const QTemporaryDir& tmp) {
    const QString path = tmp.filePath(QStringLiteral("seed.ini"));
    auto write = [&](const char* sec, const char* key, const char* value) {
        const QString k = QString::fromUtf8(key);
        const QString v = QString::fromUtf8(value);
        ProfileFile::writeString(path, QString::fromUtf8(sec), &k, &v);
    };
    write("Menu", "Title", "サンプル メニュー");
    write("Menu", "表示", "1");
    write("Menu", "Other", "x");
    write("設定", "Title", "\"quoted value\"");
    write("設定", "表示", "-12");
    const QByteArray w = fileBytes(path);
    put("fuzz_profile", "writer_crlf.ini", w);
    put("fuzz_profile", "lf_only.ini", lineEnds(w, "\n"));
    put("fuzz_profile", "cr_only.ini", lineEnds(w, "\r"));
    put("fuzz_profile", "no_final_break.ini", w.chopped(2));
    put("fuzz_profile", "truncated_mid_character.ini", w.left(w.indexOf(cp932("メ")) + 1));
    put("fuzz_profile", "empty.ini", QByteArray());

    const QString text = TextCodec::fromCp932(w);
    put("fuzz_profile", "utf8_bom.ini", "\xEF\xBB\xBF" + text.toUtf8());
    QByteArray le("\xFF\xFE", 2);
    QByteArray be("\xFE\xFF", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        le += static_cast<char>(u & 0xFF);
        le += static_cast<char>(u >> 8);
        be += static_cast<char>(u >> 8);
        be += static_cast<char>(u & 0xFF);
    }
    put("fuzz_profile", "utf16le_bom.ini", le);
    put("fuzz_profile", "utf16be_bom.ini", be);
    put("fuzz_profile", "utf16le_odd_byte.ini", le + 'x');

    put("fuzz_profile", "bad_cp932.ini",
        "[Menu]\r\nTitle=ok\x80\xA0\xFD\xFE\xFF\x81\x20\r\n\xE0\r\n[" + cp932("設定") + "]\r\n" +
            cp932("表示") + "=\x81");
    put("fuzz_profile", "duplicates.ini",
        "; comment\r\nTitle=outside\r\n[menu]\r\n  TITLE  =  first  \r\ntitle=second\r\n\r\n"
        "[Menu]\r\nTitle=third\r\n[ " +
            cp932("設定") + " ]\r\n" + cp932("表示") + "='single'\r\n\t\r\n[" + cp932("設定") +
            "]\r\n" + cp932("表示") + "=again\r\n");
    put("fuzz_profile", "numbers.ini",
        "[Menu]\r\nTitle=4294967297\r\n" + cp932("表示") + "=  +007x\r\n[" + cp932("設定") +
            "]\r\nTitle=-2147483649\r\n" + cp932("表示") + "=\r\n");
    // "]" and "=" as the second byte of a double-byte character, a NUL inside a value.
    put("fuzz_profile", "trail_bytes.ini",
        QByteArray("[\x81]]\r\nTitle=a\r\n[Menu\x81]\r\nTitle=b\r\n[Menu]\r\nTitle=c\0d\r\n", 44));
}

void movieSeeds() {
    QList<MovieRecord> movies;
    movies << MovieRecord{};
    movies << MovieRecord{QStringLiteral("オープニング"),
                          93.5f,
                          QStringLiteral("640ｘ480"),
                          {},
                          {},
                          QStringLiteral("Movie\\open.mpg"),
                          QStringLiteral("C:\\src\\open.avi")};
    movies << MovieRecord{QStringLiteral("Second"),
                          std::numeric_limits<float>::quiet_NaN(),
                          QStringLiteral("720ｘ480"),
                          QStringLiteral("s1"),
                          QStringLiteral("s2"),
                          QStringLiteral("Movie\\表.mpg"),
                          QString()};
    const QByteArray w = MovieTable::encode(movies);
    put("fuzz_movie_table", "writer.dat", w);
    put("fuzz_movie_table", "writer_empty.dat", MovieTable::encode({}));
    put("fuzz_movie_table", "truncated.dat",
        w.left(MovieTable::encodeRecord(movies[0]).size() +
               MovieTable::encodeRecord(movies[1]).size() + 9));
    put("fuzz_movie_table", "longer_than_table.dat", w + QByteArray(40, '\x7F'));
    put("fuzz_movie_table", "empty.dat", QByteArray());
    QByteArray bad = MovieTable::encodeRecord({});
    bad += QByteArray("\x04\x00\x81\x7F\xA0\xFF", 6) + QByteArray(4, '\0');
    for (int i = 0; i < 4; ++i)
        bad += QByteArray("\x01\x00\x81", 3);
    bad += QByteArray("\x02\x00\xFD\xFC", 4);
    put("fuzz_movie_table", "bad_cp932.dat", bad);
    put("fuzz_movie_table", "count_past_end.dat",
        QByteArray("\xFF\xFF"
                   "abc",
                   5));
}

void partSeeds() {
    QList<PartRecord> parts;
    parts << PartRecord{QStringLiteral("第一章"), 0.0f, QStringLiteral("data1_1.bmp")};
    parts << PartRecord{QStringLiteral("Chapter 2"), 61.25f, QString()};
    parts << PartRecord{QString(), -std::numeric_limits<float>::infinity(), QStringLiteral("x")};
    const QByteArray w = PartFile::encode(parts);
    put("fuzz_part_file", "writer.dat", w);
    put("fuzz_part_file", "truncated.dat", w.left(w.size() / 2 + 1));
    put("fuzz_part_file", "trailing_bytes.dat", w + "tail after the five records");
    put("fuzz_part_file", "bad_cp932.dat",
        QByteArray("\x03\x00\x81\x40\x81\0\0\x80\x3F\x01\x00\xFF", 12));
    put("fuzz_part_file", "empty.dat", QByteArray());
}

void countedSeeds() {
    CountedTextWriter w;
    w.writeText(QStringLiteral("タイトル"));
    w.writeSingle(12.5f);
    w.writeInt16(-2);
    w.writeText(QString());
    w.writeText(QStringLiteral("ascii"));
    const QByteArray d = w.data();
    // Plans: text, single, int16, text; all texts; singles and int16s.
    put("fuzz_counted_text", "writer_mixed.bin", char(0x24) + d);
    put("fuzz_counted_text", "writer_texts.bin", char(0x00) + d);
    put("fuzz_counted_text", "writer_numbers.bin", char(0x99) + d);
    put("fuzz_counted_text", "truncated.bin", char(0x24) + d.left(5));
    put("fuzz_counted_text", "count_past_end.bin", QByteArray("\x00\x10\x00xy", 5));
    put("fuzz_counted_text", "plan_only.bin", QByteArray(1, '\x1B'));
}

void codecSeeds() {
    put("fuzz_text_codec", "ascii.txt", "Menu\\path~ 0123 !\"#\x7F\t\r\n");
    put("fuzz_text_codec", "writer_japanese.txt",
        cp932("表示　ソ能〜−‖ﾊﾝｶｸ①ⅰ髙") + TextCodec::toCp932(QStringLiteral("\u00A9 €")));
    put("fuzz_text_codec", "lone_lead_at_end.txt", cp932("あい") + '\x81');
    put("fuzz_text_codec", "bad_bytes.txt",
        QByteArray("\x80\xA0\xFD\xFE\xFF\x81\x20\x81\x7F\xEF\xFC\x85\x40\xEB\x40", 15));
    put("fuzz_text_codec", "extensions.txt", QByteArray("\x87\x40\xED\x40\xFA\x40\xFA\x5C", 8));
}

void catalogueSeeds(const QTemporaryDir& tmp) {
    const QString path = tmp.filePath(QStringLiteral("edit.dat"));
    Catalogue::write(
        path, {{QStringLiteral("My menu"), QStringLiteral("3"), QStringLiteral("C:\\Menus\\one")},
               {QStringLiteral("表示, comma"), QString(), QStringLiteral("二")},
               {QString(), QString(), QString()}});
    const QByteArray w = fileBytes(path);
    put("fuzz_catalogue", "writer.dat", w);
    Catalogue::createEmpty(path);
    put("fuzz_catalogue", "writer_empty_record.dat", fileBytes(path));
    put("fuzz_catalogue", "lf_only.dat", lineEnds(w, "\n"));
    put("fuzz_catalogue", "cr_only.dat", lineEnds(w, "\r"));
    put("fuzz_catalogue", "no_final_break.dat", w.chopped(2));
    put("fuzz_catalogue", "truncated_mid_character.dat", w.left(w.indexOf(cp932("二")) + 1));
    put("fuzz_catalogue", "odd_lines.dat",
        "\r\n  plain , 2 ,folder, extra\n\"open quote,1,x\r\r\n\t\r\n\"a\"b\"c\",,\"\"\n,\r");
    put("fuzz_catalogue", "bad_cp932.dat", "\"\x80\xA0\",\"\xFD\",\"\x81\"\r\n\"\x81\"\r\n");
    put("fuzz_catalogue", "empty.dat", QByteArray());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    profileSeeds(tmp);
    movieSeeds();
    partSeeds();
    countedSeeds();
    codecSeeds();
    catalogueSeeds(tmp);
    return 0;
}
