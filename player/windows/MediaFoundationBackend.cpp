#include "MediaBackend.h"
#include "PictureTap.h"

#include <QObject>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr double Unit = 1e7; // 100 ns
// How long closing waits for the session to close.
constexpr DWORD CloseTimeoutMs = 3000;

// Hundredths of a decibel of attenuation against an amplitude 0 ... 1.
float amplitudeOf(int volume) {
    return volume <= -10000 ? 0.0f : float(std::pow(10.0, volume / 2000.0));
}
int volumeOf(float amplitude) {
    if (amplitude <= 0.00001f)
        return -10000;
    return std::clamp(int(std::lround(2000.0 * std::log10(amplitude))), -10000, 0);
}

// A COM object whose owner may go before the last reference to it: the owner detaches it,
// and a call that comes after does nothing.
template <class Owner> class Detachable {
public:
    explicit Detachable(Owner* owner) : m_owner(owner) {}
    void detach() {
        const std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

protected:
    template <class F> void withOwner(F f) {
        const std::lock_guard lock(m_mutex);
        if (m_owner)
            f(*m_owner);
    }
    ULONG addRef() { return ++m_refs; }
    ULONG release() {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    virtual ~Detachable() = default;

private:
    std::mutex m_mutex;
    Owner* m_owner;
    std::atomic<ULONG> m_refs{1};
};

class MediaFoundationBackend;

// The sample grabber sink's callback, on the streaming thread: each RGB32 picture, at its
// presentation time, goes to the backend.
class SinkCallback final : public IMFSampleGrabberSinkCallback,
                           public Detachable<MediaFoundationBackend> {
public:
    using Detachable::Detachable;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMFClockStateSink) ||
            IsEqualIID(iid, IID_IMFSampleGrabberSinkCallback)) {
            *object = static_cast<IMFSampleGrabberSinkCallback*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return addRef(); }
    STDMETHODIMP_(ULONG) Release() override { return release(); }
    STDMETHODIMP OnClockStart(MFTIME, LONGLONG) override { return S_OK; }
    STDMETHODIMP OnClockStop(MFTIME) override { return S_OK; }
    STDMETHODIMP OnClockPause(MFTIME) override { return S_OK; }
    STDMETHODIMP OnClockRestart(MFTIME) override { return S_OK; }
    STDMETHODIMP OnClockSetRate(MFTIME, float) override { return S_OK; }
    STDMETHODIMP OnSetPresentationClock(IMFPresentationClock*) override { return S_OK; }
    STDMETHODIMP OnProcessSample(REFGUID, DWORD, LONGLONG, LONGLONG, const BYTE* buffer,
                                 DWORD length) override;
    STDMETHODIMP OnShutdown() override { return S_OK; }
};

// The session's events, on a Media Foundation thread: each goes on to the backend on the GUI
// thread, and the next is asked for; the session's closing is told at once, for closing
// waits for it.
class EventCallback final : public IMFAsyncCallback, public Detachable<MediaFoundationBackend> {
public:
    EventCallback(MediaFoundationBackend* owner, IMFMediaSession* session, HANDLE closed)
        : Detachable(owner), m_session(session), m_closed(closed) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMFAsyncCallback)) {
            *object = static_cast<IMFAsyncCallback*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return addRef(); }
    STDMETHODIMP_(ULONG) Release() override { return release(); }
    STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(IMFAsyncResult* result) override;

private:
    ComPtr<IMFMediaSession> m_session;
    HANDLE m_closed;
};

class MediaFoundationBackend final : public MediaBackend {
public:
    MediaFoundationBackend()
        : m_tap([this](const QImage& picture) { notifyPicture(picture); }),
          m_closed(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~MediaFoundationBackend() override {
        close();
        CloseHandle(m_closed);
    }

    Kind kind() const override { return Kind::MediaFoundation; }

    bool open(const QString& path, HWND) override {
        close();
        if (!m_closed || FAILED(MFStartup(MF_VERSION, MFSTARTUP_LITE)))
            return false;
        m_started = true;
        // The source is made at once, so that a file this API cannot read is told now.
        ComPtr<IMFSourceResolver> resolver;
        ComPtr<IUnknown> source;
        MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
        ComPtr<IMFTopology> topology;
        if (FAILED(MFCreateSourceResolver(&resolver)) ||
            FAILED(resolver->CreateObjectFromURL(
                reinterpret_cast<LPCWSTR>(path.utf16()),
                MF_RESOLUTION_MEDIASOURCE |
                    MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE,
                nullptr, &type, &source)) ||
            FAILED(source.As(&m_source)) ||
            FAILED(m_source->CreatePresentationDescriptor(&m_presentation)) ||
            !buildTopology(topology) || FAILED(MFCreateMediaSession(nullptr, &m_session))) {
            close();
            return false;
        }
        ResetEvent(m_closed);
        m_events = new EventCallback(this, m_session.Get(), m_closed);
        if (FAILED(m_session->BeginGetEvent(m_events, nullptr)) ||
            FAILED(m_session->SetTopology(0, topology.Get()))) {
            close();
            return false;
        }
        return true;
    }

    void run() override {
        if (!m_session)
            return;
        m_pauseAtPicture = false;
        // From the end, the presentation starts again from its beginning.
        PROPVARIANT from;
        PropVariantInit(&from);
        if (m_atEnd) {
            from.vt = VT_I8;
            from.hVal.QuadPart = 0;
        }
        m_atEnd = false;
        m_session->Start(&GUID_NULL, &from);
        m_state = State::Running;
    }
    void pause() override {
        m_pauseAtPicture = false;
        if (!m_session || m_state != State::Running)
            return;
        m_session->Pause();
        m_state = State::Paused;
    }
    void stop() override {
        m_pauseAtPicture = false;
        if (!m_session)
            return;
        m_session->Stop();
        m_state = State::Stopped;
        m_atEnd = false;
    }
    double duration() const override { return double(m_duration) / Unit; }
    double position() const override {
        MFTIME t = 0;
        if (!m_clock || FAILED(m_clock->GetTime(&t)))
            return 0.0;
        return std::clamp(double(t) / Unit, 0.0, duration());
    }
    // The session seeks by starting from the position, from a stop (Wine's session seeks
    // only once from a pause); when it was not playing it pauses there again, showing the
    // picture of that time.
    void setPosition(double seconds) override {
        if (!m_session)
            return;
        PROPVARIANT at;
        PropVariantInit(&at);
        at.vt = VT_I8;
        at.hVal.QuadPart = std::llround(seconds * Unit);
        m_atEnd = false;
        if (m_state != State::Stopped)
            m_session->Stop();
        m_pauseAtPicture = m_state != State::Running;
        if (FAILED(m_session->Start(&GUID_NULL, &at))) {
            m_pauseAtPicture = false;
            return;
        }
        if (m_state != State::Running)
            m_state = State::Paused;
    }
    double rate() const override {
        float r = 0.0f;
        BOOL thin = FALSE;
        if (!m_rate || FAILED(m_rate->GetRate(&thin, &r)))
            return 0.0;
        return r;
    }
    void setRate(double rate) override {
        if (m_rate)
            m_rate->SetRate(FALSE, float(rate));
    }
    int volume() const override {
        float a = 0.0f;
        if (!m_volume || FAILED(m_volume->GetMasterVolume(&a)))
            return 0;
        return volumeOf(a);
    }
    void setVolume(int volume) override {
        if (m_volume)
            m_volume->SetMasterVolume(amplitudeOf(volume));
    }
    // The balance is the attenuation of the other side: -10000 silences the right channel.
    int balance() const override {
        const std::vector<float> levels = channelLevels();
        if (levels.size() < 2)
            return 0;
        if (levels[0] < levels[1])
            return -volumeOf(levels[0]);
        if (levels[1] < levels[0])
            return volumeOf(levels[1]);
        return 0;
    }
    void setBalance(int balance) override {
        std::vector<float> levels = channelLevels();
        if (levels.size() < 2)
            return;
        std::fill(levels.begin(), levels.end(), 1.0f);
        if (balance > 0)
            levels[0] = amplitudeOf(-balance);
        else if (balance < 0)
            levels[1] = amplitudeOf(balance);
        m_stream->SetAllVolumes(UINT32(levels.size()), levels.data());
    }
    QSize nativeSize() const override { return m_session ? m_size : QSize(); }
    bool handleWindowMessage(UINT) override { return false; }

    // On the GUI thread, in the session's order.
    void event(MediaEventType type, HRESULT status, UINT32 topologyStatus) {
        if (!m_session)
            return;
        if (FAILED(status)) {
            // What stops the file from playing; a change the session refuses (a rate it
            // cannot play) leaves it as it was.
            if (type == MEError || type == MESessionTopologySet ||
                type == MESessionTopologyStatus || !m_opened)
                notifyFailed();
            return;
        }
        switch (type) {
        case MESessionTopologyStatus:
            if (topologyStatus == MF_TOPOSTATUS_READY && !m_opened && !m_starting) {
                takeServices();
                // Opened once paused at the first picture.
                m_starting = true;
                setPosition(0.0);
            }
            break;
        case MESessionPaused:
            if (m_starting && !m_opened) {
                m_opened = true;
                notifyOpened();
            }
            break;
        case MEEndOfPresentation:
            m_atEnd = true;
            m_state = State::Stopped;
            notifyEndOfStream();
            break;
        default:
            break;
        }
    }

    QObject* receiver() { return &m_receiver; }

    // On the streaming thread. A sample grabber that follows the clock hands over no picture
    // while paused: the first picture after an open or a seek comes playing, and the session
    // pauses on it.
    void picture(const BYTE* buffer, DWORD length) {
        m_tap.take(buffer, length);
        if (m_pauseAtPicture.exchange(false))
            m_session->Pause();
    }

private:
    enum class State { Stopped, Paused, Running };

    // The source's first video stream into the sample grabber, its first sound stream into
    // the audio renderer; the session puts in the decoders and converters between.
    bool buildTopology(ComPtr<IMFTopology>& topology) {
        DWORD streams = 0;
        if (FAILED(MFCreateTopology(&topology)) ||
            FAILED(m_presentation->GetStreamDescriptorCount(&streams)))
            return false;
        UINT64 duration = 0;
        if (SUCCEEDED(m_presentation->GetUINT64(MF_PD_DURATION, &duration)))
            m_duration = LONGLONG(duration);
        bool video = false, audio = false;
        for (DWORD i = 0; i < streams; ++i) {
            BOOL selected = FALSE;
            ComPtr<IMFStreamDescriptor> stream;
            ComPtr<IMFMediaTypeHandler> handler;
            GUID major = GUID_NULL;
            if (FAILED(m_presentation->GetStreamDescriptorByIndex(i, &selected, &stream)) ||
                FAILED(stream->GetMediaTypeHandler(&handler)) ||
                FAILED(handler->GetMajorType(&major)))
                return false;
            ComPtr<IMFActivate> sink;
            if (IsEqualGUID(major, MFMediaType_Video) && !video) {
                video = videoSink(handler.Get(), sink);
            } else if (IsEqualGUID(major, MFMediaType_Audio) && !audio) {
                audio = SUCCEEDED(MFCreateAudioRendererActivate(&sink));
            }
            if (!sink) {
                m_presentation->DeselectStream(i);
                continue;
            }
            m_presentation->SelectStream(i);
            ComPtr<IMFTopologyNode> from, to;
            if (FAILED(MFCreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, &from)) ||
                FAILED(from->SetUnknown(MF_TOPONODE_SOURCE, m_source.Get())) ||
                FAILED(
                    from->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, m_presentation.Get())) ||
                FAILED(from->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream.Get())) ||
                FAILED(MFCreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, &to)) ||
                FAILED(to->SetObject(sink.Get())) ||
                FAILED(to->SetUINT32(MF_TOPONODE_STREAMID, 0)) ||
                FAILED(to->SetUINT32(MF_TOPONODE_NOSHUTDOWN_ON_REMOVE, FALSE)) ||
                FAILED(topology->AddNode(from.Get())) || FAILED(topology->AddNode(to.Get())) ||
                FAILED(from->ConnectOutput(0, to.Get(), 0)))
                return false;
            m_sinks.push_back(sink);
        }
        // A file without a picture goes to the next API; one without sound still plays.
        return video;
    }

    // RGB32 pictures of the stream's size, at their presentation times.
    bool videoSink(IMFMediaTypeHandler* handler, ComPtr<IMFActivate>& sink) {
        ComPtr<IMFMediaType> native, wanted;
        UINT32 width = 0, height = 0;
        if (FAILED(handler->GetCurrentMediaType(&native)) &&
            FAILED(handler->GetMediaTypeByIndex(0, &native)))
            return false;
        if (FAILED(MFGetAttributeSize(native.Get(), MF_MT_FRAME_SIZE, &width, &height)) ||
            width == 0 || height == 0)
            return false;
        if (FAILED(MFCreateMediaType(&wanted)) ||
            FAILED(wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) ||
            FAILED(wanted->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32)) ||
            FAILED(MFSetAttributeSize(wanted.Get(), MF_MT_FRAME_SIZE, width, height)) ||
            // A positive stride asks for the rows from the top down.
            FAILED(wanted->SetUINT32(MF_MT_DEFAULT_STRIDE, width * 4)))
            return false;
        m_pictures = new SinkCallback(this);
        if (FAILED(MFCreateSampleGrabberSinkActivate(wanted.Get(), m_pictures, &sink)))
            return false;
        m_size = QSize(int(width), int(height));
        m_tap.setFormat(int(width), int(height), false);
        return true;
    }

    void takeServices() {
        ComPtr<IMFClock> clock;
        if (SUCCEEDED(m_session->GetClock(&clock)))
            clock.As(&m_clock);
        MFGetService(m_session.Get(), MF_RATE_CONTROL_SERVICE, IID_PPV_ARGS(&m_rate));
        MFGetService(m_session.Get(), MR_POLICY_VOLUME_SERVICE, IID_PPV_ARGS(&m_volume));
        MFGetService(m_session.Get(), MR_STREAM_VOLUME_SERVICE, IID_PPV_ARGS(&m_stream));
        // A file opens at full volume, centred.
        setVolume(0);
        setBalance(0);
    }

    std::vector<float> channelLevels() const {
        UINT32 channels = 0;
        if (!m_stream || FAILED(m_stream->GetChannelCount(&channels)) || channels == 0)
            return {};
        std::vector<float> levels(channels, 1.0f);
        if (FAILED(m_stream->GetAllVolumes(channels, levels.data())))
            return {};
        return levels;
    }

    // The session closes, then the source and the session shut down, then Media Foundation
    // once nothing of it is held here. Closed, no picture and no event comes any more.
    void close() {
        if (m_session) {
            if (SUCCEEDED(m_session->Close()))
                WaitForSingleObject(m_closed, CloseTimeoutMs);
        }
        if (m_source)
            m_source->Shutdown();
        if (m_session)
            m_session->Shutdown();
        if (m_events) {
            m_events->detach();
            m_events->Release();
            m_events = nullptr;
        }
        if (m_pictures) {
            m_pictures->detach();
            m_pictures->Release();
            m_pictures = nullptr;
        }
        m_clock.Reset();
        m_rate.Reset();
        m_volume.Reset();
        m_stream.Reset();
        m_sinks.clear();
        m_presentation.Reset();
        m_source.Reset();
        m_session.Reset();
        if (m_started) {
            MFShutdown();
            m_started = false;
        }
        m_tap.setFormat(0, 0, false);
        m_size = QSize();
        m_duration = 0;
        m_state = State::Stopped;
        m_starting = m_opened = m_atEnd = false;
        m_pauseAtPicture = false;
    }

    PictureTap m_tap;
    HANDLE m_closed;
    QObject m_receiver; // on the GUI thread; events still queued go with it
    ComPtr<IMFMediaSource> m_source;
    ComPtr<IMFPresentationDescriptor> m_presentation;
    ComPtr<IMFMediaSession> m_session;
    ComPtr<IMFPresentationClock> m_clock;
    ComPtr<IMFRateControl> m_rate;
    ComPtr<IMFSimpleAudioVolume> m_volume;
    ComPtr<IMFAudioStreamVolume> m_stream;
    std::vector<ComPtr<IMFActivate>> m_sinks;
    EventCallback* m_events = nullptr;
    SinkCallback* m_pictures = nullptr;
    bool m_started = false;
    QSize m_size;
    LONGLONG m_duration = 0;
    State m_state = State::Stopped;
    bool m_starting = false, m_opened = false, m_atEnd = false;
    std::atomic<bool> m_pauseAtPicture{false};
};

STDMETHODIMP SinkCallback::OnProcessSample(REFGUID, DWORD, LONGLONG, LONGLONG, const BYTE* buffer,
                                           DWORD length) {
    withOwner([&](MediaFoundationBackend& owner) { owner.picture(buffer, length); });
    return S_OK;
}

STDMETHODIMP EventCallback::Invoke(IMFAsyncResult* result) {
    ComPtr<IMFMediaEvent> event;
    if (FAILED(m_session->EndGetEvent(result, &event)))
        return S_OK;
    MediaEventType type = MEUnknown;
    HRESULT status = S_OK;
    UINT32 topologyStatus = 0;
    event->GetType(&type);
    event->GetStatus(&status);
    if (type == MESessionTopologyStatus)
        event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus);
    withOwner([&](MediaFoundationBackend& owner) {
        if (type == MESessionClosed) {
            SetEvent(m_closed);
            return;
        }
        QMetaObject::invokeMethod(
            owner.receiver(),
            [&owner, type, status, topologyStatus] { owner.event(type, status, topologyStatus); },
            Qt::QueuedConnection);
    });
    if (type != MESessionClosed)
        m_session->BeginGetEvent(this, nullptr);
    return S_OK;
}

} // namespace

std::unique_ptr<MediaBackend> makeMediaFoundationBackend() {
    return std::make_unique<MediaFoundationBackend>();
}
