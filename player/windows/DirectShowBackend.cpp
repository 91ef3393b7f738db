#include "MediaBackend.h"

#include "VideoFit.h"

#include <dshow.h>
#include <wrl/client.h>

#include <cmath>

using Microsoft::WRL::ComPtr;

namespace {

// mingw-w64 declares no __uuidof for most DirectShow interfaces: their IIDs by name.
template <class T> void query(IUnknown* from, REFIID iid, ComPtr<T>& to) {
    from->QueryInterface(iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf()));
}

// The graph's notifications reach the video window as this message.
constexpr UINT GraphNotify = WM_APP + 0x4F1;
constexpr double Unit = 1e7; // DirectShow's reference time: 100 ns

class DirectShowBackend final : public MediaBackend {
public:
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
        if (FAILED(rendered) || rendered == VFW_S_VIDEO_NOT_RENDERED) {
            close();
            return false;
        }
        query(m_graph.Get(), IID_IMediaControl, m_control);
        query(m_graph.Get(), IID_IMediaSeeking, m_seeking);
        query(m_graph.Get(), IID_IBasicAudio, m_audio);
        query(m_graph.Get(), IID_IMediaEventEx, m_events);
        query(m_graph.Get(), IID_IBasicVideo, m_basicVideo);
        if (!m_control || !m_seeking) {
            close();
            return false;
        }
        if (m_audio) {
            m_audio->put_Volume(0);
            m_audio->put_Balance(0);
        }
        // Only a graph that renders a picture has a video window.
        ComPtr<IVideoWindow> video;
        long visible = 0;
        query(m_graph.Get(), IID_IVideoWindow, video);
        if (video && SUCCEEDED(video->get_Visible(&visible))) {
            m_video = video;
            m_window = window;
            m_video->put_Owner(reinterpret_cast<OAHWND>(window));
            m_video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
            // Pointer and keys over the picture go to the player's window.
            m_video->put_MessageDrain(reinterpret_cast<OAHWND>(window));
            RECT r{};
            GetClientRect(window, &r);
            placeVideo(QSize(r.right - r.left, r.bottom - r.top));
            m_video->put_Visible(OATRUE);
        }
        if (m_events)
            m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), GraphNotify, 0);
        m_seeking->SetRate(1.0);
        // Paused: the first picture is shown, and the graph is ready to run.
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
    QSize nativeSize() const override {
        long w = 0, h = 0;
        if (!m_basicVideo || FAILED(m_basicVideo->GetVideoSize(&w, &h)))
            return {};
        return {int(w), int(h)};
    }
    void placeVideo(const QSize& window) override {
        if (!m_video)
            return;
        const QSize native = nativeSize();
        const QRect r = VideoFit::correctAspect(window.width(), window.height(), native.width(),
                                                native.height());
        m_video->SetWindowPosition(r.left(), r.top(), r.width(), r.height());
    }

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
    void close() {
        if (m_control)
            m_control->Stop();
        if (m_events)
            m_events->SetNotifyWindow(0, 0, 0);
        if (m_video) {
            m_video->put_Visible(OAFALSE);
            m_video->put_MessageDrain(0);
            m_video->put_Owner(0);
        }
        // The graph's own reference goes last, after every interface taken from it.
        m_basicVideo.Reset();
        m_video.Reset();
        m_events.Reset();
        m_audio.Reset();
        m_seeking.Reset();
        m_control.Reset();
        m_graph.Reset();
        m_window = nullptr;
    }

    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaSeeking> m_seeking;
    ComPtr<IBasicAudio> m_audio;
    ComPtr<IMediaEventEx> m_events;
    ComPtr<IVideoWindow> m_video;
    ComPtr<IBasicVideo> m_basicVideo;
    HWND m_window = nullptr;
};

} // namespace

std::unique_ptr<MediaBackend> makeDirectShowBackend() {
    return std::make_unique<DirectShowBackend>();
}
