#include "DiscPage.h"

#include "DiscBuild.h"
#include "DiscContract.h"
#include "FileUtil.h"
#include "InfoText.h"
#include "MenuData.h"
#include "PartFile.h"
#include "Picture.h"
#include "TimeText.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSize>
#include <QUrl>

#include <cmath>

namespace DiscPage {
namespace {

// Dark, one column on a phone, cards side by side where there is room; pictures keep their
// size, and a part's title wraps within its picture's width.
const char kStyle[] = R"(:root{color-scheme:dark}
*{box-sizing:border-box}
body{margin:0;background:#121212;color:#e8e8e8;line-height:1.5;font-family:system-ui,-apple-system,"Noto Sans CJK JP","Hiragino Sans","Yu Gothic UI",Meiryo,sans-serif}
header{background:#1c1c1c;border-bottom:1px solid #2c2c2c;padding:1rem}
header>*{max-width:76rem;margin:0 auto}
h1{font-size:1.5rem;font-weight:600;overflow-wrap:anywhere}
.count{color:#9a9a9a;font-size:.9rem}
main{display:grid;gap:1rem;max-width:78rem;margin:0 auto;padding:1rem;grid-template-columns:repeat(auto-fill,minmax(min(100%,36rem),1fr))}
.movie{min-width:0;display:flex;flex-direction:column;gap:.75rem;padding:1rem;background:#1d1d1d;border:1px solid #2e2e2e;border-radius:8px}
.head{display:flex;gap:1rem;align-items:flex-start}
.head img{display:block;max-width:45vw;height:auto;border-radius:4px;background:#000}
h2{margin:0;font-size:1.15rem;font-weight:600;overflow-wrap:anywhere}
a{color:#8ec5ff}
a:focus-visible{outline:2px solid #8ec5ff;outline-offset:2px}
.duration{margin:.2rem 0 0;color:#a8a8a8;font-variant-numeric:tabular-nums}
video{display:block;width:100%;height:auto;max-height:70vh;background:#000;border-radius:4px}
.note{display:none;margin:0;color:#f0b45c}
.noplay video{display:none}
.noplay .note{display:block}
.parts{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.6rem}
.part{display:flex;flex-direction:column;width:min-content;min-width:4rem;color:#d8d8d8;text-decoration:none;font-size:.8rem;overflow-wrap:anywhere}
.part img{display:block;border-radius:3px;background:#000}
a.part:hover img,a.part:focus-visible img{outline:2px solid #8ec5ff}
.part-time{color:#9a9a9a;font-variant-numeric:tabular-nums}
.info{margin:0;white-space:pre-wrap;overflow-wrap:anywhere;color:#d0d0d0}
.missing{margin:0;color:#f08c5c}
.links{max-width:76rem;margin:.5rem auto 0;padding:0;list-style:none;display:flex;flex-wrap:wrap;gap:.4rem 1.2rem}
)";

// A click on a part plays the movie in place from the part's time; where the browser cannot
// play the file, the link is followed instead and the player shows a note.
const char kScript[] = R"(document.addEventListener('click', function (e) {
  var a = e.target.closest('a[data-video]');
  var v = a && document.getElementById(a.getAttribute('data-video'));
  if (!v || v.error) return;
  e.preventDefault();
  var t = parseFloat(a.getAttribute('data-time')) || 0;
  var seek = function () { v.currentTime = t; };
  if (v.readyState > 0) seek(); else v.addEventListener('loadedmetadata', seek, {once: true});
  var p = v.play();
  if (p) p.catch(function () {});
});
document.addEventListener('error', function (e) {
  if (e.target.tagName === 'VIDEO') e.target.parentNode.classList.add('noplay');
}, true);
)";

// Text from the project as HTML text or a double-quoted attribute value: the markup
// characters escaped, control characters (which HTML does not allow) as spaces.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

// Text of several lines: each line escaped, the line ends kept.
QString escapedLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = escaped(line);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

// A path below the disc root as a relative URL: every part percent-encoded as UTF-8, so names
// with spaces, "#", "%" or Japanese letters lead to the file and a ":" is never a scheme.
QString url(const QString& relative) {
    QStringList parts = relative.split(QLatin1Char('/'));
    for (QString& part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(QLatin1Char('/'));
}

// A time in seconds for the script and the media fragment: 0 for what is not a time.
QString seconds(double t) {
    if (!std::isfinite(t) || t < 0)
        t = 0;
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    return QString::number(t, 'f', 3).remove(trailingZeros);
}

// Files a browser plays in a <video>: MP4 and WebM (and their relatives).
bool browserPlays(const QString& relative) {
    const QString suffix = QFileInfo(relative).suffix().toLower();
    return suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v") ||
           suffix == QLatin1String("webm") || suffix == QLatin1String("ogv");
}

// "640ｘ480" (as the movie list writes it, or with an "x") as a size; invalid otherwise.
QSize videoSize(const QString& text) {
    static const QRegularExpression size(
        QStringLiteral("^\\s*(\\d{1,5})\\s*[xXｘＸ×]\\s*(\\d{1,5})"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

struct Shown {
    QString src; // relative URL, empty when there is nothing to show
    QSize size;
};

class Builder {
public:
    Builder(const QString& projectPath, const Spelling& spelled)
        : m_root(FileUtil::withSlash(projectPath)), m_spelled(spelled) {}

    QString page() {
        const LoadedProject loaded = MenuData::load(m_root);
        // The main pictures are named as the player names them: without a "DefDir", "0".
        const Disc::MenuSettings disc =
            Disc::readSettings(DiscFolder(m_root, QString()), QStringLiteral("0"));
        m_defDir = disc.defDir;
        QString movies;
        int count = 0;
        for (int i = 1; i <= loaded.movieCount && i < loaded.records.size(); ++i) {
            movies += movie(i, loaded.records[i]);
            ++count;
        }
        const QString title = loaded.settings.menuTitle.trimmed().isEmpty()
                                  ? QStringLiteral("メニュー")
                                  : loaded.settings.menuTitle;
        return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta "
                              "charset=\"utf-8\">\n<meta name=\"viewport\" "
                              "content=\"width=device-width, initial-scale=1\">\n<title>") +
               escaped(title) + QStringLiteral("</title>\n<style>\n") + QString::fromUtf8(kStyle) +
               QStringLiteral("</style>\n</head>\n<body>\n<header>\n<h1>") + escaped(title) +
               QStringLiteral("</h1>\n<p class=\"count\">動画 %1 本</p>\n").arg(count) +
               links(disc) + QStringLiteral("</header>\n<main>\n") + movies +
               QStringLiteral("</main>\n<script>\n") + QString::fromUtf8(kScript) +
               QStringLiteral("</script>\n</body>\n</html>\n");
    }

private:
    // A file on the disc by its path from the disc root, as a relative URL; empty when the
    // disc does not hold it.
    QString fileOnDisc(const QString& discPath) {
        const std::optional<QString> inside =
            discPath.isEmpty() ? std::nullopt : DiscBuild::insideDisc(discPath);
        if (!inside || inside->isEmpty() || inside->endsWith(QLatin1Char('/')))
            return {};
        const QString file = FileUtil::findNoCase(m_root, *inside);
        if (file.isEmpty() || !FileUtil::FileExists(file))
            return {};
        const QString spelled = m_spelled(*inside);
        return spelled.isEmpty() ? QString() : url(spelled);
    }

    // What the player offers beside the list: the web address (its web button) and the codec
    // rows of its codec tab, each installer linked where the disc holds it.
    QString links(const Disc::MenuSettings& disc) {
        QString items;
        const QString address = disc.url.trimmed();
        if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
            address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            const QUrl web(address, QUrl::TolerantMode);
            if (web.isValid() && !web.host().isEmpty())
                items += QStringLiteral("<li class=\"web\"><a href=\"") +
                         escaped(QString::fromUtf8(web.toEncoded())) + QStringLiteral("\">") +
                         escaped(address) + QStringLiteral("</a></li>\n");
        } else if (!address.isEmpty()) {
            const QString file = fileOnDisc(address);
            if (!file.isEmpty())
                items += QStringLiteral("<li class=\"web\"><a href=\"") + file +
                         QStringLiteral("\">") + escaped(address) + QStringLiteral("</a></li>\n");
        }
        for (int k = 0; k < Disc::Rows; ++k) {
            if (disc.codecName[k].isEmpty())
                continue;
            const QString installer = fileOnDisc(disc.codecPath[k]);
            const QString name = escaped(disc.codecName[k]);
            items +=
                QStringLiteral("<li class=\"codec\">Codec ") +
                (installer.isEmpty() ? name
                                     : QStringLiteral("<a href=\"") + installer +
                                           QStringLiteral("\">") + name + QStringLiteral("</a>")) +
                QStringLiteral("</li>\n");
        }
        return items.isEmpty()
                   ? QString()
                   : QStringLiteral("<ul class=\"links\">\n") + items + QStringLiteral("</ul>\n");
    }

    // A picture of the data folder that the disc holds and the browser can show.
    Shown picture(const QString& name) {
        if (name.isEmpty())
            return {};
        const QString relative =
            Disc::dataFolder() + QLatin1Char('/') + FileUtil::fromDataPath(name);
        const QString file = FileUtil::findNoCase(m_root, relative);
        if (file.isEmpty() || !FileUtil::FileExists(file))
            return {};
        const QSize size = Picture::load(file).size();
        const QString spelled = m_spelled(relative);
        if (size.isEmpty() || spelled.isEmpty())
            return {};
        return {url(spelled), size};
    }

    // Concatenated, not QString::arg: a percent-encoded name holds "%" and digits.
    static QString img(const Shown& p, const QString& alt) {
        return QStringLiteral("<img src=\"") + p.src + QStringLiteral("\" width=\"") +
               QString::number(p.size.width()) + QStringLiteral("\" height=\"") +
               QString::number(p.size.height()) + QStringLiteral("\" alt=\"") + escaped(alt) +
               QStringLiteral("\">");
    }

    QString movie(int i, const MovieRecord& r) {
        const QString title =
            r.title.trimmed().isEmpty() ? QStringLiteral("動画 %1").arg(i) : r.title;
        // The video as the disc holds it; none for an empty path or one leading off the disc.
        QString video;
        const std::optional<QString> inside =
            r.discPath.isEmpty() ? std::nullopt : DiscBuild::insideDisc(r.discPath);
        QString spelledVideo;
        if (inside && !inside->isEmpty() && !inside->endsWith(QLatin1Char('/')))
            spelledVideo = m_spelled(*inside);
        if (!spelledVideo.isEmpty())
            video = url(spelledVideo);
        const bool inPlace = !video.isEmpty() && browserPlays(spelledVideo);
        const QString videoId = QStringLiteral("video%1").arg(i);
        // Links from a picture or title: to the file, and within the page to the player.
        const auto link = [&](const QString& inner, const QString& cls, double t, bool withTime) {
            if (video.isEmpty())
                return cls.isEmpty()
                           ? inner
                           : QStringLiteral("<span class=\"%1\">%2</span>").arg(cls, inner);
            QString a = QStringLiteral("<a href=\"") + video;
            if (withTime)
                a += QStringLiteral("#t=") + seconds(t);
            a += QLatin1Char('"');
            if (!cls.isEmpty())
                a += QStringLiteral(" class=\"%1\"").arg(cls);
            if (inPlace)
                a += QStringLiteral(" data-video=\"%1\" data-time=\"%2\"").arg(videoId, seconds(t));
            return a + QLatin1Char('>') + inner + QStringLiteral("</a>");
        };

        QString out =
            QStringLiteral("<article class=\"movie\" id=\"movie%1\">\n<div class=\"head\">").arg(i);
        const Shown main = picture(Disc::mainPicture(m_defDir, i));
        if (!main.src.isEmpty())
            out += link(img(main, title), {}, 0, false);
        out += QStringLiteral("<div>\n<h2>") + link(escaped(title), {}, 0, false) +
               QStringLiteral("</h2>\n<p class=\"duration\">再生時間 ") +
               TimeText::durationText(double(r.time)) + QStringLiteral("</p>\n</div>\n</div>\n");
        // A video the disc does not hold (left off it, or leading off it) is said to be
        // missing, apart from one the browser cannot play, which is still linked.
        if (video.isEmpty() && !r.discPath.isEmpty())
            out += QStringLiteral("<p class=\"missing\">ファイルがありません</p>\n");
        // The movie's own text, as the player's information tab shows it.
        const QString infoFile = FileUtil::findNoCase(
            m_root, Disc::dataFolder() + QLatin1Char('/') + Disc::infoTextFile(i));
        const QString info = infoFile.isEmpty() || !FileUtil::FileExists(infoFile)
                                 ? QString()
                                 : InfoText::read(infoFile);
        if (!info.trimmed().isEmpty())
            out += QStringLiteral("<p class=\"info\">") + escapedLines(info) +
                   QStringLiteral("</p>\n");

        if (inPlace) {
            out += QStringLiteral("<div class=\"player\">\n<video id=\"%1\" src=\"%2\" controls "
                                  "preload=\"metadata\" aria-label=\"%3\"")
                       .arg(videoId, video, escaped(title));
            const QSize size = videoSize(r.size);
            if (!size.isEmpty())
                out += QStringLiteral(" width=\"%1\" height=\"%2\"")
                           .arg(size.width())
                           .arg(size.height());
            out += QStringLiteral("></video>\n<p class=\"note\">このブラウザでは再生できません。"
                                  "題名のリンクから開いてください。</p>\n</div>\n");
        }

        QString parts;
        const QString partFile =
            FileUtil::findNoCase(m_root, Disc::dataFolder() + QLatin1Char('/') + Disc::partFile(i));
        const QList<PartRecord> records = partFile.isEmpty() || !FileUtil::FileExists(partFile)
                                              ? QList<PartRecord>()
                                              : PartFile::readFile(partFile);
        for (qsizetype k = 0; k < records.size(); ++k) {
            const PartRecord& part = records[k];
            // The parts the player offers: those with a picture, and those with a time only.
            if (part.picture.isEmpty() && part.time == 0.0f)
                continue;
            const QString name =
                part.title.trimmed().isEmpty() ? QStringLiteral("パート%1").arg(k + 1) : part.title;
            const Shown pic = picture(part.picture);
            QString inner;
            // The title beside the picture names the link; the picture itself says nothing more.
            if (!pic.src.isEmpty())
                inner += img(pic, QString());
            inner += QStringLiteral("<span class=\"part-title\">") + escaped(name) +
                     QStringLiteral("</span><span class=\"part-time\">") +
                     TimeText::durationText(double(part.time)) + QStringLiteral("</span>");
            parts += QStringLiteral("<li>") +
                     link(inner, QStringLiteral("part"), double(part.time), true) +
                     QStringLiteral("</li>\n");
        }
        if (!parts.isEmpty())
            out += QStringLiteral("<ol class=\"parts\" aria-label=\"パート\">\n") + parts +
                   QStringLiteral("</ol>\n");
        return out + QStringLiteral("</article>\n");
    }

    QString m_root;
    const Spelling& m_spelled;
    QString m_defDir;
};

} // namespace

QByteArray html(const QString& projectPath, const Spelling& spelled) {
    return Builder(projectPath, spelled).page().toUtf8();
}

Spelling projectSpelling(const QString& projectPath) {
    return [root = FileUtil::withSlash(projectPath)](const QString& relative) -> QString {
        // An absolute path, a drive or ".." past the root is not held at all. The rest goes
        // level by level, as the build makes the video folders: the levels there keep their
        // spelling, the others are as asked.
        if (FileUtil::findNoCase(root, relative).isEmpty())
            return {};
        const QStringList levels =
            FileUtil::fromDataPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (levels.isEmpty())
            return {};
        QString path = root;
        for (qsizetype i = 0; i < levels.size(); ++i) {
            const QString found = FileUtil::findNoCase(path, levels[i]);
            if (found.isEmpty() || !found.startsWith(path) || found.size() == path.size())
                return {};
            path = i + 1 < levels.size() ? FileUtil::withSlash(found) : found;
        }
        return FileUtil::isInside(root, path) ? path.mid(root.size()) : QString();
    };
}

} // namespace DiscPage
