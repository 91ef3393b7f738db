#include "InfoText.h"

#include "FileUtil.h"
#include "TextCodec.h"

#include <QFile>

#include <algorithm>

namespace InfoText {

namespace {
const QString CrLf = QStringLiteral("\r\n");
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

QString read(const QString& path, qint64 limit) {
    // Larger files are not information texts: no more than the limit is read, and only from a
    // regular file (a pipe on a disc would hold the player).
    const std::optional<QByteArray> bytes = FileUtil::readRegularFile(
        path, std::min(limit, FileUtil::TextFileLimit), FileUtil::Oversize::Cut);
    return bytes ? decode(*bytes) : QString();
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
