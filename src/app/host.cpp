#include "app/host.h"

#include "host/store_commands.h"
#include "platform/platform.h"
#include "roles/start.h"

#include <filesystem>

namespace trundle {

namespace fs = std::filesystem;

struct Host::MainRole {
    explicit MainRole(QObject* owner) : timers(owner) {}
    QtClock clock;
    QtWallClock wall;
    QtRandom random;
    QtTimers timers;
    RoleEnv env;
};

Host::Host() = default;
Host::~Host() = default;

bool Host::start() {
    fs::path data = platform::userDataDir();
    std::error_code ec;
    fs::create_directories(data, ec);
    log_ = std::make_unique<Log>(ec ? fs::path() : data / "trundlings.log");
    store_ = std::make_unique<KeyValueStore>(data / "store.json", dispatcher_);
    store_->ensureFile();
    bus_ = std::make_unique<EventBus>(dispatcher_);
    bus_->setErrorSink([this](const std::string& name, const std::string& what) { log_->write("bus", name + ":", what); });

    services_.executablePath = [](fs::path& exe, std::string& error) { return platform::executablePath(exe, error); };
    services_.launchExternal = [](const std::string& target) { return platform::launchDetached(target); };
    registerStoreCommands(commands_, services_);
    commands_.setDispatcher(&dispatcher_);
    commands_.setExecutor(&executor_);

    // The hidden main window: never shown, no taskbar entry.
    mainWindow_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    mainWindow_->setWindowTitle("Trundlings");
    mainWindow_->setAttribute(Qt::WA_TranslucentBackground);
    mainWindow_->resize(128, 128);

    main_ = std::make_unique<MainRole>(mainWindow_.get());
    RoleEnv& env = main_->env;
    env.label = "main";
    env.bus = bus_.get();
    env.store = store_.get();
    env.commands = &commands_;
    env.log = log_.get();
    env.clock = &main_->clock;
    env.wall = &main_->wall;
    env.random = &main_->random;
    env.timers = &main_->timers;

    RoleEntries entries;
    entries.controller = [](RoleEnv& e, const Available& available) {
        e.logger()("Controlador:", std::to_string(available.size()) + " personajes disponibles");
    };
    trundle::start(env, entries);
    return true;
}

}  // namespace trundle
