// One display frame of 20 pets, each seeing 50 listed window tops.
#include "pet/pet_role.h"
#include "model/events.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <map>

namespace {

using namespace trundle;

// Measures the work of one 16 ms frame for 20 pets that have all been told of the same 50 windows.
// The pets share one Queue, one Time, one Lcg and one event bus, while each has its own
// QuietWindow, so no real window system takes part. A frame has a fixed order: Time::advance runs
// the timers that are due, Queue::drain runs the posted work, and then each pet's frame gets the
// new time. The window list is sent once, and a long untimed run comes before the measurement.
struct Queue : Dispatcher {
    std::deque<std::function<void()>> work;
    void post(std::function<void()> fn) override { work.push_back(std::move(fn)); }
    void drain() {
        while (!work.empty()) {
            // The function is moved out and popped before it runs, because it may post more work
            // to the same queue; drain returns only once that work has run too.
            auto fn = std::move(work.front());
            work.pop_front();
            fn();
        }
    }
};

// One object is both clocks and the timer service, so they cannot drift apart: time stands still
// until advance is called.
struct Time : Clock, WallClock, Timers {
    double t = 0;
    Id next = 1;
    struct Timer {
        // A period of 0 marks a timer that fires once; advance erases it instead of setting a new
        // due time.
        double due, period;
        std::function<void()> fn;
    };
    std::map<Id, Timer> timers;
    double now() const override { return t; }
    double nowMs() const override { return 1.7e12 + t; }
    Id after(double ms, std::function<void()> fn) override { return add(ms, 0, std::move(fn)); }
    Id every(double ms, std::function<void()> fn) override { return add(ms, ms, std::move(fn)); }
    void cancel(Id id) override { timers.erase(id); }
    Id add(double ms, double period, std::function<void()> fn) {
        timers[next] = {t + ms, period, std::move(fn)};
        return next++;
    }
    void advance(double ms) {
        t += ms;
        for (auto it = timers.begin(); it != timers.end();) {
            if (it->second.due > t) {
                ++it;
                continue;
            }
            // The function is copied and the iterator moved on before the call, because a
            // one-shot's entry is gone by then and a callback may cancel its own timer.
            auto fn = it->second.fn;
            if (it->second.period > 0) {
                // Counting from the old due time keeps the average rate. With 16 ms steps a 100 ms
                // timer fires at 112 and is next due at 200, so it fires at 208. A timer runs at
                // most once per advance.
                it->second.due += it->second.period;
                ++it;
            } else {
                it = timers.erase(it);
            }
            fn();
        }
    }
};

struct Lcg : Random {
    std::uint64_t s = 12345;
    double next() override {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1, each
        // exact in a double. The fixed seed repeats the same sequence on every run.
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

struct QuietWindow : Window {
    std::string name;
    RectI geo;
    MonitorInfo monitor;
    std::string label() const override { return name; }
    Json params() const override { return Json::object(); }
    double dpr() const override { return 1; }
    RectI geometry() const override { return geo; }
    void setPosition(int x, int y) override { geo.x = x, geo.y = y; }
    void setSize(int w, int h) override { geo.w = w, geo.h = h; }
    void show() override {}
    void hide() override {}
    bool isVisible() const override { return true; }
    void focus() override {}
    void setIgnoreCursorEvents(bool) override {}
    void setLayer(Layer) override {}
    void setCursorShape(CursorShape) override {}
    std::optional<MonitorInfo> currentMonitor() const override { return monitor; }
};

struct StillDesktop : Desktop {
    std::vector<MonitorInfo> monitors() const override { return {}; }
    PointI cursorPosition() const override { return {1700, 200}; }
};

Character benchCharacter() {
    Json doc = Json::parse(R"({
        "size": 96,
        "animations": {"idle": {"frames": ["i.png", "j.png"], "fps": 4},
                       "walk": {"frames": ["w.png", "v.png"], "fps": 8},
                       "sit": {"frames": ["s.png"]}, "fall": {"frames": ["f.png"]},
                       "climb": {"frames": ["c.png"]}},
        "behaviors": {"idle": {"weight": 30}, "walk": {"weight": 45, "speed": 60},
                      "sit": {"weight": 15}, "climb": {"weight": 8, "speed": 80}}
    })");
    normalizeCharacter("bench", doc);
    Character c = readCharacter(doc);
    // Every animation slot points to this one opaque frame, so no image is read or decoded for the
    // benchmark.
    auto frame = std::make_shared<Frame>();
    frame->w = frame->h = 96;
    frame->alpha.assign(96 * 96, 255);
    frame->bbox = BBox{0, 0, 96, 96};
    for (Animation& a : c.animations) a.frames.assign(a.files.size(), frame);
    return c;
}

Json platforms() {
    Json list = Json::array();
    for (int i = 0; i < 50; ++i) {
        // The steps scatter the windows without randomness: i = 10 gives x = 1730 % 1600 = 130 and
        // y = 250 + 970 % 600 = 620. Tops stay between 250 and 849.
        int x = (i * 173) % 1600, y = 250 + (i * 97) % 600;
        list.push_back(
            Json{{"id", 1000 + i}, {"x", x}, {"y", y}, {"w", 300 + (i % 5) * 40}, {"h", 200}});
    }
    return list;
}

void BM_TwentyPetsOneFrame(benchmark::State& state) {
    Queue queue;
    Time time;
    Lcg random;
    Log log{{}};
    log.setEcho(false);
    EventBus bus{queue};
    StillDesktop desktop;
    std::vector<std::unique_ptr<QuietWindow>> windows;
    // Declared after windows so that the pets are destroyed first: each holds a raw pointer to its
    // window. The windows are on the heap, so those pointers stay valid while the vector grows.
    std::vector<std::unique_ptr<PetRole>> pets;
    Character c = benchCharacter();
    for (int i = 0; i < 20; ++i) {
        auto w = std::make_unique<QuietWindow>();
        w->name = "pet-" + std::to_string(i);
        w->monitor.bounds = {0, 0, 1920, 1080};
        w->monitor.workArea = {0, 0, 1920, 1040};
        RoleEnv env;
        env.label = w->name;
        env.bus = &bus;
        env.log = &log;
        env.clock = &time;
        env.wall = &time;
        env.random = &random;
        env.timers = &time;
        env.window = w.get();
        env.desktop = &desktop;
        PetOptions options;
        options.loader = [&c](const std::string&, std::string&) -> std::optional<Character> {
            return c;
        };
        options.playSound = [](const std::string&, double) {};
        pets.push_back(runCharacter(env, {{"bench", "Bench"}}, std::move(options)));
        windows.push_back(std::move(w));
    }
    bus.emit(events::WINDOWS, platforms());
    queue.drain();
    // Warm up into a lived-in desktop: pets on window tops, reports flowing.
    for (int i = 0; i < 3000; ++i) {
        time.advance(16);
        queue.drain();
        for (auto& p : pets) p->frame(time.now());
    }
    for (auto _ : state) {
        time.advance(16);
        queue.drain();
        for (auto& p : pets) p->frame(time.now());
    }
    // Counted once, after the timing: it shows how many of the 20 pets were on a window top at the
    // end.
    int onWindows = 0;
    for (auto& p : pets) onWindows += p->pet().standingId.has_value();
    state.counters["petsOnWindows"] = onWindows;
}
BENCHMARK(BM_TwentyPetsOneFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
