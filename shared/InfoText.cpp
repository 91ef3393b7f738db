#include "InfoText.h"

#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace InfoText {

namespace {
const QString CrLf = QStringLiteral("\r\n");
// Larger files are not information texts; read no more than this.
constexpr qint64 MaxBytes = 16 * 1024 * 1024;
} // namespace

QByteArray encode(const QString& text) {
    QString t = text;
    t.replace(CrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), CrLf);
    return TextCodec::toCp932(t + CrLf);
}

QString decode(const QByteArray& bytes) {
    QString t = TextCodec::fromCp932(bytes);
    if (t.endsWith(CrLf))
        t.chop(2);
    t.replace(CrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString read(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    return decode(f.read(MaxBytes));
}

AtomicFile::Result write(const QString& path, const QString& text) {
    if (text.isEmpty()) {
        QFile f(path);
        if (f.exists() && !f.remove())
            return {false, f.errorString()};
        return {};
    }
    return AtomicFile::write(path, encode(text));
}

} // namespace InfoText
