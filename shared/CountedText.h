#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The binary record files hold texts as an unsigned 16-bit little-endian byte count followed
// by that many CP932 bytes, and times as little-endian IEEE singles.
class CountedTextWriter {
public:
    // Texts longer than 65535 CP932 bytes are cut there (whole characters only).
    void writeText(const QString& text);
    void writeSingle(float value);
    void writeInt16(qint16 value);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Reads never run past the end of the data: a field that does not fit fails, the position
// stays where it was, and every later read fails too.
class CountedTextReader {
public:
    explicit CountedTextReader(const QByteArray& data) : m_data(data) {}
    bool readText(QString& text);
    bool readSingle(float& value);
    bool readInt16(qint16& value);
    bool atEnd() const { return m_pos >= m_data.size(); }

    // Records back to back from the current position: `readOne(reader, record)` reads the
    // fields of one. Reading ends after `most` records, at the end of the data, or at a record
    // cut short, which is dropped: the result holds the complete records.
    template <typename Record, typename ReadOne>
    QList<Record> readRecords(qsizetype most, ReadOne readOne) {
        QList<Record> out;
        while (out.size() < most && !atEnd()) {
            Record r;
            if (!readOne(*this, r))
                break;
            out.append(r);
        }
        return out;
    }
    bool failed() const { return m_failed; }
    qsizetype position() const { return m_pos; }

private:
    bool take(qsizetype n, const char*& p);
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};
