#include "TestDisc.h"

#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestDisc::TestDisc() = default;

QString TestDisc::file(const QString& relative) const {
    return root() + QLatin1Char('/') + FileUtil::fromDataPath(relative);
}

QString TestDisc::dataFile(const QString& relative) const {
    QString dir = QStringLiteral("data/");
    if (!m_sub.isEmpty())
        dir += m_sub + QLatin1Char('/');
    return file(dir + FileUtil::fromDataPath(relative));
}

bool TestDisc::write(const QString& path, const QByteArray& bytes) const {
    return TestSupport::writeBytes(path, bytes);
}

void TestDisc::writeSettings(const QString& text, const QString& name) const {
    TestSupport::writeText(dataFile(name), text);
}

void TestDisc::writeSettings(int fileNum, const QString& prefix, const QString& more) const {
    writeSettings(QStringLiteral("[Title]\r\nTitle=旅の記録\r\nFileNum=%1\r\nDefDir=%2\r\n%3")
                      .arg(fileNum)
                      .arg(prefix, more));
}

QList<MovieRecord> TestDisc::movies(int count) {
    QList<MovieRecord> out(1);
    for (int i = 1; i <= count; ++i) {
        MovieRecord r;
        r.title = QStringLiteral("Movie %1").arg(i);
        r.time = 60.0f * static_cast<float>(i);
        r.size = QStringLiteral("320ｘ240");
        r.discPath = QStringLiteral("movie\\m%1.mp4").arg(i);
        r.source = QStringLiteral("C:\\src\\m%1.mp4").arg(i);
        out.append(r);
    }
    return out;
}

void TestDisc::writeMovieTable(const QList<MovieRecord>& records, const QString& name) const {
    write(dataFile(name), MovieTable::encode(records));
}

QImage TestDisc::writePicture(const QString& path, const QColor& colour, const char* format,
                              QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, format);
    return image;
}

// Steps wide enough to survive JPEG.
QColor TestDisc::colourOf(int movie) {
    return QColor((movie % 10) * 25, (movie / 10) * 30, 128);
}

int TestDisc::movieOfColour(const QColor& colour) {
    return qRound(colour.red() / 25.0) + 10 * qRound(colour.green() / 30.0);
}

void TestDisc::writeThumbnails(const QString& prefix, int first, int last) const {
    for (int i = first; i <= last; ++i)
        writePicture(dataFile(prefix + QString::number(i) + QStringLiteral(".jpg")), colourOf(i));
}

void TestDisc::writeParts(int movie, const QList<PartRecord>& parts) const {
    write(dataFile(QStringLiteral("data%1.dat").arg(movie)), PartFile::encode(parts));
}

void TestDisc::writeVideo(const QString& relative, const QString& clip) const {
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (clip.isEmpty())
        write(target, QByteArray("not a movie"));
    else
        QFile::copy(clip, target);
}

void TestDisc::writeStandard(int count) const {
    writeSettings(count);
    writeMovieTable(movies(count));
    writeThumbnails(QStringLiteral("Trip"), 1, count);
}
