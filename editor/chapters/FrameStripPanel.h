#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class FrameStripState;

// The chapter tab's frame strip: pages of sixteen thumbnails of the movie (a frame at the start
// of every minute, or one for every second of a chosen minute), the two time bars, the paging
// buttons, the hovered time and the buttons that copy that time into a part. Thumbnails are made
// in the background; the window never waits for a decoder.
class FrameStripPanel : public QWidget {
    Q_OBJECT
public:
    explicit FrameStripPanel(QWidget* parent = nullptr);
    ~FrameStripPanel() override;

    // The movie whose frames the strip shows; `duration` in seconds (0 when not known: the strip
    // stays empty). Resets the pages and starts in the minutes strip.
    void setMovie(const QString& file, double duration);
    // No movie: an empty strip, the mode slider does nothing.
    void clearMovie();
    // The preview's playing position, in seconds.
    void setPosition(double seconds);
    // The work folder the thumbnails are kept in ({t}tempH.bmp, {s}tempS.bmp); ends with a
    // separator or not.
    void setWorkFolder(const QString& tempDir);

    // The strip's state, for tests and the hosting tab.
    const FrameStripState& state() const;
    // Shows the minutes strip (what switching to the strip's tab does).
    void showMinutes();
    // The time the hovered thumbnail stands for, in whole seconds.
    int currentTime() const;
    // Starts the scene scan of the current movie; its marks appear on the minutes bar.
    void detectScenes();
    // Shows part k's time (1..5) in its mirror field beside the time-point buttons.
    void setPartTime(int part, const QString& text);
    QString partTime(int part) const;
    // The frame index: with the strip in neither minutes nor seconds, its sixteen boxes show the
    // movie's real frames every two seconds from `start` (the preview's position when it was
    // paused), so the user sees what comes around that moment. In the other modes the boxes keep
    // their page.
    void showFrameIndex(double start);
    // The index button: the strip's third mode, the frame index from the preview's position.
    void indexFromPosition();
    // The part (1..5) a click on a scene mark sets.
    void setSelectedPart(int part);
    int selectedPart() const;

signals:
    // The user asked to set part `part`'s time (1..5) to `seconds`.
    void timePicked(int part, double seconds);
    // The user asked for the picture at `seconds` as the main picture (0) or part 1..5's.
    void pictureRequested(int target, double seconds);
    // The user asked the preview to go to `seconds`.
    void seekRequested(double seconds);
    // The scene scan's progress (0..100) and its end with the times found, in seconds, in time
    // order (the host fills the empty part times from them).
    void sceneProgress(int percent);
    void scenesFound(const QList<double>& seconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStrip();
    void updateBars();
    void modeChanged(int value);
    void hovered(int box);
    void doubleClicked(int box);
    void contextMenuFor(int box, const QPoint& globalPos);
    void pickTime(int part, double seconds);
    void thumbnailReady(quint64 generation, int index, const QImage& picture, bool exact);
    void pageFinished(quint64 generation, bool complete);
    // `tell`: the scan ended by itself, and what it found (or that it failed) is said.
    void scenesDone(const QList<double>& seconds, bool complete, bool tell);

    struct Ui;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<FrameStripState> m_state;
};
