#include "MenuController.h"

#include "DesktopActions.h"
#include "DiscContract.h"
#include "Display.h"
#include "FileUtil.h"
#include "InfoText.h"
#include "KeyCodes.h"
#include "MovieInfo.h"
#include "Picture.h"
#include "PicturePlaces.h"
#include "PlaybackController.h"
#include "PreviewPort.h"
#include "ScreenSaver.h"
#include "TimeText.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Windows key codes, as the key state counts them.
constexpr int KeyEnter = KeyCodes::Enter;
constexpr int KeyAlt = KeyCodes::Alt;

constexpr int TimeTotal = 5470, TimeTotalScrolled = 5270;
constexpr int SizeTotal = 5500, SizeTotalScrolled = 5300;

} // namespace

MenuController::ToolKey MenuController::toolKey(int button) {
    static constexpr ToolKey keys[ToolbarButtons] = {
        ToolKey::Down, ToolKey::Up, ToolKey::None, ToolKey::N1,   ToolKey::N2,   ToolKey::N3,
        ToolKey::N4,   ToolKey::N5, ToolKey::None, ToolKey::Time, ToolKey::Size, ToolKey::Codec};
    return button >= 1 && button <= ToolbarButtons ? keys[button - 1] : ToolKey::None;
}

MenuController::MenuController(PlayerState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

void MenuController::setPreview(PreviewPort* preview) {
    if (m_preview)
        m_preview->setNotifications({});
    m_preview = preview;
    if (m_preview)
        m_preview->setNotifications({[this] { previewNewStream(); }, [this] { previewEnded(); }});
}

void MenuController::start(ScreenSaverProbe* screenSaver) {
    const int n = movieCount();
    m_topRow = 1;
    m_gridRow = 1;
    m_highlighted = false;
    m_timeShown = m_sizeShown = true;
    m_timeWidth = TimeColumn;
    m_sizeWidth = SizeColumn;
    // With more than 13 movies the vertical scroll bar takes room from the title column.
    m_titleWidth = n > PageSize ? TitleColumnScrolled : TitleColumn;

    // First page of thumbnails; a missing picture leaves its thumbnail empty without a tip.
    m_shownPage = 0;
    for (int k = 1; k <= PageSize; ++k) {
        m_thumbnails[k] = {};
        if (k <= n)
            fillThumbnail(k, k, false);
    }
    m_parts.fill(Slot{{}, {}, false});
    m_selectedPicture = {};
    m_hoverVisible = false;
    m_lastThumbnail = 0;
    m_lastPart = -1;
    m_partTitle.clear();
    m_partTime.clear();
    m_infoMode = 0;
    m_infoText.clear();
    m_infoOption = NoInfoOption;
    m_actionDown.fill(false);

    // Down, up, the key-less third button and one page button per page that exists; the
    // column and codec buttons are always there, the other page buttons stay off.
    m_toolbarEnabled.fill(false);
    for (int b = 10; b <= ToolbarButtons; ++b)
        m_toolbarEnabled[b] = true;
    const int last = std::min(ToolbarButtons, 4 + extraPages());
    for (int b = 1; b <= last; ++b)
        m_toolbarEnabled[b] = true;

    m_state.currentMovie = 1;
    updateCounter();
    m_screenSaverWasActive = screenSaver && screenSaver->isActive();
    emitChanged(Everything);
}

int MenuController::rowCount() const {
    return movieCount() < PageSize + 1 ? PageSize + 1 : movieCount() + 1;
}

QString MenuController::cellText(int row, int column) const {
    if (row < 1 || row > movieCount() || row >= m_state.recordsRead)
        return {};
    const MovieRecord& m = m_state.movies[row];
    switch (column) {
    case 1:
        return m.title;
    case 2:
        return TimeText::durationText(m.time);
    case 3:
        return m.size;
    case 4:
        return m.discPath;
    default:
        return {};
    }
}

int MenuController::columnWidth(int column) const {
    switch (column) {
    case 0:
        return BlankColumn;
    case 1:
        return m_titleWidth;
    case 2:
        return m_timeWidth;
    case 3:
        return m_sizeWidth;
    default:
        return 0;
    }
}

int MenuController::maxTopRow() const {
    // The grid scrolls until its last row is at the top; a list that fits does not scroll.
    const int dataRows = rowCount() - 1;
    return dataRows > VisibleRows ? dataRows : 1;
}

void MenuController::updateCounter() {
    m_counterText =
        QString::number(currentMovie()) + QLatin1Char('/') + QString::number(movieCount());
    emitChanged(Counter);
}

int MenuController::extraPages() const {
    return movieCount() > 0 ? (movieCount() - 1) / PageSize : 0;
}

bool MenuController::toolbarEnabled(int button) const {
    return button >= 1 && button <= ToolbarButtons && m_toolbarEnabled[button];
}

bool MenuController::toolbarPressed(int button) const {
    switch (toolKey(button)) {
    case ToolKey::Time:
        return m_timeShown;
    case ToolKey::Size:
        return m_sizeShown;
    default:
        return false;
    }
}

const MenuController::Slot& MenuController::thumbnail(int k) const {
    return m_thumbnails[std::clamp(k, 0, PageSize)];
}

const MenuController::Slot& MenuController::part(int k) const {
    return m_parts[std::clamp(k, 0, PartFile::PartCount - 1)];
}

MenuController::Box MenuController::playListBox(int i) const {
    const int m = m_topRow + i - 1;
    if (i < 1 || i > VisibleRows || m < 1 || m > movieCount())
        return {};
    return {m_state.playList[m] == 1, true};
}

bool MenuController::keyDown(int keyCode) const {
    return keyCode >= 0 && keyCode < 256 && m_keys[keyCode];
}

QString MenuController::videoFile(int movie) const {
    return m_state.videoFile(movie);
}

void MenuController::setCurrent(int movie) {
    m_state.currentMovie = static_cast<qint16>(movie);
}

void MenuController::setTopRow(int row) {
    m_topRow = std::clamp(row, 1, maxTopRow());
    emitChanged(Selection | PlayList);
}

void MenuController::selectRow() {
    m_gridRow = currentMovie();
    m_highlighted = true;
    emitChanged(Selection);
}

void MenuController::fillThumbnail(int k, int movie, bool tooltipWhenMissing) {
    Slot& slot = m_thumbnails[k];
    slot = {};
    if (movie > movieCount())
        return;
    const QString file = m_state.disc.dataFile(Disc::mainPicture(m_state.settings.defDir, movie));
    const bool exists = FileUtil::FileExists(file);
    if (exists)
        slot.picture = Picture::load(file, PicturePlace::Thumbnail);
    if (exists || tooltipWhenMissing)
        slot.toolTip = cellText(movie, 1);
}

void MenuController::showPage(int page) {
    if (page == m_shownPage)
        return;
    for (int k = 1; k <= PageSize; ++k)
        fillThumbnail(k, page * PageSize + k, true);
    m_shownPage = page;
    m_lastThumbnail = 0;
    emitChanged(Thumbnails);
    // The box showed a thumbnail of the page before.
    if (m_hoverVisible && m_hoverTop == HoverTopThumbnails)
        hideHover();
}

bool MenuController::previewIdle() const {
    return !m_preview || m_preview->idle();
}

void MenuController::toolbarClicked(int button) {
    if (!toolbarEnabled(button))
        return;
    const int n = movieCount();
    const ToolKey key = toolKey(button);
    switch (key) {
    case ToolKey::Down:
        // The grid's row may lag behind the current movie (the playback window moves it
        // alone); the movie stays within the list.
        if (currentMovie() < n) {
            setCurrent(std::min(n, m_gridRow + 1));
            if (currentMovie() == m_topRow + VisibleRows)
                setTopRow(currentMovie());
        }
        updateCounter();
        selectRow();
        showPage(pageOf(currentMovie()));
        break;
    case ToolKey::Up:
        if (currentMovie() > 1) {
            setCurrent(std::max(1, m_gridRow - 1));
            if (currentMovie() == m_topRow)
                setTopRow(currentMovie() - VisibleRows > 0 ? currentMovie() - VisibleRows : 1);
        }
        updateCounter();
        selectRow();
        showPage(pageOf(currentMovie()));
        break;
    case ToolKey::N1:
    case ToolKey::N2:
    case ToolKey::N3:
    case ToolKey::N4:
    case ToolKey::N5: {
        const int first = 1 + PageSize * (static_cast<int>(key) - static_cast<int>(ToolKey::N1));
        setTopRow(first);
        setCurrent(first);
        selectRow();
        showPage(pageOf(currentMovie()));
        break;
    }
    case ToolKey::Time: {
        m_timeShown = !m_timeShown;
        m_timeWidth = m_timeShown ? TimeColumn : 0;
        const int total = n < PageSize + 1 ? TimeTotal : TimeTotalScrolled;
        if (total - m_timeWidth - m_sizeWidth >= 0)
            m_titleWidth = total - m_timeWidth - m_sizeWidth;
        emitChanged(Columns | Toolbar);
        break;
    }
    case ToolKey::Size: {
        m_sizeShown = !m_sizeShown;
        m_sizeWidth = m_sizeShown ? SizeColumn : 0;
        const int total = n < PageSize + 1 ? SizeTotal : SizeTotalScrolled;
        m_titleWidth = std::max(0, total - m_timeWidth - m_sizeWidth);
        emitChanged(Columns | Toolbar);
        break;
    }
    case ToolKey::None:
    case ToolKey::Codec:
        selectRow();
        showPage(pageOf(currentMovie()));
        break;
    }
}

void MenuController::gridClicked(int row) {
    // Clicks while the preview is still opening a file do nothing.
    if (!previewIdle()) {
        emitChanged(Selection);
        return;
    }
    if (m_preview)
        m_preview->pause();
    // Empty rows under the list do nothing; the highlight stays on the current movie.
    if (row < 1 || row > movieCount()) {
        emitChanged(Selection);
        return;
    }
    setCurrent(row);
    showPage(pageOf(row));
    updateCounter();
    tplay();
    if (m_infoMode == 1)
        refreshInfo();
}

void MenuController::gridScrolled(int topRow) {
    const int row = std::clamp(topRow, 1, maxTopRow());
    if (row == m_topRow)
        return;
    m_topRow = row;
    emitChanged(PlayList);
}

void MenuController::thumbnailClicked(int k) {
    if (k < 1 || k > PageSize || !previewIdle())
        return;
    if (m_preview)
        m_preview->pause();
    const int m = m_shownPage * PageSize + k;
    if (m > movieCount())
        return;
    setCurrent(m);
    if (m_preview) {
        // A movie whose video is missing leaves the preview empty, not showing the last one.
        const QString video = videoFile(m);
        if (video.isEmpty())
            m_preview->close();
        else
            m_preview->load(video);
    }
    selectRow();
    loadParts();
    takeSelectedPicture();
    if (m_infoMode == 1)
        refreshInfo();
}

void MenuController::thumbnailDoubleClicked(int k) {
    if (k < 1 || k > PageSize)
        return;
    const int m = m_shownPage * PageSize + k;
    // The click before the double-click has given the player this movie already; it may
    // still be opening it, and starts playing once it is open.
    const QString video = videoFile(m);
    if (m_preview && m == currentMovie() && !video.isEmpty() && m_preview->fileName() == video) {
        m_preview->play();
        return;
    }
    if (!previewIdle())
        return;
    thumbnailClicked(k);
    if (m_preview && m == currentMovie() && !video.isEmpty())
        m_preview->play();
}

void MenuController::partClicked(int k) {
    if (k < 0 || k >= PartFile::PartCount || !m_preview || m_preview->fileName().isEmpty())
        return;
    const double t = m_state.parts[k].time;
    if (std::isfinite(t))
        m_preview->setCurrentPosition(std::max(0.0, t));
}

void MenuController::tplay() {
    const int c = currentMovie();
    if (c < 1 || c > movieCount())
        return;
    if (m_preview) {
        const QString video = videoFile(c);
        if (!video.isEmpty()) {
            m_preview->load(video);
            // A position taken from another movie is not this one's.
            if (m_state.startPosition != 0 && m_state.startMovie == c)
                m_preview->setCurrentPosition(m_state.startPosition);
        } else {
            m_preview->close();
        }
    }
    selectRow();
    loadParts();
    takeSelectedPicture();
}

void MenuController::loadParts() {
    m_parts.fill(Slot{{}, {}, false});
    m_state.parts = {};
    m_lastPart = -1;
    const QString file = m_state.disc.dataFile(Disc::partFile(currentMovie()));
    if (FileUtil::FileExists(file)) {
        const QList<PartRecord> records = PartFile::readFile(file);
        for (int k = 0; k < records.size(); ++k) {
            m_state.parts[k] = records[k];
            if (records[k].picture.isEmpty())
                continue;
            m_parts[k].picture =
                Picture::load(m_state.disc.dataFile(records[k].picture), PicturePlace::Thumbnail);
            m_parts[k].toolTip = records[k].title;
            m_parts[k].enabled = true;
        }
    }
    emitChanged(Parts);
}

void MenuController::takeSelectedPicture() {
    // The thumbnails follow the current movie, so the picture is that of its own thumbnail.
    const int p = pageOf(currentMovie());
    showPage(p);
    m_selectedPicture = m_thumbnails[currentMovie() - p * PageSize].picture;
    emitChanged(SelectedPicture);
}

QString MenuController::readInfoText(const QString& file) {
    // Two bytes at most make a character: this is enough to tell that a text is longer than
    // the panel shows, without reading megabytes a disc may offer.
    return InfoText::read(file, 2 * qint64(InfoTextLimit) + 4);
}

void MenuController::refreshInfo() {
    setInfoText(readInfoText(m_state.disc.dataFile(Disc::infoTextFile(currentMovie()))));
}

void MenuController::setInfoText(const QString& text) {
    // Laying out a long text holds the window (a megabyte for a minute, NUL characters the
    // longest), and no one reads that much in the panel: it shows the beginning and says so.
    if (text.size() > InfoTextLimit) {
        const qsizetype keep =
            text.at(InfoTextLimit - 1).isHighSurrogate() ? InfoTextLimit - 1 : InfoTextLimit;
        m_infoText = text.left(keep) + QStringLiteral("\n\n（長すぎるため、最初の %1 文字だけを"
                                                      "表示しています。）")
                                           .arg(InfoTextLimit);
    } else {
        m_infoText = text;
    }
    emitChanged(Info);
}

void MenuController::hideHover() {
    m_hoverVisible = false;
    // Coming back to the same picture shows it again.
    m_lastThumbnail = 0;
    m_lastPart = -1;
    emitChanged(Hover);
}

void MenuController::pointerOverThumbnail(int k) {
    if (!m_hoverEnabled || k < 1 || k > PageSize || k == m_lastThumbnail)
        return;
    m_hoverTop = HoverTopThumbnails;
    m_hoverPicture = m_thumbnails[k].picture;
    m_hoverVisible = !m_hoverPicture.isNull();
    m_lastThumbnail = k;
    m_lastPart = -1;
    emitChanged(Hover);
}

void MenuController::pointerOverPart(int k) {
    if (!m_hoverEnabled || k < 0 || k >= PartFile::PartCount || k == m_lastPart)
        return;
    m_hoverTop = HoverTopParts;
    m_hoverPicture = m_parts[k].picture;
    m_hoverVisible = !m_hoverPicture.isNull();
    m_partTitle = m_parts[k].toolTip;
    m_partTime = TimeText::minutesText(m_state.parts[k].time);
    m_lastPart = k;
    m_lastThumbnail = 0;
    emitChanged(Hover);
}

void MenuController::pointerOverBackground() {
    if (m_hoverVisible || m_lastThumbnail != 0 || m_lastPart != -1)
        hideHover();
}

void MenuController::playListBoxClicked(int i, bool checked) {
    const int m = m_topRow + i - 1;
    if (i < 1 || i > VisibleRows || m < 1 || m > movieCount())
        return;
    m_state.playList[m] = checked ? 1 : 0;
    emitChanged(PlayList);
}

void MenuController::selectAllClicked(bool checked) {
    const int last = std::min(SelectAllLimit, movieCount());
    for (int m = 1; m <= last; ++m)
        m_state.playList[m] = checked ? 1 : 0;
    emitChanged(PlayList);
}

void MenuController::setInfoMode(int mode) {
    m_infoMode = mode;
    if (mode == InfoTab)
        refreshInfo();
    else if (mode == SettingsTab && !m_resolutionAvailable)
        fillDisplayModes();
    emitChanged(Info);
}

void MenuController::setHoverEnabled(bool enabled) {
    m_hoverEnabled = enabled;
    if (!enabled && m_hoverVisible)
        hideHover();
}

void MenuController::keyPressed(int keyCode) {
    if (keyCode < 0 || keyCode > 255)
        return;
    m_keys[keyCode] = true;
    if (m_state.playbackWindow == PlayerState::JustOpened && m_keys[KeyAlt] && m_keys[KeyEnter]) {
        m_state.playbackWindow = PlayerState::NoPlaybackWindow;
        emit mainWindowRequested();
    }
}

void MenuController::keyReleased(int keyCode) {
    if (keyCode >= 0 && keyCode < 256)
        m_keys[keyCode] = false;
}

// ---- The information panel ------------------------------------------------------------------

bool MenuController::previewFileExists() const {
    return m_preview && FileUtil::FileExists(m_preview->fileName());
}

void MenuController::infoOptionClicked(int option) {
    if (option < InfoTextOption || option > FileOption || !previewFileExists()) {
        emitChanged(Info); // the options show what they showed
        return;
    }
    m_infoOption = option;
    const QString video = m_preview->fileName();
    switch (option) {
    case InfoTextOption: {
        // A missing text leaves the panel as it was.
        const QString file = m_state.disc.dataFile(Disc::infoTextFile(currentMovie()));
        if (FileUtil::FileExists(file))
            setInfoText(readInfoText(file));
        break;
    }
    case TagsOption: {
        // The tags go after what the panel shows, or after the AVI facts of an "avi" file.
        QString front = MovieInfo::namedAvi(video) ? MovieInfo::aviFactsText(video) : m_infoText;
        // The movie's text is shown without the line break its file ends with; the tags
        // still begin on a line of their own.
        if (!front.isEmpty() && !front.endsWith(QLatin1Char('\n')))
            front += QLatin1Char('\n');
        setInfoText(front + MovieInfo::tagLines(m_preview->tags()));
        break;
    }
    case FileOption:
        setInfoText(MovieInfo::fileFacts(video));
        break;
    }
    emitChanged(Info);
}

void MenuController::selectedPictureClicked() {
    if (m_preview && !m_preview->fileName().isEmpty())
        setInfoText(MovieInfo::aviFactsText(m_preview->fileName()));
}

// ---- The settings tab -----------------------------------------------------------------------

QString MenuController::modeText(int width, int height, int bits, int hertz) {
    const QString text = QStringLiteral("%1 x %2 %3 bit").arg(width).arg(height).arg(bits);
    // The same size at several rates is told apart by the rate.
    return hertz > 0 ? text + QStringLiteral(" %1 Hz").arg(hertz) : text;
}

void MenuController::fillDisplayModes() {
    // Once a run: the list index is the mode's number, which the playback window relies on.
    m_modeTexts.clear();
    {
        // Made for the listing and released after it, which changes nothing.
        const DisplayModes::Display display(m_displayBackend ? m_displayBackend() : nullptr);
        for (qint16 i = 0; i < display.GetDisplayModeNumber(); ++i)
            m_modeTexts << modeText(display.GetWidth(i), display.GetHeight(i), display.GetBit(i),
                                    display.GetRefresh(i));
    }
    m_modeIndex = -1;
    m_resolutionAvailable = true;
    emitChanged(Settings);
}

void MenuController::setScreenSaverOff(bool off) {
    m_screenSaverOff = off;
    emitChanged(Settings);
}

void MenuController::setResolutionChosen(bool chosen) {
    m_resolutionChosen = m_resolutionAvailable && chosen;
    emitChanged(Settings);
}

void MenuController::setDisplayModeIndex(int index) {
    m_modeIndex = index >= 0 && index < m_modeTexts.size() ? index : -1;
    emitChanged(Settings);
}

int MenuController::playbackDisplayMode() const {
    return m_resolutionChosen ? m_modeIndex : -1;
}

void MenuController::installClicked(int j) {
    if (j < 0 || j >= Disc::Rows || !m_desktop)
        return;
    const QString value = m_state.settings.codecPath[j];
    if (value.isEmpty())
        return;
    // Only a program on the disc runs; a path leading off it finds nothing.
    const QString program = m_state.disc.programFile(value);
    if (FileUtil::FileExists(program))
        m_desktop->startProgram(program);
}

// ---- The action buttons, the speed slider and continuous play -------------------------------

bool MenuController::actionPressed(int k) const {
    return k >= 0 && k < ActionCount && m_actionDown[k];
}

double MenuController::speedRate(int position) {
    const int v = std::clamp(position, SlowestSpeed, FastestSpeed);
    return v > 0 ? 1.0 + 0.5 * v : 1.0 - 0.2 * -v;
}

void MenuController::actionMouse(int k, bool down) {
    if (k < 0 || k >= ActionCount || m_actionDown[k] == down)
        return;
    m_actionDown[k] = down;
    emitChanged(Actions);
}

void MenuController::actionClicked(int k) {
    if (!previewIdle())
        return;
    switch (k) {
    case FullScreenAction:
        fullScreen();
        break;
    case ControlsAction:
        toggleControls();
        break;
    case WebAction:
        openWeb();
        break;
    case FolderAction:
        openFolder();
        break;
    default:
        break;
    }
}

void MenuController::fullScreen() {
    int start = 0;
    if (m_preview) {
        m_preview->pause();
        if (!m_preview->fileName().isEmpty())
            start = roundToWholeSeconds(m_preview->currentPosition());
    }
    m_state.startPosition = start;
    m_state.startMovie = static_cast<qint16>(currentMovie());
    m_state.playbackWindow = PlayerState::JustOpened;
    // The menu goes before the button is let go.
    m_actionDown[FullScreenAction] = false;
    emitChanged(Actions);
    emit fullScreenRequested(currentMovie(), start);
}

void MenuController::toggleControls() {
    if (m_preview)
        m_preview->setShowControls(!m_preview->showControls());
    emitChanged(Actions);
}

void MenuController::openWeb() {
    const QString url = m_state.settings.url;
    if (url.isEmpty() || !m_desktop)
        return;
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // Typed by hand: a space or the like is encoded, as a browser would.
        const QUrl address(url.trimmed(), QUrl::TolerantMode);
        if (address.isValid() && !address.host().isEmpty())
            m_desktop->openUrl(address);
        return;
    }
    // Anything else names a file on the disc; a value leading off it finds nothing.
    const QString file = m_state.disc.programFile(url);
    if (FileUtil::FileExists(file))
        m_desktop->openUrl(QUrl::fromLocalFile(file));
}

void MenuController::openFolder() {
    if (!m_preview || !m_desktop || m_preview->fileName().isEmpty())
        return;
    const QString folder = QFileInfo(m_preview->fileName()).absolutePath();
    if (FileUtil::isInside(m_state.disc.programFolder(), folder) && QFileInfo(folder).isDir())
        m_desktop->openUrl(QUrl::fromLocalFile(folder));
}

void MenuController::speedChanged(int position) {
    if (m_preview)
        m_preview->setRate(speedRate(position));
}

void MenuController::MediaPosition(double seconds) {
    if (m_preview && std::isfinite(seconds))
        m_preview->setCurrentPosition(std::max(0.0, seconds));
}

void MenuController::previewNewStream() {
    m_state.startPosition = 0;
    m_infoOption = NoInfoOption;
    m_infoText.clear();
    // The information tab keeps showing the text of the movie now loaded.
    if (m_infoMode == InfoTab)
        refreshInfo();
    emitChanged(Info);
}

void MenuController::previewEnded() {
    const int n = movieCount();
    const int c = currentMovie();
    if (c >= 1 && c <= n)
        m_state.playList[c] = 0;
    m_partTitle.clear();
    m_partTime.clear();
    m_lastPart = -1;
    emitChanged(PlayList | Hover);

    // On to the next ticked movie whose video is there; the list turns a page on the way.
    int top = m_topRow;
    for (int m = c + 1; m <= n; ++m) {
        if (m - top == VisibleRows)
            top = m;
        if (m_state.playList[m] != 1 || videoFile(m).isEmpty())
            continue;
        setCurrent(m);
        setTopRow(top);
        updateCounter();
        tplay();
        break;
    }
    // With none left, the loaded video plays again.
    if (m_preview)
        m_preview->play();
}

void MenuController::playbackClosed(int movie, int startSeconds) {
    if (movie >= 1 && movie <= movieCount())
        setCurrent(movie);
    m_state.startPosition = startSeconds;
    m_state.startMovie = static_cast<qint16>(currentMovie());
    m_state.playbackWindow = PlayerState::NoPlaybackWindow;
    // The preview still showing that movie goes to where full screen left it.
    if (m_preview && !m_preview->fileName().isEmpty() &&
        m_preview->fileName() == videoFile(currentMovie()))
        m_preview->setCurrentPosition(startSeconds);
}
