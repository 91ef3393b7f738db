#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// index.html at the disc root: the menu for a computer without the player. The menu title,
// every movie's main picture, title, duration and parts (part pictures with their times),
// linking to the video files; videos a browser can play play in place and a part's picture
// seeks to its time. Static HTML and CSS with a few lines of script, UTF-8, working from
// file://.
namespace DiscPage {

// Maps a path below the disc root ("/" separated, as the project stores it) to its spelling on
// the disc, or an empty string when the disc will not hold it (then the page neither links
// nor shows it).
using Spelling = std::function<QString(const QString& relative)>;

// The page for the project at `projectPath` (with its trailing "/").
QByteArray html(const QString& projectPath, const Spelling& spelled);

// The spelling the disc folder build gives: every level of the path found below the project
// folder in any case of its name keeps the spelling it has there; the levels not there yet keep
// the spelling asked for. Entries leading out of the folder are not held.
Spelling projectSpelling(const QString& projectPath);

} // namespace DiscPage
