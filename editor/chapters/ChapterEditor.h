#pragma once

#include "ChapterFiles.h"
#include "MediaProbe.h"
#include "MovieChapters.h"
#include "PartPicture.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QWidget;

// One movie of the movie list as the chapter tab reads it (columns 1, 2, 4 and 5).
struct ChapterMovie {
    QString title;
    QString time;
    QString discPath; // path on the disc, "folder\file.avi"
    QString source;   // the full source path
};

// A picture to make: target 0 the main picture, 1..5 a part; at `seconds` of the movie.
struct CaptureRequest {
    int target = 0;
    double seconds = 0.0;
    bool operator==(const CaptureRequest&) const = default;
};

// The chapter tab without its widgets: the movies, the current movie with its five parts (title,
// time and picture-name fields as texts), the main picture, the information text and the
// pictures waiting in the work folder (W/tempPart0.jpg main, W/tempPart{k}.jpg part k), the
// automatic setting with its six enable boxes and two modes, and saving and loading the
// movie's files in the data folder. Pictures are made off the GUI thread.
class ChapterEditor : public QObject {
    Q_OBJECT
public:
    static constexpr int PartCount = ChapterFiles::PartCount;
    static constexpr int MainTarget = ChapterFiles::MainTarget;
    enum CaptureMode { SpecifiedTime = 0, BetweenChapters = 1 };
    // A number drawn uniformly from [0, 1).
    using RandomSource = std::function<double()>;

    explicit ChapterEditor(QObject* parent = nullptr);
    ~ChapterEditor() override;

    // --- project and movies ---
    // ProjectPath and TempDir end with a separator; defDir prefixes the main pictures.
    void setProject(const QString& projectPath, const QString& tempDir, const QString& defDir);
    QString dataDir() const;
    QString tempDir() const { return m_tempDir; }
    void setMovies(const QList<ChapterMovie>& movies);
    const QList<ChapterMovie>& movies() const { return m_movies; }
    int movieCount() const { return int(m_movies.size()); }
    // The movie's part file exists (the movie table's "○").
    bool hasPartFile(int movie) const;

    // No movie chosen and every field empty (another project was opened).
    void reset();

    // --- choosing a movie (1-based) ---
    // Discards the pending pictures, clears picture-name fields the editor named for the movie
    // chosen before, finds the movie file and loads the movie's chapter data.
    void chooseMovie(int movie);
    int currentMovie() const { return m_movie; }
    QString movieTitle() const;
    // The movie file found for the current movie; empty when it is missing.
    QString movieFile() const { return m_movieFile; }
    // The chosen movie's row names a file, but neither it nor the file beside it is there.
    bool movieMissing() const { return m_missing; }
    // The movie file is still being read (its length and picture size come with movieProbed).
    bool isProbing() const { return m_probing; }
    int duration() const { return m_duration; } // whole seconds
    double exactDuration() const { return m_exactDuration; }
    PartPicture::Geometry pictureGeometry() const { return m_geometry; }

    // --- the fields (k = 1..5) ---
    QString title(int k) const { return m_parts[k - 1].title; }
    QString time(int k) const { return m_parts[k - 1].time; }
    QString picture(int k) const { return m_parts[k - 1].picture; }
    void setTitle(int k, const QString& text);
    void setTime(int k, const QString& text);
    void setPicture(int k, const QString& text);
    QString infoText() const { return m_info; }
    void setInfoText(const QString& text);
    // Part k's fields were kept from the movie chosen before (this movie has no part file of its
    // own) and the user has not edited them since.
    bool carriedOver(int k) const { return m_carried[k - 1]; }
    // The main-picture caption: DefDir + N + ".jpg", or "tempPart0.jpg" for a chosen file.
    QString mainCaption() const { return m_mainCaption; }

    // What picture box t (0 main, 1..5 parts) shows: the pending picture, else the saved one;
    // empty when there is none.
    QString picturePath(int target) const;
    bool hasPending(int target) const;
    QString pendingPath(int target) const;

    // Leading-numeric reading of a time field: "12.5" 12.5, "90s" 90, "abc" 0.
    static double parseTime(const QString& text);
    // A stored time as the field shows it: 12.5, 0.
    static QString timeText(float seconds);

    // --- commands ---
    // The "...." button: copies `file` into the work folder as target t's pending picture; a
    // part's picture-name field takes the file's name. False (and the user told) on failure.
    bool chooseFile(int target, const QString& file, QWidget* parent = nullptr);
    // Saves the current movie's pictures, part file and information text. Problems are told in
    // a message box; false when something was not saved.
    bool save(QWidget* parent = nullptr);
    // Reloads the current movie's chapter data from its files.
    void loadChapterData();

    // --- automatic setting ---
    bool autoEnabled(int target) const { return m_enabled[target]; }
    void setAutoEnabled(int target, bool on);
    int captureMode() const { return m_mode; }
    void setCaptureMode(int mode);
    void setRandomSource(RandomSource source);
    // The pictures the automatic setting makes now (enabled parts with a time, then the main).
    QList<CaptureRequest> autoSetPlan() const;
    // Makes the plan's pictures in the background; false when there is nothing to do.
    bool autoSet();
    // Makes the given pictures in the background.
    bool capture(const QList<CaptureRequest>& requests);
    // A picture picked by hand from the frame strip: made in the background, and the target's
    // automatic setting is switched off so that "自動設定" does not overwrite it.
    bool pickFrame(int target, double seconds);
    bool isCapturing() const;
    void cancelCapture();

    // --- chapter marks of the movie ---
    // Titles and times for the parts from marks (the first five, or five spread evenly).
    struct Proposal {
        int part = 1;
        QString title;
        QString time;
    };
    static QList<Proposal> proposeParts(const QList<MovieChapter>& marks);
    // What applying a proposal does beyond its lines: the parts past the marks that hold
    // something and are emptied, and the parts whose time changes and whose picture is made
    // again at the new time.
    struct ProposalEffects {
        QList<int> emptied;
        QList<int> remade;
    };
    ProposalEffects proposalEffects(const QList<Proposal>& proposal) const;
    // Fills the parts' times, and titles where a mark has one; empties the parts past the
    // marks; makes the pictures of parts whose time changed again at their new time.
    void applyProposal(const QList<Proposal>& proposal);

signals:
    void movieChosen(int movie);
    // The chosen movie's length and picture size are known (after movieChosen, off the GUI
    // thread).
    void movieProbed(int movie);
    void autoEnabledChanged(int target, bool on);
    void fieldsChanged();            // titles, times, picture names, info, caption
    void pictureChanged(int target); // a picture box should show picturePath(target) again
    void partFileSaved(int movie);   // the movie table marks the movie "○"
    void captureProgress(int done, int total);
    void captureFinished();

private:
    struct Part {
        QString title, time, picture;
    };
    struct Captured {
        int generation = 0;
        int target = 0;
        QByteArray jpeg;
    };
    void discardPending();
    void discardPending(int target);
    void resolveMovieFile();
    void onProbed();
    void onCaptured(int index);

    QString m_projectPath, m_tempDir, m_defDir;
    QList<ChapterMovie> m_movies;
    int m_movie = 0;
    int m_previous = 0;
    QString m_movieFile;
    bool m_missing = false;
    int m_duration = 0;
    double m_exactDuration = 0.0;
    QFutureWatcher<MediaInfo> m_probe;
    bool m_probing = false; // until the probe's answer for the current movie file arrived
    std::array<bool, PartCount> m_carried{};
    PartPicture::Geometry m_geometry;
    std::array<Part, PartCount> m_parts{};
    QString m_info;
    QString m_mainCaption;
    std::array<bool, PartCount + 1> m_enabled{};
    int m_mode = SpecifiedTime;
    RandomSource m_random;
    int m_generation = 0;
    int m_captureTotal = 0;
    int m_captureDone = 0;
    QFutureWatcher<Captured> m_watcher;
};
