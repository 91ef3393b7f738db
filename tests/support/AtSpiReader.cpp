#include "AtSpiReader.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace AtSpiReader {
namespace {

QString python() {
    // The distribution's Python holds the AT-SPI bindings its packages install.
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

} // namespace

QString unavailable() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QStringLiteral("needs an X display: runs under xvfb-run and dbus-run-session");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no session bus: runs under dbus-run-session");
    if (python().isEmpty())
        return QStringLiteral("python3 is missing");
    return {};
}

QList<QStringList> read(QString* out) {
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(python(),
                 {TestSupport::sourceDir() + QStringLiteral("/tests/support/atspi_labels.py"),
                  QString::number(QCoreApplication::applicationPid())});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 90000)) {
        reader.kill();
        reader.waitForFinished();
    }
    *out = QString::fromUtf8(reader.readAll());
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *out = QStringLiteral("exit %1: ").arg(reader.exitCode()) + *out;
        return {};
    }
    QList<QStringList> objects;
    for (const QString& line : out->split(QLatin1Char('\n')))
        if (const QStringList f = line.split(QLatin1Char('\t')); f.size() == 4)
            objects << f;
    return objects;
}

} // namespace AtSpiReader
