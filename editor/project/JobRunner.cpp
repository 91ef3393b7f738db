#include "JobRunner.h"

#include <QThread>

#include <exception>

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() {
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool JobRunner::start(Work work) {
    if (m_thread)
        return false;
    m_cancel = false;
    m_failure.clear();
    m_thread = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            m_failure = QString::fromLocal8Bit(e.what());
            if (m_failure.isEmpty())
                m_failure = QStringLiteral("不明なエラー");
        } catch (...) {
            m_failure = QStringLiteral("不明なエラー");
        }
    });
    // Emitted on the worker thread, handled on this one.
    connect(m_thread, &QThread::finished, this, &JobRunner::onThreadFinished);
    m_thread->start();
    return true;
}

void JobRunner::onThreadFinished() {
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished();
}
