#include "MovieInfo.h"

#include "TimeText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <cmath>

namespace MovieInfo {
namespace {

// Offsets in a canonical AVI file: "RIFF" size "AVI " "LIST" size "hdrl" "avih" size, the main
// header, "LIST" size "strl" "strh" size, the first stream header.
constexpr qsizetype MainHeaderTag = 24, MainHeader = 32;
constexpr qsizetype StreamHeaderTag = 100, StreamHeader = 108;
constexpr qsizetype FrameTime = MainHeader, Width = MainHeader + 32, Height = MainHeader + 36;
constexpr qsizetype Codec = StreamHeader + 4, Length = StreamHeader + 32;
constexpr qsizetype HeadersEnd = Length + 4;

qint32 int32At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

bool tagAt(const QByteArray& bytes, qsizetype offset, const char (&tag)[5]) {
    return bytes.mid(offset, 4) == QByteArray::fromRawData(tag, 4);
}

// The locale's short time pattern with the seconds, as the system writes a file's time
// ("H:mm" becomes "H:mm:ss"); the long pattern spells the units out ("2時04分44秒") and is too
// wide for its label.
QString timeWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    return format;
}

} // namespace

std::optional<AviFacts> readAviFacts(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(HeadersEnd);
    if (bytes.size() < HeadersEnd || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "AVI ") ||
        !tagAt(bytes, MainHeaderTag, "avih") || !tagAt(bytes, StreamHeaderTag, "strh"))
        return std::nullopt;

    const qint32 frameTime = int32At(bytes, FrameTime); // microseconds per frame
    if (frameTime <= 0)
        return std::nullopt;
    // Whole numbers with halves to even, the default rounding mode.
    const auto fps = static_cast<qint64>(std::nearbyint(1000000.0 / frameTime));
    if (fps <= 0)
        return std::nullopt; // a frame time above two seconds rounds to no frames a second
    AviFacts facts;
    facts.width = int32At(bytes, Width);
    facts.height = int32At(bytes, Height);
    facts.fps = fps;
    const qint32 length = int32At(bytes, Length);
    facts.seconds = static_cast<qint64>(std::nearbyint(static_cast<double>(length) / fps));
    for (qsizetype i = Codec; i < Codec + 4; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        facts.codec += c >= 0x20 && c < 0x7F ? QChar(c) : QLatin1Char(' ');
    }
    return facts;
}

QString aviFactsText(const QString& path) {
    const std::optional<AviFacts> f = readAviFacts(path);
    if (!f)
        return {};
    const QString pixels = QStringLiteral("ピクセル\n");
    return QStringLiteral("Width   ") + QString::number(f->width) + pixels +
           QStringLiteral("Height  ") + QString::number(f->height) + pixels +
           QStringLiteral("Time    ") + TimeText::durationText(static_cast<double>(f->seconds)) +
           QLatin1Char('\n') + QStringLiteral("Fps     ") + QString::number(f->fps) +
           QStringLiteral("フレーム/秒\n") + QStringLiteral("Codec   ") + f->codec +
           QLatin1Char('\n');
}

bool namedAvi(const QString& fileName) {
    return fileName.endsWith(QLatin1String("avi"), Qt::CaseSensitive);
}

QString tagLines(const Tags& tags) {
    return QStringLiteral(" タイトル ：") + tags.title + QLatin1Char('\n') +
           QStringLiteral(" 製作者 ：") + tags.author + QLatin1Char('\n') +
           QStringLiteral(" 著作権 ：") + tags.copyright + QLatin1Char('\n') +
           QStringLiteral(" 情  報 ：") + tags.description + QLatin1Char('\n');
}

QString fileFacts(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return QStringLiteral(" サイズ ： ") + QString::number(info.size()) + QStringLiteral("Byte\n") +
           QStringLiteral("\u3000時刻 \u3000： ") + systemDateTime(info.lastModified()) +
           QLatin1Char('\n');
}

QString systemDateTime(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeWithSeconds(locale));
}

} // namespace MovieInfo
