#include "engine/app/application.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string_view>

#include "engine/app/check_runner.h"
#include "engine/app/command_line_error.h"
#include "engine/app/quit_signal.h"
#include "engine/app/replay_script.h"
#include "engine/app/screenshot_schedule.h"
#include "engine/app/web_main_loop.h"
#include "engine/audio/audio.h"
#include "engine/core/hook_error.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/debugpanel/debug_panel.h"
#include "engine/debugpanel/debug_panel_view.h"
#include "engine/device/desktop_window.h"
#include "engine/device/device.h"
#include "engine/device/gamepads.h"
#include "engine/device/keys.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_renderer.h"

namespace engine {
namespace {

// ---- Run state ----

AppOptions g_options;
bool g_running = false;
bool g_quitRequested = false;
int g_failCode = 0;  // set by Application::Fail; the first failure wins
constexpr float kVirtualFrameSeconds = 1.0f / 60.0f;
// Set to 1, a headless run draws every frame as a windowed one does (to compare the two).
constexpr const char* kDrawEveryFrameVariable = "SNOWROLL_DRAW_EVERY_FRAME";
constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

PointerKind ToPointerKind(ReplayScript::Kind kind) {
    switch (kind) {
        case ReplayScript::Kind::Down:
            return PointerKind::Down;
        case ReplayScript::Kind::Move:
            return PointerKind::Move;
        case ReplayScript::Kind::Up:
            return PointerKind::Up;
        default:
            return PointerKind::Move;  // not a pointer event; FeedReplay sends those to the keys
    }
}

bool DrawEveryFrameAsked() {
    const char* value = std::getenv(kDrawEveryFrameVariable);
    return value && std::string_view(value) == "1";
}

// The game time the clock will show after a frame of `frameSeconds`, worked out as it does.
double GameSecondsAfter(const Clock& clock, float frameSeconds) {
    const float clipped = std::clamp(frameSeconds, 0.0f, Clock::kMaxFrameSeconds);
    return clock.GameSeconds() + static_cast<double>(clipped * clock.Scale());
}

std::uint64_t ChooseSeed(const AppOptions& options) {
    if (options.seed) return *options.seed;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// What an exception that ended the run says, and the exit code it stands for.
struct Fault {
    std::string message;
    int exitCode = kRunFailed;
};

Fault Classify(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HookError& e) {
        // A bad option found by game code (a look that does not exist) is still a usage error.
        if (e.Cause()) {
            const Fault cause = Classify(e.Cause());
            if (cause.exitCode == kUsageError) return cause;
        }
        return {e.what(), kRunFailed};
    } catch (const CommandLineError& e) {
        return {e.what(), kUsageError};
    } catch (const std::exception& e) {
        return {e.what(), kRunFailed};
    } catch (...) {
        return {"an exception that is not a std::exception ended the run", kRunFailed};
    }
}

}  // namespace

// ---- The loop of one run ----

class Application::Loop {
public:
    explicit Loop(const AppOptions& options);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    // Starts, runs and tears down the whole run; returns the exit code. Any exception ends it
    // through EndAfterFault, so nothing escapes.
    int Run(const std::function<void()>& registerGame);
#ifdef __EMSCRIPTEN__
    // Run as the browser needs it: the same start, frames and end, each frame called from the
    // page's animation-frame loop. Does not return; the loop lives on the heap till the end.
    static void RunInBrowser(std::shared_ptr<Loop> loop, const std::function<void()>& registerGame);
#endif

private:
    void Start(const std::function<void()>& registerGame);
    void RunFrames();
    bool StepFrame();                                    // one pass of the loop; false once it ends
    int Finish(int code);                                // tears down; the exit code of the run
    int Quit();                                          // the normal end: quit hooks, missed screenshots
    int EndAfterFault(const std::exception_ptr& error);  // progress first, then the message
    int TearDown();                                      // idempotent; a failure found here gives 1
    void CheckEventLog();
    void OpenServices();
    void OpenWindow();
    void BuildWorld(const std::function<void()>& registerGame);
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandlePointer(const SDL_Event& event);
    void HandleKey(const SDL_KeyboardEvent& event);
    void HandleGamepad(const SDL_Event& event);
    void RestoreWindowPlacement();
    void KeepWindowPlacement();
    void SetPaused(bool paused);
    void FeedReplay();
    void ApplyScheduledOffline();
    float NextFrameSeconds();
    bool ShouldDraw(float frameSeconds) const;
    void BuildDeferredShaders();
    void DrawLate();
    void TakeScreenshots();
    void WaitForFrameEnd(std::uint64_t frameStart) const;
    int FingerIndex(SDL_FingerID id, bool allocate);
    float MeasureFrameSeconds();

    const AppOptions& m_options;
    std::optional<ReplayScript> m_replay;
    ScreenshotSchedule m_screenshots;
    QuitSignal m_signals;
    std::unique_ptr<GlContext> m_gl;
    std::unique_ptr<DebugPanelView> m_panelView;
    std::shared_ptr<UiRenderer> m_uiRenderer = std::make_shared<UiRenderer>();
    std::unique_ptr<World> m_world;
    std::map<SDL_FingerID, int> m_fingers;
    Event<>::Handle m_prefsSavedHandle = 0;
    Event<const DebugPanel::Entry&>::Handle m_debugActionHandle = 0;
    std::uint64_t m_lastCounter = 0;
    bool m_paused = false;
    bool m_quit = false;
    bool m_offlineApplied = false;
    bool m_prefsOpen = false;
    bool m_logFailureReported = false;
    bool m_tornDown = false;
    bool m_drawEveryFrame = false;
    bool m_shadersBuilt = false;                         // the ones deferred past the first frame
    bool m_shadersWarming = false;                       // building every shader file, one a frame
    std::optional<WindowPlacement> m_windowedPlacement;  // where the window goes back to from full screen
    int m_exitCode = 0;
};

Application::Loop::Loop(const AppOptions& options)
    : m_options(options), m_screenshots(options.screenshots), m_drawEveryFrame(DrawEveryFrameAsked()) {}

Application::Loop::~Loop() {
    TearDown();
}

int Application::Loop::Run(const std::function<void()>& registerGame) {
    int code = 0;
    try {
        Start(registerGame);
        RunFrames();
        code = Quit();
    } catch (...) {
        code = EndAfterFault(std::current_exception());
    }
    return Finish(code);
}

int Application::Loop::Finish(int code) {
    int tearDownCode = 0;
    try {
        tearDownCode = TearDown();
    } catch (...) {
        std::cerr << "snowroll: while shutting down: " << HookError::MessageOf(std::current_exception())
                  << "\n";
        tearDownCode = kRunFailed;
    }
    if (code == 0) code = tearDownCode;
    return code != 0 ? code : g_failCode;  // a hook may still fail the run while the world closes
}

void Application::Loop::Start(const std::function<void()>& registerGame) {
    // Bad input files fail before a window opens.
    if (m_options.replayFile) m_replay = ReplayScript::Load(*m_options.replayFile);
    OpenServices();
    OpenWindow();
    // The scene's shaders compile after the first frame (the opaque start overlay) is shown.
    Shader::SetBuildsDeferred(true);
    BuildWorld(registerGame);
}

int Application::Loop::EndAfterFault(const std::exception_ptr& error) {
    // The player's progress comes before anything else that could fail again.
    if (m_prefsOpen) {
        try {
            Prefs::Flush();
        } catch (...) {
            std::cerr << "snowroll: the preferences could not be saved: "
                      << HookError::MessageOf(std::current_exception()) << "\n";
        }
    }
    // A scene built at start-up runs hooks outside a frame: the world still knows which one failed.
    const Fault fault = Classify(m_world ? m_world->NameFault(error) : error);
    std::cerr << "snowroll: " << fault.message << "\n";
    EventLog::Write("run_failed", {{"reason", fault.message}});
    return g_failCode != 0 ? g_failCode : fault.exitCode;
}

int Application::Loop::TearDown() {
    if (m_tornDown) return 0;
    m_tornDown = true;
    int code = 0;
    // The world's GL and audio resources go before the devices they live on.
    if (m_world && m_world->Close() > 0) code = kRunFailed;
    m_world.reset();
    m_uiRenderer.reset();  // its GL buffers go while the context still lives
    Keys::Instance().Reset();
    Gamepads::Instance().Close();
    // Stopped here rather than by the shutdown, so a capture that could not be written fails the run.
    if (m_options.audioCaptureFile && !Audio::StopCapture()) {
        std::cerr << "snowroll: the audio capture " << m_options.audioCaptureFile->string() << " is incomplete\n";
        code = kRunFailed;
    }
    Audio::Shutdown();
    Device::Shutdown();
    m_panelView.reset();
    m_gl.reset();
    if (m_prefsSavedHandle) Prefs::Saved.Remove(m_prefsSavedHandle);
    if (m_debugActionHandle) DebugPanel::Instance().ActionInvoked.Remove(m_debugActionHandle);
    m_prefsSavedHandle = 0;
    m_debugActionHandle = 0;
    if (!EventLog::Close()) {
        // Closing flushes what was buffered, so a full disk may only show here.
        if (!m_logFailureReported) std::cerr << "snowroll: " << EventLog::Failure().value_or("") << "\n";
        m_logFailureReported = true;
        code = kRunFailed;
    }
    return code;
}

void Application::Loop::CheckEventLog() {
    if (m_logFailureReported) return;
    if (const auto failure = EventLog::Failure()) {
        m_logFailureReported = true;
        Application::Fail(*failure);
    }
}

void Application::Loop::OpenServices() {
    if (m_options.assetsDir) {
        if (!std::filesystem::is_directory(*m_options.assetsDir))
            throw CommandLineError("--assets: no such folder " + m_options.assetsDir->string());
        Resources::SetRoot(*m_options.assetsDir);
    }
    if (m_options.logFile && !EventLog::Open(*m_options.logFile))
        throw std::runtime_error("cannot open the event log " + m_options.logFile->string());
    m_prefsSavedHandle = Prefs::Saved.Add([] {
        EventLog::Write("prefs_saved", {{"file", Prefs::Path().string()}});
    });
    m_debugActionHandle = DebugPanel::Instance().ActionInvoked.Add([](const DebugPanel::Entry& entry) {
        EventLog::Write("debug_action", {{"name", entry.name}, {"category", entry.category}});
    });
    Prefs::Open(m_options.prefsFile ? *m_options.prefsFile : Prefs::DefaultPath());
    m_prefsOpen = true;
    Device::SetForcedOffline(m_options.offline);
    const std::uint64_t seed = ChooseSeed(m_options);
    Random::Seed(seed);
    EventLog::Write("app_started", {{"scene", m_options.scene},
                                    {"seed", seed},
                                    {"headless", m_options.headless},
                                    {"window", {m_options.windowWidth, m_options.windowHeight}}});
}

void Application::Loop::OpenWindow() {
    GlContext::Options window;
    window.width = m_options.windowWidth;
    window.height = m_options.windowHeight;
    window.hidden = m_options.headless;
    window.resizable = true;
    m_gl = std::make_unique<GlContext>(window);
    m_gl->MakeCurrent();
    RestoreWindowPlacement();
    // A headless run plays only what it is given, so a pad on the machine cannot change it.
    if (!m_options.headless) Gamepads::Instance().Open();
    m_panelView =
        std::make_unique<DebugPanelView>(m_gl->Window(), SDL_GL_GetCurrentContext(), DebugPanel::Instance());
    DebugPanel& panel = DebugPanel::Instance();
    panel.SetVisible(m_options.debugPanel);
    // Engine switches a tester needs in any scene: losing the network, slowing the game down.
    panel.AddBool("Device", "ForceOffline", &Device::IsForcedOffline, &Device::SetForcedOffline);
    panel.AddFloat("Engine", "TimeScale", &Time::Scale, [](float scale) { Time::SetScale(scale); });
}

void Application::Loop::BuildWorld(const std::function<void()>& registerGame) {
    RegisterEngineComponents();
    if (registerGame) registerGame();
    // Tags and layers name entries of the project list, so it is read before any scene.
    if (Resources::Exists("Project.json")) LoadProject("Project.json");
    m_world = std::make_unique<World>();
    // The UI draws after the 3D scene, so its hook goes in after the renderer's.
    Renderer::Install(*m_world);
    Ui::Install(*m_world, m_uiRenderer);
    Tween::Install(*m_world);
    Audio::Install(*m_world, m_options.headless ? AudioOutput::Headless : AudioOutput::Automatic);
    if (m_options.audioCaptureFile && !Audio::StartCapture(*m_options.audioCaptureFile))
        throw std::runtime_error("cannot write the audio capture " + m_options.audioCaptureFile->string());
    SceneLoader::LoadScene(*m_world, m_options.scene);
}

void Application::Loop::RunFrames() {
    m_lastCounter = SDL_GetPerformanceCounter();
    while (!m_quit && StepFrame()) {
    }
}

bool Application::Loop::StepFrame() {
    const std::uint64_t frameStart = SDL_GetPerformanceCounter();
    PumpEvents();
    CheckEventLog();
    if (QuitSignal::Raised() || g_quitRequested) m_quit = true;
    if (m_quit) return false;
    FeedReplay();
    ApplyScheduledOffline();
    const float frameSeconds = NextFrameSeconds();
    const bool drawn = ShouldDraw(frameSeconds);
    m_gl->SetWindowDrawn(drawn);
    Keys::Instance().BeginFrame();
    m_world->Frame(frameSeconds);
    if (drawn) {
        m_panelView->Draw(m_world->GetClock().RealSeconds());
    } else if (!m_screenshots.DueAt(m_world->GetClock().GameSeconds()).empty()) {
        DrawLate();
    }
    TakeScreenshots();
    if (drawn) m_gl->SwapBuffers();
    if (!m_shadersBuilt) {
        BuildDeferredShaders();
    } else if (m_shadersWarming) {
        m_shadersWarming = Shader::LoadNextFile();  // one shader file a frame while the start fades
    }
    CheckEventLog();
    if (g_quitRequested) m_quit = true;  // game code asked during the frame: this one was the last
    if (m_options.maxFrames && m_world->GetClock().FrameCount() >= *m_options.maxFrames) m_quit = true;
#ifdef __EMSCRIPTEN__
    (void)frameStart;  // the browser paces frames itself and calls the next one at the display's refresh
#else
    if (!m_quit && !m_options.headless) WaitForFrameEnd(frameStart);
#endif
    return !m_quit;
}

#ifdef __EMSCRIPTEN__
void Application::Loop::RunInBrowser(std::shared_ptr<Loop> loop, const std::function<void()>& registerGame) {
    auto faultCode = std::make_shared<std::optional<int>>();
    try {
        loop->Start(registerGame);
        loop->m_lastCounter = SDL_GetPerformanceCounter();
    } catch (...) {
        *faultCode = loop->EndAfterFault(std::current_exception());
    }
    auto step = [loop, faultCode] {
        if (*faultCode) return false;
        try {
            return !loop->m_quit && loop->StepFrame();
        } catch (...) {
            *faultCode = loop->EndAfterFault(std::current_exception());
            return false;
        }
    };
    auto finish = [loop, faultCode] {
        int code = 0;
        try {
            code = *faultCode ? **faultCode : loop->Quit();
        } catch (...) {
            code = loop->EndAfterFault(std::current_exception());
        }
        code = loop->Finish(code);
        g_running = false;
        return code;
    };
    WebMainLoop::Run(std::move(step), std::move(finish));
}
#endif

int Application::Loop::Quit() {
    EventLog::Write("app_quitting", {{"signal", QuitSignal::LastSignal()}});
    m_world->SendAppQuitting();
    for (const auto& missed : m_screenshots.Pending()) {
        std::cerr << "snowroll: screenshot " << missed.file << " at " << missed.gameSeconds
                  << " s not taken: the run ended at " << m_world->GetClock().GameSeconds()
                  << " s of game time\n";
        m_exitCode = kRunFailed;
    }
    CheckEventLog();  // the last records must have reached the file too
    return g_failCode != 0 ? g_failCode : m_exitCode;
}

// ---- Platform events ----

void Application::Loop::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Application::Loop::HandleEvent(const SDL_Event& event) {
    // A key let go while the debug panel types must not stay held in the game.
    if (event.type == SDL_KEYUP) HandleKey(event.key);
    if (m_panelView->HandleEvent(event, m_world->GetClock().RealSeconds())) return;
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            HandleKey(event.key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleGamepad(event);
            break;
        default:
            HandlePointer(event);
            break;
    }
}

void Application::Loop::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys let go while another window has the keyboard never arrive here as ups.
            for (const std::string& key : Keys::Instance().HeldKeyboardKeys())
                Keys::Instance().Push({KeySample::Kind::Up, key, {}});
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Screen::SetSize(event.data1, event.data2);
            EventLog::Write("window_resized", {{"width", event.data1}, {"height", event.data2}});
            KeepWindowPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED:
            KeepWindowPlacement();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        default:
            break;
    }
}

void Application::Loop::SetPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    EventLog::Write("app_paused", {{"paused", paused}});
    m_world->SendAppPaused(paused);
}

void Application::Loop::HandleKey(const SDL_KeyboardEvent& event) {
    const std::string name = SDL_GetKeyName(event.keysym.sym);
    if (event.repeat || name.empty()) return;
    if (event.type == SDL_KEYUP) {
        Keys::Instance().Push({KeySample::Kind::Up, name, {}});
        return;
    }
    KeyPressed.Raise(name);
    if (event.keysym.sym == SDLK_F11) {
        const bool fullScreen = DesktopWindow::ToggleFullScreen(m_gl->Window());
        EventLog::Write("full_screen", {{"on", fullScreen}});
        KeepWindowPlacement();
        return;
    }
    Keys::Instance().Push({KeySample::Kind::Down, name, {}});
}

void Application::Loop::HandleGamepad(const SDL_Event& event) {
    Gamepads& pads = Gamepads::Instance();
    switch (pads.HandleEvent(event, Keys::Instance())) {
        case Gamepads::Change::Connected:
            EventLog::Write("gamepad_connected", {{"name", pads.LastChangedName()}, {"count", pads.Count()}});
            break;
        case Gamepads::Change::Disconnected:
            EventLog::Write("gamepad_disconnected",
                            {{"name", pads.LastChangedName()}, {"count", pads.Count()}});
            break;
        default:
            break;
    }
}

// The window opens where the player left it, unless the command line gave a size or the run has
// no window to speak of; a placement that no longer fits the displays is fitted or dropped.
void Application::Loop::RestoreWindowPlacement() {
    if (m_options.headless || m_options.windowSizeGiven || !DesktopWindow::HasPlacement()) return;
    const auto x = Prefs::ReadAppInt(DesktopWindow::kKeyX);
    const auto y = Prefs::ReadAppInt(DesktopWindow::kKeyY);
    const auto width = Prefs::ReadAppInt(DesktopWindow::kKeyWidth);
    const auto height = Prefs::ReadAppInt(DesktopWindow::kKeyHeight);
    if (!x || !y || !width || !height) return;
    const WindowPlacement stored{*x, *y, *width, *height,
                                 Prefs::ReadAppInt(DesktopWindow::kKeyFullScreen) == 1};
    const auto placed = DesktopWindow::Fit(stored, DesktopWindow::Displays());
    if (!placed) return;
    m_windowedPlacement = *placed;
    DesktopWindow::Apply(m_gl->Window(), *placed);
    const auto size = m_gl->WindowSize();
    Screen::SetSize(size.x, size.y);
}

// Written to the store as the window changes, so whichever way the run ends the last place is saved.
void Application::Loop::KeepWindowPlacement() {
    if (m_options.headless || !m_gl || !DesktopWindow::HasPlacement()) return;
    WindowPlacement now = DesktopWindow::Read(m_gl->Window());
    if (!now.fullScreen) {
        m_windowedPlacement = now;
    } else if (m_windowedPlacement) {
        now = WindowPlacement{m_windowedPlacement->x, m_windowedPlacement->y, m_windowedPlacement->width,
                              m_windowedPlacement->height, true};
    } else {
        return;  // full screen from the start: there is no windowed size to come back to
    }
    Prefs::WriteAppInt(DesktopWindow::kKeyX, now.x);
    Prefs::WriteAppInt(DesktopWindow::kKeyY, now.y);
    Prefs::WriteAppInt(DesktopWindow::kKeyWidth, now.width);
    Prefs::WriteAppInt(DesktopWindow::kKeyHeight, now.height);
    Prefs::WriteAppInt(DesktopWindow::kKeyFullScreen, now.fullScreen ? 1 : 0);
}

int Application::Loop::FingerIndex(SDL_FingerID id, bool allocate) {
    if (auto it = m_fingers.find(id); it != m_fingers.end()) return it->second;
    if (!allocate) return -1;
    // Finger 0 is the mouse; touches take the lowest free number from 1.
    int index = 1;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == index; }))
        ++index;
    m_fingers[id] = index;
    return index;
}

void Application::Loop::HandlePointer(const SDL_Event& event) {
    PointerRouter& router = PointerRouter::Of(*m_world);
    const auto windowSize = m_gl->WindowSize();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; they are handled as touches below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            router.Push({event.type == SDL_MOUSEBUTTONDOWN ? PointerKind::Down : PointerKind::Up,
                         0,
                         {float(event.button.x), float(event.button.y)}});
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) return;
            router.Push({PointerKind::Move, 0, {float(event.motion.x), float(event.motion.y)}});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            const int finger = FingerIndex(event.tfinger.fingerId, down);
            if (finger < 0) return;
            const glm::vec2 pixels{event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y};
            const PointerKind kind =
                down ? PointerKind::Down : (event.type == SDL_FINGERUP ? PointerKind::Up : PointerKind::Move);
            router.Push({kind, finger, pixels});
            if (event.type == SDL_FINGERUP) m_fingers.erase(event.tfinger.fingerId);
            return;
        }
        default:
            return;
    }
}

// ---- Scheduled work ----

float Application::Loop::NextFrameSeconds() {
    if (!m_options.headless) return MeasureFrameSeconds();
    return m_options.frameDeltaSeconds ? static_cast<float>(*m_options.frameDeltaSeconds)
                                       : kVirtualFrameSeconds;
}

// Behind the start overlay: the scene's shaders now, and where frames are drawn every shader
// file over the next frames, so that no later frame stops to compile one on its first use.
void Application::Loop::BuildDeferredShaders() {
    m_shadersBuilt = true;
    Shader::SetBuildsDeferred(false);
    Shader::BuildDeferred();
    m_shadersWarming = !m_options.headless || m_drawEveryFrame;
}

// A window shows every frame; headless, only the frames a screenshot is taken of are drawn,
// since nothing in the simulation reads the picture back.
bool Application::Loop::ShouldDraw(float frameSeconds) const {
    if (!m_options.headless || m_drawEveryFrame) return true;
    return !m_screenshots.DueAt(GameSecondsAfter(m_world->GetClock(), frameSeconds)).empty();
}

// A shot came due in a frame foreseen as undrawn (the clock moved otherwise than ShouldDraw
// worked out): the picture is drawn from the state at the end of the frame rather than left
// stale, though without what game code draws in its own render hooks.
void Application::Loop::DrawLate() {
    m_gl->SetWindowDrawn(true);
    Renderer::DrawToWindow(*m_world);
    Ui::Layout(*m_world);
    m_uiRenderer->DrawWorld(*m_world);
    m_panelView->Draw(m_world->GetClock().RealSeconds());
}

void Application::Loop::FeedReplay() {
    if (!m_replay) return;
    // Replays run on the real clock (the virtual one headless), so a paused game still gets its taps.
    for (const auto& e : m_replay->TakeDue(m_world->GetClock().RealSeconds())) {
        switch (e.kind) {
            case ReplayScript::Kind::KeyDown:
                Keys::Instance().Push({KeySample::Kind::Down, e.key, {}});
                break;
            case ReplayScript::Kind::KeyUp:
                Keys::Instance().Push({KeySample::Kind::Up, e.key, {}});
                break;
            case ReplayScript::Kind::Stick:
                Keys::Instance().Push({KeySample::Kind::Stick, {}, e.stick});
                break;
            default:
                PointerRouter::Of(*m_world).Push({ToPointerKind(e.kind), e.finger, e.windowPixels});
                break;
        }
    }
}

void Application::Loop::ApplyScheduledOffline() {
    if (m_offlineApplied || !m_options.offlineAfterSeconds) return;
    if (m_world->GetClock().GameSeconds() < *m_options.offlineAfterSeconds) return;
    m_offlineApplied = true;
    Device::SetForcedOffline(true);
    EventLog::Write("network_forced_offline");
}

void Application::Loop::TakeScreenshots() {
    const auto due = m_screenshots.TakeDue(m_world->GetClock().GameSeconds());
    if (due.empty()) return;
    const auto size = m_gl->DrawableSize();
    const std::vector<std::uint8_t> pixels = Screenshot::ReadPixelsRGBA(size.x, size.y);
    for (const auto& shot : due) {
        try {
            Screenshot::WritePng(shot.file, size.x, size.y, pixels);
        } catch (const std::exception& e) {
            std::cerr << "snowroll: " << e.what() << "\n";
            m_exitCode = 1;
            continue;
        }
        EventLog::Write("screenshot", {{"file", shot.file.string()}, {"width", size.x}, {"height", size.y}});
    }
}

float Application::Loop::MeasureFrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = double(now - m_lastCounter) / double(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    return static_cast<float>(seconds);
}

void Application::Loop::WaitForFrameEnd(std::uint64_t frameStart) const {
    const int fps = m_world->GetClock().TargetFrameRate();
    if (fps <= 0) return;
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double elapsed = double(SDL_GetPerformanceCounter() - frameStart) / frequency;
    const double remaining = 1.0 / fps - elapsed;
    if (remaining > 0.0) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
}

// ---- Entry points ----

int Application::Run(int argc, char** argv, std::function<void()> registerGame) {
    AppOptions options;
    try {
        options = AppOptions::Parse(argc, argv);
    } catch (const CommandLineError& e) {
        std::cerr << "snowroll: " << e.what() << "\n" << AppOptions::Usage();
        return 2;
    }
    return Run(options, std::move(registerGame));
}

int Application::Run(const AppOptions& options, std::function<void()> registerGame) {
    if (options.help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    // A check reads and tries out the data, then exits: no window, no loop, no stored progress.
    if (options.check) return CheckRunner::Run(options, registerGame);
    g_options = options;
    g_quitRequested = false;
    g_failCode = 0;
    if (options.headless) {
        // In the browser the page's canvas is the only video: headless there keeps it and
        // means the virtual clock, drawing only the frames a screenshot is taken of.
#ifndef __EMSCRIPTEN__
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
#endif
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A mouse is one finger: it must not also arrive as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    g_running = true;
#ifdef __EMSCRIPTEN__
    Loop::RunInBrowser(std::make_shared<Loop>(g_options), registerGame);  // does not return
#endif
    int code = kRunFailed;
    {
        Loop loop(g_options);
        code = loop.Run(registerGame);
    }
    g_running = false;
    return code;
}

const AppOptions& Application::Options() {
    return g_options;
}
bool Application::IsRunning() {
    return g_running;
}
void Application::RequestQuit() {
    g_quitRequested = true;
}
void Application::Fail(std::string reason, int exitCode) {
    std::cerr << "snowroll: " << reason << "\n";
    EventLog::Write("run_failed", {{"reason", reason}});
    if (g_failCode == 0)
        g_failCode = exitCode > 0 ? exitCode : kRunFailed;  // a failure never reads as success
    g_quitRequested = true;
}

}  // namespace engine
