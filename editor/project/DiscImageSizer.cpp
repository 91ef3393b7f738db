#include "DiscImageSizer.h"

#include "DiscImage.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {
struct Measure {
    qint64 sectors = -1;
    QString error;
};
} // namespace

DiscImageSizer::DiscImageSizer(Input input, QObject* parent)
    : QObject(parent), m_input(std::move(input)), m_calm(new QTimer(this)) {
    m_calm->setSingleShot(true);
    m_calm->setInterval(calmMs);
    connect(m_calm, &QTimer::timeout, this, &DiscImageSizer::measure);
}

DiscImageSizer::~DiscImageSizer() {
    if (m_running)
        m_running->waitForFinished();
}

void DiscImageSizer::schedule() {
    m_calm->start();
}

void DiscImageSizer::measure() {
    if (m_running) {
        m_again = true; // measured once this one is done
        return;
    }
    auto* watcher = new QFutureWatcher<Measure>(this);
    m_running = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Measure m = watcher->result();
        watcher->deleteLater();
        m_running = nullptr;
        if (m_again) {
            m_again = false;
            measure();
            return;
        }
        m_sectors = m.sectors;
        emit measured(m.sectors, m.error);
    });
    watcher->setFuture(QtConcurrent::run([input = m_input()] {
        Measure m;
        try {
            m.sectors = DiscImage::predictSectors(DiscImage::plan(input), &m.error);
        } catch (const std::exception& e) {
            m.error = QString::fromLocal8Bit(e.what());
        }
        return m;
    }));
}
