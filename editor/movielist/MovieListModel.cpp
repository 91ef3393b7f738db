#include "MovieListModel.h"

#include "FileUtil.h"
#include "MessageBox.h"
#include "TextCodec.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

constexpr int ColumnWidths[MovieListModel::ColumnCount] = {250,  3500, 1000, 800, 3500,
                                                           3000, 0,    0,    0,   0};

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// Suspends the view's painting while an editing command rearranges rows: the view is reset
// once, at the end of the outermost batch.
class MovieListModel::Batch {
public:
    explicit Batch(MovieListModel& m) : m_m(m) { m_m.beginBatch(); }
    ~Batch() { m_m.endBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    MovieListModel& m_m;
};

MovieListModel::MovieListModel(QObject* parent) : QAbstractTableModel(parent) {
    m_list.reset(1);
    m_message = startMessage();
    SetupMovieGrid();
}

int MovieListModel::columnWidthTwips(int col) {
    return col >= 0 && col < ColumnCount ? ColumnWidths[col] : 0;
}

QString MovieListModel::heading(int col) {
    switch (col) {
    case ColTitle:
        return QStringLiteral("Title");
    case ColTime:
        return QStringLiteral("Time");
    case ColSize:
        return QStringLiteral("Size");
    case ColDisc:
        return QStringLiteral("メディア上のファイル(相対パスで）");
    case ColSource:
        return QStringLiteral("File");
    default:
        return {};
    }
}

QString MovieListModel::startMessage() {
    return QStringLiteral("上のグリッドにファイルをD&Dしてくださ") + CrLf + QStringLiteral("い。") +
           CrLf;
}

QString MovieListModel::text(int row, int col) const {
    if (col < 0 || col >= ColumnCount)
        return {};
    if (row == 0)
        return heading(col);
    if (!validRow(row))
        return {};
    if (col == ColNumber)
        return QString::number(row);
    return m_list.row(row).cell(col);
}

void MovieListModel::setText(int row, int col, const QString& text) {
    if (!validRow(row) || col <= ColNumber || col >= ColumnCount)
        return;
    MovieRow& movie = m_list.row(row);
    const MovieRow before = movie;
    movie.setCell(col, text);
    if (movie == before)
        return;
    cellChanged(row, col);
    // The title box mirrors the title of the row it edits, whoever changed it.
    if (col == ColTitle && row == m_currentRow && m_currentCol == ColTitle)
        setTitleBox(movie.title);
}

bool MovieListModel::isMarked(int row) const {
    return validRow(row) && m_list.row(row).marked;
}

void MovieListModel::setMarked(int row, bool marked) {
    if (!validRow(row) || m_list.row(row).marked == marked)
        return;
    m_list.row(row).marked = marked;
    rowChanged(row);
}

QList<int> MovieListModel::markedRows() const {
    return m_list.markedRows();
}

void MovieListModel::setMultiSelect(bool on) {
    if (on == m_multiSelect)
        return;
    m_multiSelect = on;
    for (int i = 1; i <= dataRowCount(); ++i)
        setMarked(i, false);
}

void MovieListModel::beginBatch() {
    if (m_batch++ == 0)
        beginResetModel();
}

void MovieListModel::endBatch() {
    if (--m_batch == 0) {
        endResetModel();
        emit currentCellChanged(m_row, m_col);
    }
}

void MovieListModel::cellChanged(int row, int col) {
    if (m_batch > 0 || row < 1)
        return;
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

void MovieListModel::rowChanged(int row) {
    if (m_batch > 0 || row < 1)
        return;
    emit dataChanged(index(row - 1, 0), index(row - 1, LastColumn));
}

void MovieListModel::moveCursor(int row, int col) {
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    m_rowSel = row; // moving the cursor collapses the selection to the new cell
    if (moved && m_batch == 0)
        emit currentCellChanged(m_row, m_col);
}

void MovieListModel::setTitleBox(const QString& text) {
    if (m_titleBox == text)
        return;
    m_titleBox = text;
    emit titleBoxChanged(text);
    refreshTitleWarning();
}

void MovieListModel::setTitleBoxText(const QString& text) {
    m_titleBox = text;
    refreshTitleWarning();
}

void MovieListModel::setEditorText(const QString& text) {
    m_editorText = text;
    refreshTitleWarning();
}

QString MovieListModel::storedFormWarning(const QString& what, const QString& text) {
    if (TextCodec::fitsCp932(text))
        return {};
    const QString stored = TextCodec::fromCp932(TextCodec::toCp932(text));
    return QStringLiteral("%1「%2」は「%3」として保存されます。").arg(what, text, stored);
}

// The title being typed is the editor's text while the editor is open on a title, else the
// title box's.
void MovieListModel::refreshTitleWarning() {
    const QString typed = m_editorVisible && m_editCol == ColTitle ? m_editorText : m_titleBox;
    const QString warning = storedFormWarning(QStringLiteral("タイトル"), typed);
    if (warning == m_titleWarning)
        return;
    m_titleWarning = warning;
    emit titleWarningChanged(warning);
}

void MovieListModel::setMessageText(const QString& text) {
    m_messageFromDrop = false;
    if (m_message == text)
        return;
    m_message = text;
    emit messageChanged(text);
}

void MovieListModel::setMovieCount(int count) {
    if (m_movieCount == count)
        return;
    m_movieCount = count;
    emit movieCountChanged(count);
}

// The title box shows the title of the row whose title it edits, so that moving on never
// writes one movie's title into another row.
void MovieListModel::syncTitleBox() {
    if (validRow(m_currentRow))
        setTitleBox(text(m_currentRow, ColTitle));
}

void MovieListModel::SetupMovieGrid() {
    m_currentRow = 1;
    m_currentCol = 1;
    moveCursor(dataRowCount() >= 1 ? 1 : 0, m_col);
}

void MovieListModel::clear() {
    Batch batch(*this);
    m_list.reset(1);
    m_editorVisible = false;
    m_editorText.clear();
    m_chooserVisible = false;
    m_chooserItems.clear();
    m_chooserText.clear();
    m_listBusy = false;
    m_col = 1;
    SetupMovieGrid();
    setMovieCount(1);
    setTitleBox({});
    setMessageText(startMessage());
    emit editorChanged();
    emit chooserChanged();
}

// --- user events ---

void MovieListModel::hideEditor() {
    if (!m_editorVisible)
        return;
    m_editorVisible = false;
    emit editorChanged();
    refreshTitleWarning();
}

void MovieListModel::leaveCell() {
    if (!m_listBusy && !m_multiSelect && isMarked(m_row))
        setMarked(m_row, false);
    if (m_chooserVisible)
        commitChooser(m_chooserText);
    if (m_editorVisible) {
        setText(m_editRow, m_editCol, m_editorText);
        hideEditor();
        if (m_editCol == ColTitle)
            setTitleBox(m_editorText);
    }
}

void MovieListModel::selectionChanged() {
    if (!m_chooserItems.isEmpty()) {
        m_chooserItems.clear();
        emit chooserChanged();
    }
    if (m_col == ColTitle && m_currentRow != 0) {
        // An edit typed into the title box belongs to the row it was shown for.
        if (m_row != m_currentRow && m_currentCol == ColTitle && validRow(m_currentRow) &&
            m_titleBox != text(m_currentRow, ColTitle))
            setText(m_currentRow, ColTitle, m_titleBox);
        setTitleBox(text(m_row, ColTitle));
    }
    if (m_col == ColTitle) {
        m_currentCol = m_col;
        m_currentRow = m_row;
        if (!m_editorVisible)
            return;
        setText(m_row, m_col, m_editorText);
        hideEditor();
    }
    if (m_col == ColDisc) {
        openChooser();
        m_currentCol = m_col;
        m_currentRow = m_row;
    }
    if (validRow(m_currentRow))
        m_rowSel = m_currentRow;
}

void MovieListModel::enterCell(int row, int col) {
    if (!validRow(row) || col < 0 || col > LastColumn)
        return;
    leaveCell();
    moveCursor(row, col);
    selectionChanged();
}

void MovieListModel::click() {
    if (!validRow(m_row))
        return;
    setMarked(m_row, !isMarked(m_row));
    // A click on the disc path cell whose chooser has closed opens it again.
    if (m_col == ColDisc && !m_chooserVisible && !m_editorVisible)
        openChooser();
}

void MovieListModel::doubleClick() {
    if (m_col == ColTitle || m_col == ColSource)
        startEditing();
}

// --- cell editor ---

void MovieListModel::startEditing(const QString& typed) {
    if (!validRow(m_row))
        return;
    if (m_chooserVisible)
        commitChooser(m_chooserText);
    m_editorText = typed.isEmpty() ? text(m_row, m_col) : typed;
    m_editRow = m_row;
    m_editCol = m_col;
    m_editorVisible = true;
    emit editorChanged();
    refreshTitleWarning();
}

void MovieListModel::cancelEditing() {
    hideEditor();
}

void MovieListModel::editorNext() {
    if (m_col == LastColumn) {
        if (m_row < dataRowCount()) {
            enterCell(m_row + 1, 0);
            enterCell(m_row, ColTitle);
        }
        return;
    }
    enterCell(m_row, m_col + 1);
}

void MovieListModel::editorUp() {
    if (m_row > 1)
        enterCell(m_row - 1, m_col);
}

void MovieListModel::editorDown() {
    if (m_row < dataRowCount())
        enterCell(m_row + 1, m_col);
}

// --- folder chooser ---

void MovieListModel::openChooser() {
    const QString name = FileUtil::GetFileName(text(m_rowSel, ColDisc));
    m_chooserItems = m_list.discPathChoices(name, m_movieCount);
    m_chooserText = text(m_row, m_col);
    m_chooserVisible = true;
    emit chooserChanged();
}

void MovieListModel::commitChooser(const QString& text) {
    if (!m_chooserVisible)
        return;
    m_chooserVisible = false;
    m_chooserText = text;
    if (validRow(m_currentRow))
        setText(m_currentRow, m_currentCol, text);
    emit chooserChanged();
}

void MovieListModel::commitPendingEdits() {
    if (m_editorVisible) {
        setText(m_editRow, m_editCol, m_editorText);
        hideEditor();
        if (m_editCol == ColTitle)
            setTitleBox(m_editorText);
    }
    if (m_chooserVisible)
        commitChooser(m_chooserText);
    if (m_currentCol == ColTitle && validRow(m_currentRow) &&
        m_titleBox != text(m_currentRow, ColTitle))
        setText(m_currentRow, ColTitle, m_titleBox);
}

// --- row bar ---

QString MovieListModel::sidePanelCaption() const {
    return m_sidePanelOpen ? QStringLiteral("▽") : QStringLiteral("△");
}

void MovieListModel::rowBar(int index) {
    commitPendingEdits();
    Batch batch(*this);
    m_listBusy = true;
    m_rowBarS = m_rowSel;
    bool early = false;
    switch (index) {
    case MoveUp:
        early = moveUp();
        break;
    case MoveDown:
        early = moveDown();
        break;
    case Delete:
        deleteMarked();
        break;
    case Insert:
        insertRow();
        break;
    case Sort:
        sortByTitle();
        break;
    case SidePanel:
        toggleSidePanel();
        break;
    case MarkAll:
        markAll();
        break;
    default:
        break;
    }
    if (!early) {
        const int s = m_rowBarS;
        if (s >= 1 && s <= dataRowCount() - 1) {
            moveCursor(s, m_col);
            setTitleBox(text(s, ColTitle));
        }
        if (validRow(s)) // a row past the end (sort without marks) is never remembered
            m_currentRow = s;
    }
    syncTitleBox();
    m_listBusy = false;
}

bool MovieListModel::moveUp() {
    const MovieList::Move move = m_list.moveMarkedUp(m_multiSelect);
    if (move.movedTo > 0) {
        m_currentRow = move.movedTo;
        moveCursor(move.movedTo, m_col); // the cursor stays on the mark it moved
    }
    return move.stopped;
}

bool MovieListModel::moveDown() {
    const MovieList::Move move = m_list.moveMarkedDown(m_multiSelect);
    if (move.movedTo > 0) {
        m_currentRow = move.movedTo;
        moveCursor(move.movedTo, m_col);
    }
    return move.stopped;
}

void MovieListModel::deleteMarked() {
    if (Messages::show(m_dialogParent, QStringLiteral("選択された行を削除します。"),
                       QStringLiteral("行の削除確認"), MsgIcon::Question,
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const bool emptied = m_list.removeMarked([this](int left) {
        setMovieCount(m_movieCount - 1);
        if (m_row > left)
            moveCursor(left, m_col);
        if (m_rowBarS > m_movieCount) {
            --m_rowBarS;
            setTitleBox(text(m_row, m_col));
        }
    });
    if (emptied)
        SetupMovieGrid();
}

void MovieListModel::insertRow() {
    if (dataRowCount() >= MovieTable::MaxMovies) {
        Messages::show(m_dialogParent,
                       QStringLiteral("登録できる動画は%1個までです。").arg(MovieTable::MaxMovies),
                       QStringLiteral("行の挿入確認"), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    if (Messages::show(m_dialogParent, QStringLiteral("挿入"), QStringLiteral("行の挿入確認"),
                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    m_list.insertBlank(m_row + 1);
    setMovieCount(m_movieCount + 1);
}

void MovieListModel::sortByTitle() {
    moveCursor(m_row, ColTitle);
    m_list.sortByTitle();
    moveCursor(m_row, ColTitle);
    const QList<int> marked = markedRows();
    m_rowBarS = marked.isEmpty() ? dataRowCount() + 1 : marked.first();
    emit scrollToTop();
}

void MovieListModel::markAll() {
    if (m_multiSelect)
        m_list.setAllMarks(true);
}

void MovieListModel::toggleSidePanel() {
    m_sidePanelOpen = !m_sidePanelOpen;
    emit sidePanelChanged(m_sidePanelOpen);
}

// --- drag and drop ---

int MovieListModel::dragRowAt(int y, int headingHeight, int topRow, const QList<int>& rowHeights) {
    int h = headingHeight;
    for (int k = 0; k < rowHeights.size(); ++k) {
        if (h > y)
            return topRow + k;
        h += rowHeights[k];
    }
    return -1;
}

void MovieListModel::dragOver(int row) {
    if (validRow(row))
        moveCursor(row, m_col);
}

QString MovieListModel::refusalReason(MediaInfo::Verdict verdict) {
    switch (verdict) {
    case MediaInfo::Verdict::Movie:
        return {};
    case MediaInfo::Verdict::Missing:
        return QStringLiteral("ファイルが見つかりません");
    case MediaInfo::Verdict::Folder:
        return QStringLiteral("フォルダーは追加できません");
    case MediaInfo::Verdict::Unreadable:
        return QStringLiteral("動画ファイルではありません");
    case MediaInfo::Verdict::NoVideo:
        return QStringLiteral("映像がありません");
    case MediaInfo::Verdict::Still:
        return QStringLiteral("静止画は追加できません");
    case MediaInfo::Verdict::NoDuration:
        return QStringLiteral("再生時間が分かりません");
    }
    return QStringLiteral("動画ファイルではありません");
}

QString MovieListModel::refusalReason(const MediaInfo& file) {
    const QFileInfo info(file.path);
    if (!file.isPlayableMovie() && info.isFile() && info.size() == 0)
        return QStringLiteral("空のファイルです");
    // A file the system does not let us read is told apart from one that is no movie.
    if (file.verdict == MediaInfo::Verdict::Unreadable && info.isFile()) {
        QFile probe(file.path);
        if (!probe.open(QIODevice::ReadOnly))
            return QStringLiteral("ファイルを読み込めません");
    }
    return refusalReason(file.verdict);
}

QStringList MovieListModel::expandDrop(const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            out.append(path);
            continue;
        }
        QDir folder(path);
        QStringList names = folder.entryList(QDir::Files, QDir::Name | QDir::LocaleAware);
        std::reverse(names.begin(), names.end());
        if (names.isEmpty()) {
            out.append(path); // an empty folder is named as refused
            continue;
        }
        for (const QString& name : std::as_const(names))
            out.append(folder.filePath(name));
    }
    return out;
}

int MovieListModel::dropFiles(const QList<MediaInfo>& files) {
    commitPendingEdits();
    Batch batch(*this);
    if (m_row == 0)
        m_row = 1;
    QString longName;
    QStringList refused;
    QStringList changed;
    QStringList leftOut;
    int added = 0;
    for (const MediaInfo& file : files) {
        QString path = file.path;
        while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith('\\')))
            path.chop(1);
        const QString name = FileUtil::GetFileName(path);
        if (!file.isPlayableMovie()) {
            refused.append(QStringLiteral("「%1」は追加しませんでした（%2）。")
                               .arg(name.isEmpty() ? path : name, refusalReason(file)));
            continue;
        }
        const bool reuse = m_list.isSingleBlankRow();
        if (!reuse && dataRowCount() >= MovieTable::MaxMovies) {
            leftOut.append(name);
            continue;
        }
        if (name.size() > LongNameLimit)
            longName = QString::number(m_row) + QStringLiteral("番のファイル名") + name +
                       QStringLiteral("が長すぎます。") + QString::number(name.size()) +
                       QStringLiteral("文字");
        const QString stored =
            storedFormWarning(QStringLiteral("タイトルとディスク上のパス"), name);
        if (!stored.isEmpty())
            changed.append(stored);
        if (!reuse) {
            m_list.insertBlank(std::clamp(m_row, 1, dataRowCount() + 1));
            setMovieCount(m_movieCount + 1);
        }
        const int r = std::clamp(m_row, 1, dataRowCount());
        MovieRow& movie = m_list.row(r);
        movie.title = name;
        moveCursor(r, ColTitle);
        movie.duration = file.duration;
        movie.size = QSize(file.width, file.height);
        movie.discPath = name;
        movie.source = path;
        ++added;
    }
    if (validRow(m_rowSel)) {
        m_currentRow = m_rowSel;
        moveCursor(m_currentRow, m_col);
    }
    if (validRow(m_row))
        setTitleBox(text(m_row, ColTitle));

    // The message box tells about this drop only: the lines an earlier drop left go.
    QStringList lines;
    if (!longName.isEmpty())
        lines.append(longName);
    lines += changed;
    lines += refused;
    if (!leftOut.isEmpty()) {
        lines.append(QStringLiteral("登録できる動画は%1個までです。次のファイルは追加しません"
                                    "でした。")
                         .arg(MovieTable::MaxMovies));
        lines += leftOut;
    }
    if (!lines.isEmpty() || m_messageFromDrop) {
        setMessageText(lines.join(CrLf));
        m_messageFromDrop = !lines.isEmpty();
    }
    if (!lines.isEmpty())
        emit dropReported();
    return added;
}

// --- loading and saving ---

QStringList MovieListModel::loadRecords(const QList<MovieRecord>& records, int movieCount) {
    Batch batch(*this);
    clear();
    const int count = std::clamp(movieCount, 0, MovieTable::MaxMovies);
    m_list.load(records, count);
    SetupMovieGrid();
    setMovieCount(count);
    if (records.isEmpty())
        return {};
    m_currentRow = 1;
    setTitleBox(text(1, ColTitle));
    moveCursor(count, ColTitle);
    return m_list.sourceFiles(count);
}

QList<MovieRecord> MovieListModel::records() const {
    return m_list.records();
}

QStringList MovieListModel::sourceFiles() const {
    return m_list.sourceFiles(m_movieCount);
}

void MovieListModel::editMarkedTitles(const std::function<QString(const QString&)>& edit) {
    commitPendingEdits();
    Batch batch(*this);
    m_listBusy = true;
    for (int r = 1; r <= dataRowCount(); ++r)
        moveCursor(r, m_col);
    m_list.editMarkedTitles(edit);
    syncTitleBox();
    m_listBusy = false;
}

QList<MovieListModel::FolderNode> MovieListModel::folderTreeNodes(const QStringList& sources) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QList<FolderNode> out;
    QSet<QString> keys;
    for (const QString& source : sources) {
        const QStringList parts = source.split(separators, Qt::SkipEmptyParts);
        QString parent = QStringLiteral("project");
        for (int d = 0; d < parts.size(); ++d) {
            const QString key = parts[d] + QString::number(d + 1);
            if (!keys.contains(key)) {
                keys.insert(key);
                out.append({key, parent, parts[d], d == parts.size() - 1 ? 4 : 2});
            }
            parent = key;
        }
    }
    return out;
}

// --- QAbstractTableModel ---

int MovieListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataRowCount();
}

int MovieListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MovieListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column();
    const bool marked = col != ColNumber && isMarked(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return text(row, col);
    case Qt::BackgroundRole:
        if (col == ColNumber)
            return QGuiApplication::palette().button();
        return marked ? QGuiApplication::palette().highlight() : QBrush(Qt::white);
    case Qt::ForegroundRole:
        return marked ? QGuiApplication::palette().highlightedText() : QBrush(Qt::black);
    case Qt::CheckStateRole:
        // The row's mark, for screen readers; the grid paints it as the row's colours.
        return col == ColNumber ? QVariant() : QVariant(marked ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole: {
        const bool number = col != ColTitle && MovieRow::readsAsNumber(text(row, col));
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant MovieListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return text(0, section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags MovieListModel::flags(const QModelIndex& index) const {
    // Column 0 is the grid's fixed number column: it shows, it cannot be entered.
    if (!index.isValid() || index.column() == ColNumber)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
