#include "MediaBackend.h"
#include "PictureTap.h"

#include <dshow.h>
#include <qedit.h>
#include <wrl/client.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>

using Microsoft::WRL::ComPtr;

namespace {

// mingw-w64 declares no __uuidof for most DirectShow interfaces: their IIDs by name.
template <class T> void query(IUnknown* from, REFIID iid, ComPtr<T>& to) {
    from->QueryInterface(iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf()));
}

// The sample grabber and the null renderer of qedit.dll; mingw-w64's headers name neither
// their classes nor the grabber's interfaces' IIDs.
constexpr CLSID SampleGrabberClass = {
    0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID NullRendererClass = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr IID SampleGrabberIid = {
    0x6B652FFF, 0x11FE, 0x4FCE, {0x92, 0xAD, 0x02, 0x66, 0xB5, 0xD7, 0xC7, 0x8F}};
constexpr IID SampleGrabberCallbackIid = {
    0x0579154A, 0x2B53, 0x4994, {0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85}};

// The graph's notifications reach the video window as this message.
constexpr UINT GraphNotify = WM_APP + 0x4F1;
constexpr double Unit = 1e7; // DirectShow's reference time: 100 ns

ComPtr<IPin> firstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.GetAddressOf())))
        return {};
    ComPtr<IPin> pin;
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        PIN_DIRECTION d{};
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction)
            return pin;
    }
    return {};
}

// The filter of the graph that shows the picture: the video renderer RenderFile chose.
ComPtr<IBaseFilter> videoRenderer(IGraphBuilder* graph) {
    ComPtr<IEnumFilters> filters;
    if (FAILED(graph->EnumFilters(filters.GetAddressOf())))
        return {};
    ComPtr<IBaseFilter> filter;
    while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        ComPtr<IVideoWindow> window;
        query(filter.Get(), IID_IVideoWindow, window);
        if (window)
            return filter;
    }
    return {};
}

// The sample grabber's callback: its pictures go to the tap.
class GrabberCallback final : public ISampleGrabberCB {
public:
    explicit GrabberCallback(PictureTap& tap) : m_tap(tap) {}

    // Lives as long as its backend, which stops the graph before it goes.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, SampleGrabberCallbackIid)) {
            *object = static_cast<ISampleGrabberCB*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SampleCB(double, IMediaSample*) override { return E_NOTIMPL; }
    // On the streaming thread: an RGB32 picture.
    STDMETHODIMP BufferCB(double, BYTE* buffer, long length) override {
        if (length > 0)
            m_tap.take(buffer, std::size_t(length));
        return S_OK;
    }

private:
    PictureTap& m_tap;
};

class DirectShowBackend final : public MediaBackend {
public:
    DirectShowBackend() : m_tap([this](const QImage& picture) { notifyPicture(picture); }) {}
    ~DirectShowBackend() override { close(); }

    Kind kind() const override { return Kind::DirectShow; }

    bool open(const QString& path, HWND window) override {
        close();
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IGraphBuilder,
                                    reinterpret_cast<void**>(m_graph.GetAddressOf()))))
            return false;
        // A file whose picture this graph cannot show goes to the next API; one without
        // sound still plays.
        const HRESULT rendered =
            m_graph->RenderFile(reinterpret_cast<LPCWSTR>(path.utf16()), nullptr);
        if (FAILED(rendered) || rendered == VFW_S_VIDEO_NOT_RENDERED || !tapPicture()) {
            close();
            return false;
        }
        query(m_graph.Get(), IID_IMediaControl, m_control);
        query(m_graph.Get(), IID_IMediaSeeking, m_seeking);
        query(m_graph.Get(), IID_IBasicAudio, m_audio);
        query(m_graph.Get(), IID_IMediaEventEx, m_events);
        if (!m_control || !m_seeking) {
            close();
            return false;
        }
        if (m_audio) {
            m_audio->put_Volume(0);
            m_audio->put_Balance(0);
        }
        if (m_events)
            m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), GraphNotify, 0);
        m_seeking->SetRate(1.0);
        // Paused: the first picture comes, and the graph is ready to run.
        m_control->Pause();
        notifyOpened();
        return true;
    }

    void run() override {
        if (m_control)
            m_control->Run();
    }
    void pause() override {
        if (m_control)
            m_control->Pause();
    }
    void stop() override {
        if (m_control)
            m_control->Stop();
    }

    double duration() const override {
        LONGLONG d = 0;
        if (!m_seeking || FAILED(m_seeking->GetDuration(&d)))
            return 0.0;
        return double(d) / Unit;
    }
    double position() const override {
        LONGLONG p = 0;
        if (!m_seeking || FAILED(m_seeking->GetCurrentPosition(&p)))
            return 0.0;
        return double(p) / Unit;
    }
    // The graph seeks while stopped and then goes back to its state: in a paused or running
    // graph that renders sound, Wine's GStreamer splitter delivers no more sound after a
    // seek, so the graph never completes and its next Stop waits forever. From a stop, every
    // stream starts afresh at the new position.
    void setPosition(double seconds) override {
        if (!m_seeking)
            return;
        LONGLONG p = std::llround(seconds * Unit);
        // Without waiting: a graph on its way to a state reports that state.
        OAFilterState state = State_Stopped;
        m_control->GetState(0, &state);
        if (state != State_Stopped)
            m_control->Stop();
        m_seeking->SetPositions(&p, AM_SEEKING_AbsolutePositioning, nullptr,
                                AM_SEEKING_NoPositioning);
        if (state == State_Running)
            m_control->Run();
        else if (state == State_Paused)
            m_control->Pause();
    }
    double rate() const override {
        double r = 0.0;
        if (!m_seeking || FAILED(m_seeking->GetRate(&r)))
            return 0.0;
        return r;
    }
    void setRate(double rate) override {
        if (m_seeking)
            m_seeking->SetRate(rate);
    }
    int volume() const override {
        long v = 0;
        if (!m_audio || FAILED(m_audio->get_Volume(&v)))
            return 0;
        return int(v);
    }
    void setVolume(int volume) override {
        if (m_audio)
            m_audio->put_Volume(volume);
    }
    int balance() const override {
        long b = 0;
        if (!m_audio || FAILED(m_audio->get_Balance(&b)))
            return 0;
        return int(b);
    }
    void setBalance(int balance) override {
        if (m_audio)
            m_audio->put_Balance(balance);
    }
    QSize nativeSize() const override { return m_graph ? m_tap.size() : QSize(); }

    bool handleWindowMessage(UINT message) override {
        if (message != GraphNotify)
            return false;
        // The events may outlive a close; a graph closed meanwhile has none to give.
        bool ended = false;
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        while (m_events && SUCCEEDED(m_events->GetEvent(&code, &p1, &p2, 0))) {
            m_events->FreeEventParams(code, p1, p2);
            if (code == EC_COMPLETE)
                ended = true;
        }
        if (ended) {
            // The graph keeps running at the end; it waits there, paused, for the next play.
            if (m_control)
                m_control->Pause();
            notifyEndOfStream();
        }
        return true;
    }

private:
    // The graph's video renderer gives way to a sample grabber taking RGB32 pictures and a
    // null renderer after it; the pictures go to the window through the tap.
    bool tapPicture() {
        const ComPtr<IBaseFilter> renderer = videoRenderer(m_graph.Get());
        if (!renderer)
            return false;
        const ComPtr<IPin> rendererIn = firstPin(renderer.Get(), PINDIR_INPUT);
        ComPtr<IPin> upstream;
        if (!rendererIn || FAILED(rendererIn->ConnectedTo(upstream.GetAddressOf())))
            return false;
        ComPtr<IBaseFilter> grabberFilter, sink;
        if (FAILED(CoCreateInstance(SampleGrabberClass, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IBaseFilter,
                                    reinterpret_cast<void**>(grabberFilter.GetAddressOf()))) ||
            FAILED(CoCreateInstance(NullRendererClass, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IBaseFilter,
                                    reinterpret_cast<void**>(sink.GetAddressOf()))))
            return false;
        query(grabberFilter.Get(), SampleGrabberIid, m_grabber);
        if (!m_grabber)
            return false;
        AM_MEDIA_TYPE wanted{};
        wanted.majortype = MEDIATYPE_Video;
        wanted.subtype = MEDIASUBTYPE_RGB32;
        wanted.formattype = FORMAT_VideoInfo;
        m_grabber->SetMediaType(&wanted);
        m_grabber->SetOneShot(FALSE);
        m_grabber->SetBufferSamples(FALSE);
        if (FAILED(m_graph->RemoveFilter(renderer.Get())) ||
            FAILED(m_graph->AddFilter(grabberFilter.Get(), L"Picture")) ||
            FAILED(m_graph->AddFilter(sink.Get(), L"Picture sink")))
            return false;
        const ComPtr<IPin> grabberIn = firstPin(grabberFilter.Get(), PINDIR_INPUT);
        const ComPtr<IPin> grabberOut = firstPin(grabberFilter.Get(), PINDIR_OUTPUT);
        const ComPtr<IPin> sinkIn = firstPin(sink.Get(), PINDIR_INPUT);
        if (!grabberIn || !grabberOut || !sinkIn ||
            FAILED(m_graph->Connect(upstream.Get(), grabberIn.Get())) ||
            FAILED(m_graph->Connect(grabberOut.Get(), sinkIn.Get())))
            return false;
        AM_MEDIA_TYPE type{};
        if (FAILED(m_grabber->GetConnectedMediaType(&type)))
            return false;
        bool known = false;
        if (IsEqualGUID(type.formattype, FORMAT_VideoInfo) && type.pbFormat &&
            type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            const BITMAPINFOHEADER& bits =
                reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
            m_tap.setFormat(int(bits.biWidth), int(std::abs(bits.biHeight)), bits.biHeight > 0);
            known = bits.biWidth > 0 && bits.biHeight != 0;
        }
        CoTaskMemFree(type.pbFormat);
        if (type.pUnk)
            type.pUnk->Release();
        return known && SUCCEEDED(m_grabber->SetCallback(&m_callback, 1));
    }

    void close() {
        // Stopped, the graph's streaming threads have ended: no picture comes any more.
        if (m_control)
            m_control->Stop();
        if (m_grabber)
            m_grabber->SetCallback(nullptr, 1);
        if (m_events)
            m_events->SetNotifyWindow(0, 0, 0);
        // The graph's own reference goes last, after every interface taken from it.
        m_grabber.Reset();
        m_events.Reset();
        m_audio.Reset();
        m_seeking.Reset();
        m_control.Reset();
        m_graph.Reset();
        m_tap.setFormat(0, 0, true);
    }

    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaSeeking> m_seeking;
    ComPtr<IBasicAudio> m_audio;
    ComPtr<IMediaEventEx> m_events;
    ComPtr<ISampleGrabber> m_grabber;
    PictureTap m_tap;
    GrabberCallback m_callback{m_tap};
};

} // namespace

std::unique_ptr<MediaBackend> makeDirectShowBackend() {
    return std::make_unique<DirectShowBackend>();
}
