#pragma once

// Names of the libmpv options, properties and commands the media engine uses, in one place.
namespace MpvNames {

// Options set before the instance starts.
inline constexpr const char* Vo = "vo";
inline constexpr const char* Ao = "ao";
inline constexpr const char* Osc = "osc";
inline constexpr const char* ScriptOpts = "script-opts";
inline constexpr const char* KeepOpen = "keep-open";
inline constexpr const char* HrSeek = "hr-seek";
inline constexpr const char* SwsAllowZimg = "sws-allow-zimg";
inline constexpr const char* VideoTimingOffset = "video-timing-offset";
inline constexpr const char* Idle = "idle";
inline constexpr const char* Terminal = "terminal";
inline constexpr const char* Config = "config";
inline constexpr const char* Ytdl = "ytdl";
inline constexpr const char* LoadStats = "load-stats-overlay";
inline constexpr const char* LoadConsole = "load-osd-console";
inline constexpr const char* LoadAutoProfiles = "load-auto-profiles";
inline constexpr const char* AudioDisplay = "audio-display";
inline constexpr const char* OsdOnSeek = "osd-on-seek";
inline constexpr const char* GpuHwdecInterop = "gpu-hwdec-interop";
inline constexpr const char* InputDefaultBindings = "input-default-bindings";
inline constexpr const char* InputVoKeyboard = "input-vo-keyboard";

// Properties.
inline constexpr const char* Pause = "pause";
inline constexpr const char* EofReached = "eof-reached";
inline constexpr const char* TimePos = "time-pos";
inline constexpr const char* Duration = "duration";
inline constexpr const char* Speed = "speed";
inline constexpr const char* Volume = "volume";
inline constexpr const char* Vid = "vid";
inline constexpr const char* MetadataByKey = "metadata/by-key/";
inline constexpr const char* VideoCodec = "video-codec"; // the decoders in use
inline constexpr const char* AudioCodec = "audio-codec";

// Commands and their arguments.
inline constexpr const char* LoadFile = "loadfile";
inline constexpr const char* Replace = "replace";
inline constexpr const char* Stop = "stop";
inline constexpr const char* Seek = "seek";
inline constexpr const char* AbsoluteExact = "absolute+exact";
inline constexpr const char* ScriptMessage = "script-message";
inline constexpr const char* OscVisibility = "osc-visibility";
inline constexpr const char* Always = "always";
inline constexpr const char* Never = "never";
inline constexpr const char* NoOsd = "no-osd"; // change it without saying so on screen
inline constexpr const char* Mouse = "mouse";
inline constexpr const char* Single = "single";
inline constexpr const char* PlaylistEntryId = "playlist_entry_id";

// Tag keys of the media information.
inline constexpr const char* TagTitle = "title";
inline constexpr const char* TagArtist = "artist";
inline constexpr const char* TagCopyright = "copyright";
inline constexpr const char* TagComment = "comment";

} // namespace MpvNames
