#pragma once

#include "DiscBuild.h"

#include <QObject>
#include <QString>

#include <functional>

// Keeps the size the disc image would have up to date while the list and the settings change:
// a change asks for a new size after a short calm; the size is measured off the GUI thread,
// and only a measure of the newest state is delivered.
class DiscImageSizer : public QObject {
    Q_OBJECT
public:
    // What the image would hold now; called on the GUI thread.
    using Input = std::function<DiscBuildInput()>;

    explicit DiscImageSizer(Input input, QObject* parent = nullptr);
    ~DiscImageSizer() override;

    // Measures again once nothing has changed for `calmMs`.
    void schedule();
    static constexpr int calmMs = 400;
    // The last size delivered, -1 before the first.
    qint64 sectors() const { return m_sectors; }

signals:
    // Sectors, or -1 with the reason when the image could not be laid out.
    void measured(qint64 sectors, const QString& error);

private:
    void measure();

    Input m_input;
    class QTimer* m_calm = nullptr;
    class QFutureWatcherBase* m_running = nullptr;
    bool m_again = false; // something changed while a measure ran
    qint64 m_sectors = -1;
};
