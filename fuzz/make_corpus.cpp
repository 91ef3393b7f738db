// Writes the seed corpus of the fuzz targets into the folder on the command line (one folder
// per target): files made by the project's own writers, then cut short, with other line ends
// and with bytes CP932 has no character for. Given the folder of the test clips as well, the
// headers of the tagged clips too.

#include "Catalogue.h"
#include "CountedText.h"
#include "DiscContract.h"
#include "InfoText.h"
#include "MovieTable.h"
#include "PartFile.h"
#include "SkinFile.h"
#include "TextCodec.h"
#include "clsIniFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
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

void skinSeeds() {
    const QList<SkinRecord> records = {
        {QStringLiteral("背景"), 0, 0, 640, 480, QStringLiteral("back.jpg"),
         QString::fromLatin1(SkinFile::PageKind)},
        {QStringLiteral("Title"), 12, 8, 320, 40, QStringLiteral("title.bmp"),
         QString::fromLatin1(SkinFile::PictureKind)},
        {QStringLiteral("ボタン"), -5, 470, 32767, -32768, QStringLiteral("表.gif"),
         QString::fromLatin1(SkinFile::SpriteKind)},
        {QString(), 0, 0, 0, 0, QString(), QStringLiteral("other")},
    };
    const QByteArray table = SkinFile::encodeTable(records);
    put("fuzz_skin_file", "writer_table.dat", table);
    put("fuzz_skin_file", "table_truncated.dat", table.left(table.size() - 3));
    put("fuzz_skin_file", "table_cut_in_numbers.dat",
        table.left(SkinFile::encodeTable(records.mid(0, 1)).size() + 9));
    put("fuzz_skin_file", "table_count_past_end.dat", QByteArray("\x40\x00GRA", 5));
    put("fuzz_skin_file", "table_bad_cp932.dat",
        QByteArray("\x03\x00\x81\xFF\x80\x01\x00\x02\x00\x03\x00\x04\x00\x01\x00\xA0\x01\x00\xFD",
                   19));
    const QByteArray saves = SkinFile::encodeSaves(
        {QStringLiteral("夏"), QStringLiteral("Winter 2"), QStringLiteral("表")});
    put("fuzz_skin_file", "writer_saves.dat", saves);
    put("fuzz_skin_file", "saves_lf_only.dat", lineEnds(saves, "\n"));
    put("fuzz_skin_file", "saves_odd_lines.dat", "\r\n\n a \r\r\nlast\r" + cp932("二") + '\x81');
    put("fuzz_skin_file", "empty.dat", QByteArray());
}

void infoTextSeeds() {
    const QByteArray w = InfoText::encode(QStringLiteral("一行目\n\n二行目 ~\\\n"));
    put("fuzz_info_text", "writer.txt", w);
    put("fuzz_info_text", "writer_one_line.txt", InfoText::encode(QStringLiteral("説明")));
    put("fuzz_info_text", "lf_only.txt", lineEnds(w, "\n"));
    put("fuzz_info_text", "cr_only.txt", lineEnds(w, "\r"));
    put("fuzz_info_text", "no_final_break.txt", w.chopped(2));
    put("fuzz_info_text", "line_ends_only.txt", "\r\n\r\r\n\n\r");
    put("fuzz_info_text", "lone_lead_at_end.txt", cp932("説明") + '\x81');
    put("fuzz_info_text", "bad_cp932.txt", QByteArray("\x80\xA0\xFD\x81\x0A\xEF\xFC\r\n", 9));
    put("fuzz_info_text", "empty.txt", QByteArray());
}

QByteArray image(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) {
        std::fprintf(stderr, "cannot write a %s picture\n", format);
        std::exit(1);
    }
    return bytes;
}

void le16(QByteArray& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void le32(QByteArray& out, quint32 v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// A 4 × 2 BMP of 8 bits a pixel, run-length coded, with a palette of four colours.
QByteArray rleBmp() {
    QByteArray pixels("\x04\x01\x00\x00\x02\x02\x02\x03\x00\x00\x00\x01", 12);
    QByteArray out("BM");
    le32(out, 14 + 40 + 16 + pixels.size());
    le32(out, 0);
    le32(out, 14 + 40 + 16);
    le32(out, 40);
    le32(out, 4);
    le32(out, 2);
    le16(out, 1);
    le16(out, 8);
    le32(out, 1); // RLE8
    le32(out, pixels.size());
    le32(out, 2835);
    le32(out, 2835);
    le32(out, 4);
    le32(out, 0);
    out += QByteArray("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);
    return out + pixels;
}

// A 2 × 2 GIF of four colours (Qt writes no GIF), with a comment before the picture.
QByteArray gif() {
    QByteArray out("GIF89a");
    le16(out, 2);
    le16(out, 2);
    out += QByteArray("\x81\x00\x00", 3); // a global table of four colours
    out += QByteArray("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\xFF\xFF\xFF", 12);
    out += QByteArray("\x21\xFE\x02hi\x00", 6);
    out += QByteArray("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
    // Code size 2, three bits a code: clear 0 1 clear 2 3 end, the table never grows a bit.
    out += QByteArray("\x02\x03\x44\xA8\x15\x00", 6);
    return out + ';';
}

void pictureSeeds() {
    QImage picture(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 32, y * 40, (x * y * 9) % 256));
    }
    const QByteArray jpeg = image(picture, "JPEG");
    put("fuzz_picture", "writer.jpg", jpeg);
    put("fuzz_picture", "jpeg_without_end.jpg", jpeg.chopped(2));
    put("fuzz_picture", "jpeg_cut_in_scan.jpg", jpeg.left(jpeg.size() * 3 / 4));
    put("fuzz_picture", "jpeg_trailing_bytes.jpg", jpeg + "tail");
    const QByteArray bmp = image(picture, "BMP");
    put("fuzz_picture", "writer.bmp", bmp);
    put("fuzz_picture", "bmp_short_pixels.bmp", bmp.chopped(1));
    put("fuzz_picture", "writer_indexed.bmp",
        image(picture.convertToFormat(QImage::Format_Indexed8), "BMP"));
    put("fuzz_picture", "writer_mono.bmp",
        image(picture.convertToFormat(QImage::Format_Mono), "BMP"));
    const QByteArray rle = rleBmp();
    put("fuzz_picture", "rle8.bmp", rle);
    put("fuzz_picture", "rle8_without_end.bmp", rle.chopped(2));
    const QByteArray png = image(picture, "PNG");
    put("fuzz_picture", "writer.png", png);
    put("fuzz_picture", "png_without_end.png", png.chopped(12));
    QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(1, 2, 3, 4));
    put("fuzz_picture", "writer_alpha.png", image(alpha, "PNG"));
    const QByteArray g = gif();
    put("fuzz_picture", "two_by_two.gif", g);
    put("fuzz_picture", "gif_without_trailer.gif", g.chopped(1));
    if (QImageWriter::supportedImageFormats().contains("ico")) {
        const QByteArray ico = image(picture.scaled(16, 16), "ICO");
        put("fuzz_picture", "writer.ico", ico);
        put("fuzz_picture", "ico_short.ico", ico.chopped(8));
    }
    put("fuzz_picture", "empty.jpg", QByteArray());
    put("fuzz_picture", "signature_only.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4));
}

void be32(QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// An ISO base media box; "©" stands for QuickTime's 0xA9.
QByteArray isoBox(const char* type, const QByteArray& content) {
    QByteArray out;
    be32(out, 8 + content.size());
    return out + QByteArray(type).replace("©", "\xA9") + content;
}

QByteArray dataItem(const char* type, const char* utf8) {
    QByteArray data;
    be32(data, 1); // UTF-8
    be32(data, 0);
    return isoBox(type, isoBox("data", data + utf8));
}

QByteArray riffChunk(const char* id, const QByteArray& content) {
    QByteArray out(id);
    le32(out, content.size());
    return out + content + (content.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray riff(const QByteArray& chunks) {
    QByteArray out("RIFF");
    le32(out, 4 + chunks.size());
    return out + "AVI " + chunks;
}

// The test clip's boxes (MP4) or chunks (AVI) with the media data left out: their headers, the
// sample tables and the tags as FFmpeg writes them, in a few kilobytes.
QByteArray clipHeaders(const QString& path) {
    const QByteArray clip = fileBytes(path);
    const bool avi = clip.startsWith("RIFF");
    QByteArray out;
    for (qsizetype at = avi ? 12 : 0; at + 8 <= clip.size();) {
        const QByteArray type = clip.mid(at + (avi ? 0 : 4), 4);
        const auto b = [&](int i) {
            return static_cast<quint32>(static_cast<unsigned char>(clip[at + i]));
        };
        const qsizetype size = avi ? 8 + (b(4) | b(5) << 8 | b(6) << 16 | b(7) << 24)
                                   : (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
        if (size < 8)
            break;
        if (type == "mdat")
            out += isoBox("mdat", {});
        else if (avi && clip.mid(at + 8, 4) == "movi")
            out += riffChunk("LIST", "movi");
        else if (type != "idx1")
            out += clip.mid(at, size + (avi ? size % 2 : 0));
        at += size + (avi ? size % 2 : 0);
    }
    return avi ? riff(out) : out;
}

// The clip's tags: an item list and QuickTime texts, an AVI INFO list; then cut short, with
// sizes of 0 and of 64 bits, and the test clips' headers when their folder is given.
void tagSeeds(const QString& testMedia) {
    QByteArray fileType("isom");
    be32(fileType, 0x200);
    fileType = isoBox("ftyp", fileType + "isom");
    const QByteArray items = dataItem("©nam", "題名") + dataItem("©ART", "作者") +
                             dataItem("cprt", "(c) 作者") + dataItem("©cmt", "説明") +
                             dataItem("desc", "description");
    const QByteArray meta = isoBox("meta", QByteArray(4, '\0') + isoBox("ilst", items));
    QByteArray quickTime;
    for (const char* type : {"©nam", "©aut", "©cpy", "©cmt"}) {
        QByteArray text;
        be32(text, 0x000555C4); // 5 bytes, language "und"
        quickTime += isoBox(type, text + "QT tx");
    }
    const QByteArray mp4 =
        fileType + isoBox("mdat", "media") + isoBox("moov", isoBox("udta", meta + quickTime));
    put("fuzz_movie_tags", "item_list_and_quicktime.mp4", mp4);
    put("fuzz_movie_tags", "cut_in_the_list.mp4", mp4.left(mp4.size() - 40));
    QByteArray toTheEnd = fileType;
    be32(toTheEnd, 0);
    put("fuzz_movie_tags", "size_zero.mp4", toTheEnd + "moov" + isoBox("udta", meta));
    QByteArray wide = fileType;
    be32(wide, 1);
    wide += "moov";
    be32(wide, 0);
    be32(wide, 16 + 8 + meta.size());
    put("fuzz_movie_tags", "size_64_bits.mp4", wide + isoBox("udta", meta));

    const QByteArray info =
        riffChunk("LIST", "INFO" + riffChunk("INAM", "Title") + riffChunk("IART", "Author\0") +
                              riffChunk("ICOP", TextCodec::toCp932(QStringLiteral("著作権"))) +
                              riffChunk("ICMT", "Comment"));
    const QByteArray avi = riff(riffChunk("LIST", "hdrl") + info + riffChunk("JUNK", "....") +
                                riffChunk("LIST", "movi"));
    put("fuzz_movie_tags", "info_list.avi", avi);
    put("fuzz_movie_tags", "cut_in_the_info_list.avi", avi.left(40));
    put("fuzz_movie_tags", "empty.mp4", QByteArray());

    if (testMedia.isEmpty())
        return;
    put("fuzz_movie_tags", "clip_4x3_headers.mp4",
        clipHeaders(QDir(testMedia).filePath(QStringLiteral("clip_4x3.mp4"))));
    put("fuzz_movie_tags", "clip_mpeg4_headers.avi",
        clipHeaders(QDir(testMedia).filePath(QStringLiteral("clip_mpeg4.avi"))));
}

void discSeeds(const QTemporaryDir& tmp) {
    const QString root = tmp.filePath(QStringLiteral("disc"));
    QDir().mkpath(root + QStringLiteral("/data"));
    const DiscFolder folder(root, QString());
    const QString defDir = QStringLiteral("旅行");
    Disc::SettingsWrite ini(folder);
    ini.titleKeys(QStringLiteral("夏の旅行"), QStringLiteral("3"), &defDir);
    ini.url(QStringLiteral("http://example.com/"));
    ini.codecRow(0, QStringLiteral("MPEG-2"), QStringLiteral("codec\\mpeg2.exe"));
    ini.codecRow(2, QStringLiteral("Only name"), QString());
    ini.save();
    const QByteArray settings = fileBytes(folder.dataFile(Disc::settingsFile()));
    put("fuzz_disc_contract", "writer_movie.ini", settings);
    put("fuzz_disc_contract", "movie_lf_only.ini", lineEnds(settings, "\n"));
    put("fuzz_disc_contract", "movie_truncated.ini", settings.left(settings.size() / 2));
    put("fuzz_disc_contract", "movie_odd_counts.ini",
        "[Title]\r\nFileNum=999\r\n[title]\r\nFileNum=-1\r\nDefDir=\r\n[Codec]\r\nCodec1=x\r\n"
        "CodecPath1=" +
            QByteArray(300, 'p') + "\r\n");
    QByteArray le("\xFF\xFE", 2);
    for (QChar c : TextCodec::fromCp932(settings)) {
        le += static_cast<char>(c.unicode() & 0xFF);
        le += static_cast<char>(c.unicode() >> 8);
    }
    put("fuzz_disc_contract", "movie_utf16le.ini", le);

    Disc::AutorunWrite autorun(folder);
    autorun.open();
    autorun.icon(QStringLiteral("data\\Skin\\disc.ico"));
    autorun.shellRow(0, QStringLiteral("メニュー"), QStringLiteral("Orvo.exe"));
    autorun.shellRow(1, QStringLiteral("Sub menu"), QStringLiteral("Orvo.exe sub"));
    autorun.save();
    put("fuzz_disc_contract", "writer_autorun.inf",
        fileBytes(folder.programFile(Disc::autorunFile())));

    Disc::SourceNamesWrite names(root);
    names.name(1, QStringLiteral("旅行 1.avi"));
    names.name(2, QStringLiteral("clip.mpg"));
    names.save();
    put("fuzz_disc_contract", "writer_file.ini",
        fileBytes(root + QLatin1Char('/') + Disc::sourceNamesFile()));

    Disc::writeExactSources(
        root, {QStringLiteral("/videos/旅行 1.avi"), QString(), QStringLiteral("C:\\clip\r.mpg")});
    const QByteArray sources = fileBytes(root + QLatin1Char('/') + Disc::exactSourcesFile());
    put("fuzz_disc_contract", "writer_sources.txt", sources);
    put("fuzz_disc_contract", "sources_no_final_break.txt", sources.chopped(1));
    put("fuzz_disc_contract", "sources_bad_utf8.txt",
        QByteArray("a\xC3\n\xED\xA0\x80\r\n\n\0x", 11));
    put("fuzz_disc_contract", "empty.txt", QByteArray());
}

// Names as a disc's files give them, for the fixed tree of the target.
void pathSeeds() {
    const char* const names[] = {
        "data\\movie.ini",      "DATA/Skin/main",      "data\\out\\s1.jpg",
        "..\\disc2\\x.jpg",     "data/rel/x.jpg",      "data/up/DATA/movie.ini",
        "data\\dangling\\x",    "data/loop/x",         "C:\\data\\movie.ini",
        "\\\\server\\share",    "data/pic.jpg",        "data/inner/../INNER/main",
        ".\\data\\.\\skin\\..", "data\\none\\new.jpg", "",
    };
    int n = 0;
    for (const char* name : names)
        put("fuzz_find_no_case", QByteArray("name_" + QByteArray::number(++n)).constData(), name);
    put("fuzz_find_no_case", "utf8_non_ascii", "data/表示/ünï.JPG");
    put("fuzz_find_no_case", "cp932_non_ascii", cp932("DATA\\表示\\Ünï.jpg"));
    put("fuzz_find_no_case", "nul_inside", QByteArray("DATA/out\0x/s1.jpg", 17));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> [test media folder]\n", argv[0]);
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
    skinSeeds();
    infoTextSeeds();
    pictureSeeds();
    discSeeds(tmp);
    pathSeeds();
    tagSeeds(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    return 0;
}
