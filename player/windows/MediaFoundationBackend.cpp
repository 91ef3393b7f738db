#include "MediaBackend.h"

#include <evr.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfplay.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using Microsoft::WRL::ComPtr;

namespace {

constexpr double Unit = 1e7; // 100 ns
// MFPlay's positions in 100 ns units (MFP_POSITIONTYPE_100NS).
const GUID& positionIn100ns() {
    return GUID_NULL;
}

// Hundredths of a decibel of attenuation against MFPlay's amplitude 0 ... 1.
float amplitudeOf(int volume) {
    return volume <= -10000 ? 0.0f : float(std::pow(10.0, volume / 2000.0));
}
int volumeOf(float amplitude) {
    if (amplitude <= 0.00001f)
        return -10000;
    return std::clamp(int(std::lround(2000.0 * std::log10(amplitude))), -10000, 0);
}

class MediaFoundationBackend;

// MFPlay calls back on the thread that made the player, through its message loop. The
// backend may be gone by then: it lets go of the callback's pointer to it first.
class Callback final : public IMFPMediaPlayerCallback {
public:
    explicit Callback(MediaFoundationBackend* owner) : m_owner(owner) {}
    void detach() { m_owner = nullptr; }

    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (riid == __uuidof(IMFPMediaPlayerCallback) || riid == IID_IUnknown) {
            *out = static_cast<IMFPMediaPlayerCallback*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    void STDMETHODCALLTYPE OnMediaPlayerEvent(MFP_EVENT_HEADER* event) override;

private:
    std::atomic<ULONG> m_refs{1};
    MediaFoundationBackend* m_owner;
};

class MediaFoundationBackend final : public MediaBackend {
public:
    ~MediaFoundationBackend() override { close(); }

    Kind kind() const override { return Kind::MediaFoundation; }

    bool open(const QString& path, HWND window) override {
        close();
        if (FAILED(MFStartup(MF_VERSION, MFSTARTUP_LITE)))
            return false;
        m_started = true;
        m_callback = new Callback(this);
        if (FAILED(MFPCreateMediaPlayer(nullptr, FALSE, MFP_OPTION_NONE, m_callback, window,
                                        &m_player))) {
            close();
            return false;
        }
        // The media source is made here and kept, so that closing can shut it down: the
        // player's own shutdown may leave it running (Wine's MFPlay keeps the item in its
        // session's topology, and the source's threads then outlive the program's end). Made
        // at once, so that a file this API cannot read is told now; set on the player in the
        // background (MFP_EVENT_TYPE_MEDIAITEM_SET).
        ComPtr<IMFSourceResolver> resolver;
        ComPtr<IUnknown> source;
        MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
        if (FAILED(MFCreateSourceResolver(&resolver)) ||
            FAILED(resolver->CreateObjectFromURL(
                reinterpret_cast<LPCWSTR>(path.utf16()),
                MF_RESOLUTION_MEDIASOURCE |
                    MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE,
                nullptr, &type, &source)) ||
            FAILED(source.As(&m_source)) ||
            FAILED(m_player->CreateMediaItemFromObject(m_source.Get(), TRUE, 0, &m_item)) ||
            FAILED(m_player->SetMediaItem(m_item.Get()))) {
            close();
            return false;
        }
        m_player->SetAspectRatioMode(MFVideoARMode_PreservePicture);
        m_window = window;
        return true;
    }

    void run() override {
        if (m_player)
            m_player->Play();
    }
    void pause() override {
        if (m_player)
            m_player->Pause();
    }
    void stop() override {
        if (m_player)
            m_player->Stop();
    }
    double duration() const override { return read(&IMFPMediaPlayer::GetDuration); }
    double position() const override { return read(&IMFPMediaPlayer::GetPosition); }
    void setPosition(double seconds) override {
        if (!m_player)
            return;
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = VT_I8;
        v.hVal.QuadPart = std::llround(seconds * Unit);
        m_player->SetPosition(positionIn100ns(), &v);
    }
    double rate() const override {
        float r = 0.0f;
        if (!m_player || FAILED(m_player->GetRate(&r)))
            return 0.0;
        return r;
    }
    void setRate(double rate) override {
        if (m_player)
            m_player->SetRate(float(rate));
    }
    int volume() const override {
        float a = 0.0f;
        if (!m_player || FAILED(m_player->GetVolume(&a)))
            return 0;
        return volumeOf(a);
    }
    void setVolume(int volume) override {
        if (m_player)
            m_player->SetVolume(amplitudeOf(volume));
    }
    int balance() const override {
        float b = 0.0f;
        if (!m_player || FAILED(m_player->GetBalance(&b)))
            return 0;
        return int(std::lround(b * 10000.0));
    }
    void setBalance(int balance) override {
        if (m_player)
            m_player->SetBalance(float(balance / 10000.0));
    }
    QSize nativeSize() const override {
        SIZE video{}, aspect{};
        if (!m_player || FAILED(m_player->GetNativeVideoSize(&video, &aspect)))
            return {};
        return {int(video.cx), int(video.cy)};
    }
    void placeVideo(const QSize&) override {
        // MFPlay fits the picture into its window itself, keeping its shape.
        if (m_player)
            m_player->UpdateVideo();
    }
    bool handleWindowMessage(UINT) override { return false; }

    void event(MFP_EVENT_HEADER* event) {
        switch (event->eEventType) {
        case MFP_EVENT_TYPE_MEDIAITEM_SET:
            if (SUCCEEDED(event->hrEvent)) {
                m_player->SetVolume(1.0f);
                m_player->SetBalance(0.0f);
                notifyOpened();
            } else {
                notifyFailed();
            }
            break;
        case MFP_EVENT_TYPE_PLAYBACK_ENDED:
            notifyEndOfStream();
            break;
        case MFP_EVENT_TYPE_ERROR:
            if (m_player) {
                MFP_MEDIAPLAYER_STATE state = MFP_MEDIAPLAYER_STATE_EMPTY;
                m_player->GetState(&state);
                if (state == MFP_MEDIAPLAYER_STATE_EMPTY)
                    notifyFailed();
            }
            break;
        default:
            break;
        }
    }

private:
    using Reader = HRESULT (STDMETHODCALLTYPE IMFPMediaPlayer::*)(REFGUID, PROPVARIANT*);
    double read(Reader reader) const {
        if (!m_player)
            return 0.0;
        PROPVARIANT v;
        PropVariantInit(&v);
        double seconds = 0.0;
        if (SUCCEEDED((m_player.Get()->*reader)(positionIn100ns(), &v))) {
            if (v.vt == VT_I8)
                seconds = double(v.hVal.QuadPart) / Unit;
            else if (v.vt == VT_UI8)
                seconds = double(v.uhVal.QuadPart) / Unit;
        }
        PropVariantClear(&v);
        return seconds;
    }

    // The player first, then the source it played, then Media Foundation once nothing of
    // it is held here.
    void close() {
        m_item.Reset();
        if (m_player) {
            m_player->Shutdown();
            m_player.Reset();
        }
        if (m_source) {
            m_source->Shutdown();
            m_source.Reset();
        }
        if (m_callback) {
            m_callback->detach();
            m_callback->Release();
            m_callback = nullptr;
        }
        if (m_started) {
            MFShutdown();
            m_started = false;
        }
        m_window = nullptr;
    }

    ComPtr<IMFPMediaPlayer> m_player;
    ComPtr<IMFPMediaItem> m_item;
    ComPtr<IMFMediaSource> m_source;
    Callback* m_callback = nullptr;
    bool m_started = false;
    HWND m_window = nullptr;
};

void Callback::OnMediaPlayerEvent(MFP_EVENT_HEADER* event) {
    if (m_owner && event)
        m_owner->event(event);
}

} // namespace

std::unique_ptr<MediaBackend> makeMediaFoundationBackend() {
    return std::make_unique<MediaFoundationBackend>();
}
