#include "CountedText.h"

#include "TextCodec.h"

#include <bit>
#include <cstring>

void CountedTextWriter::writeText(const QString& text) {
    const QByteArray bytes = TextCodec::truncateCp932(TextCodec::toCp932(text), 0xFFFF);
    const auto n = static_cast<quint16>(bytes.size());
    m_data.append(static_cast<char>(n & 0xFF));
    m_data.append(static_cast<char>(n >> 8));
    m_data.append(bytes);
}

void CountedTextWriter::writeSingle(float value) {
    const auto bits = std::bit_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        m_data.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void CountedTextWriter::writeInt16(qint16 value) {
    const auto u = static_cast<quint16>(value);
    m_data.append(static_cast<char>(u & 0xFF));
    m_data.append(static_cast<char>(u >> 8));
}

bool CountedTextReader::take(qsizetype n, const char*& p) {
    if (m_failed || n > m_data.size() - m_pos) {
        m_failed = true;
        return false;
    }
    p = m_data.constData() + m_pos;
    m_pos += n;
    return true;
}

bool CountedTextReader::readInt16(qint16& value) {
    const char* p = nullptr;
    if (!take(2, p))
        return false;
    const auto u = static_cast<quint16>(static_cast<unsigned char>(p[0]) |
                                        (static_cast<unsigned char>(p[1]) << 8));
    value = static_cast<qint16>(u);
    return true;
}

bool CountedTextReader::readText(QString& text) {
    const qsizetype start = m_pos;
    qint16 raw = 0;
    if (!readInt16(raw))
        return false;
    const auto n = static_cast<quint16>(raw);
    const char* p = nullptr;
    if (!take(n, p)) {
        m_pos = start;
        return false;
    }
    text = TextCodec::fromCp932(QByteArray(p, n));
    return true;
}

bool CountedTextReader::readSingle(float& value) {
    const char* p = nullptr;
    if (!take(4, p))
        return false;
    quint32 bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<quint32>(static_cast<unsigned char>(p[i])) << (8 * i);
    value = std::bit_cast<float>(bits);
    return true;
}
