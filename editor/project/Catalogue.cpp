#include "Catalogue.h"

#include "AtomicFile.h"
#include "FileUtil.h"
#include "TextCodec.h"

#include <QFile>

namespace Catalogue {
namespace {

AtomicFile::Result writeAll(const QString& path, const QByteArray& bytes) {
    return AtomicFile::write(path, bytes);
}

} // namespace

CatalogueRecord parseLine(const QString& line) {
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            quoted = true;
        } else if (c == QLatin1Char(',') && !inQuotes) {
            fields << (quoted ? field : field.trimmed());
            field.clear();
            quoted = false;
        } else {
            field += c;
        }
    }
    fields << (quoted ? field : field.trimmed());
    CatalogueRecord r;
    r.title = fields.value(0);
    r.count = fields.value(1);
    r.folder = fields.value(2);
    return r;
}

QList<CatalogueRecord> read(const QString& path) {
    const std::optional<QByteArray> bytes =
        FileUtil::readRegularFile(path, FileUtil::TextFileLimit);
    if (!bytes)
        return {};
    const QString text = TextCodec::fromCp932(*bytes);
    QList<CatalogueRecord> out;
    QString line;
    auto flush = [&] {
        if (!line.trimmed().isEmpty())
            out << parseLine(line);
        line.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            flush();
        } else {
            line += c;
        }
    }
    flush();
    return out;
}

AtomicFile::Result write(const QString& path, const QList<CatalogueRecord>& records) {
    QByteArray bytes;
    for (const CatalogueRecord& r : records) {
        const QString line =
            QStringLiteral("\"%1\",\"%2\",\"%3\"\r\n").arg(r.title, r.count, r.folder);
        bytes += TextCodec::toCp932(line);
    }
    return writeAll(path, bytes);
}

bool createEmpty(const QString& path) {
    return writeAll(path, QByteArray(EmptyRecordLine)).ok;
}

bool storable(const QString& field) {
    return !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r')) &&
           !field.contains(QLatin1Char('\n')) && TextCodec::fitsCp932(field);
}

} // namespace Catalogue
