/*
 * Wires the process together and hands control to the roles. Host::start builds the shared
 * services in dependency order (log, store, bus, host services, commands, character library), then
 * the window factory, and last starts the main role. roleEntries supplies the factories that turn
 * a RoleEnv into a running controller, character, menu or panel. The roles reach the shared
 * objects through raw pointers while Host keeps the ownership, so roles and windows have to end
 * before the services they point to.
 */
#include "app/host.h"

#include "host/desktop_commands.h"
#include "host/leftovers.h"
#include "host/other_commands.h"
#include "host/pack_import.h"
#include "host/store_commands.h"
#include "platform/autostart.h"
#include "platform/platform.h"
#include "model/events.h"
#include "roles/controller.h"
#include "roles/monitors.h"
#include "roles/start.h"
#include "roles/tray_menu.h"
#include "i18n/catalogue.h"
#include "importer/upgrade.h"
#include "shell/panel/panel_window.h"
#include "pet/pet_role.h"
#include "shell/bench_trace.h"

#include <cstdlib>
#include "shell/hotkeys_qt.h"
#include "shell/menu_window.h"
#include "shell/themes.h"
#include "shell/tray.h"
#include "shell/pet_view.h"
#include "shell/qt_dialogs.h"
#include "shell/role_window.h"
#include "shell/screen_saver_qt.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QCoreApplication>

#include <filesystem>

namespace trundle {

namespace fs = std::filesystem;

// Holds what the main role's env points to: clock, random and timers sit beside env so that their
// addresses stay valid as long as it does. The role built on this env has to end before this
// struct does.
struct Host::MainRole {
    explicit MainRole(QObject* owner) : timers(owner) {}
    QtClock clock;
    QtRandom random;
    QtTimers timers;
    RoleEnv env;
};

namespace {

// A pet window's role: the engine and the view that paints it (the view goes first).
struct PetWindowRole : Role {
    // The view is built on *role, so role must stay declared before view: members are initialised
    // in declaration order, whatever the initialiser list says.
    PetWindowRole(RoleWindow& window, std::unique_ptr<PetRole> pet)
        : role(std::move(pet)), view(std::make_unique<PetView>(window, *role)) {}
    ~PetWindowRole() override { view.reset(); }
    std::unique_ptr<PetRole> role;
    std::unique_ptr<PetView> view;
};

// The controller with its tray (the controller ends first).
struct ControllerRole : Role {
    // Members are destroyed in reverse order: controller, tray, tray icons, catalogue, screen
    // saver. Each one may hold raw pointers to those declared above it, so keep this order when
    // adding a member.
    std::unique_ptr<QtScreenSaver> saver = std::make_unique<QtScreenSaver>();
    // The tray icon and the catalogue its texts come from.
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<QtTray> trayIcons = std::make_unique<QtTray>(QApplication::windowIcon());
    std::unique_ptr<ControllerTray> tray;
    std::unique_ptr<Controller> controller;
};

// The platform's own reading: on Linux a C or POSIX locale names no language (Qt would read
// LANG=C.UTF-8 as "en-US"), so the catalogue's own default applies.
std::vector<std::string> uiLanguages() {
    return platform::userLanguages();
}

}  // namespace

// The loader keeps the raw library pointer as it is at the time of this call, so characters_ must
// already exist when a character role starts and must outlive that role.
PetOptions Host::petOptions() const {
    PetOptions o;
    o.languages = uiLanguages();
    o.loader = [library = characters_.get()](const std::string& id, std::string& error) {
        return library->get(id, error);
    };
    return o;
}

// MainRole is complete only in here, and a unique_ptr to it needs the full type for deletion, so
// the constructor and destructor are defined here and not in the class.
Host::Host() = default;

// Ends the controller first, then the windows, while the bus, store, log and commands they use are
// still alive. factory_ is null when start() returned false early.
Host::~Host() {
    mainRole_.reset();
    if (factory_) factory_->destroyAll();
}

RoleEntries Host::roleEntries() {
    RoleEntries e;
    e.controller = [this](RoleEnv& env, const Available& available) -> std::unique_ptr<Role> {
        auto role = std::make_unique<ControllerRole>();
        ControllerHooks hooks;
        hooks.quitProcess = [] { QCoreApplication::quit(); };
        // Captures plain pointers, not the role itself. The saver already exists here because
        // ControllerRole creates it in its member initialiser.
        hooks.startMonitors = [shortcuts = env.shortcuts, saver = role->saver.get()](Monitors& m) {
            m.start(shortcuts);
            m.watchScreenSaver(saver);
        };
        role->catalogue =
            std::make_unique<Catalogue>(env.store, env.label, env.logger(), uiLanguages());
        // Adapts the string map that the tray and controller pass to the Json object the catalogue
        // takes for its placeholders.
        TextLookup text = [catalogue = role->catalogue.get()](
                              const std::string& key,
                              const std::map<std::string, std::string>& vars) {
            Json v = Json::object();
            for (const auto& [k, value] : vars) v[k] = value;
            return catalogue->t(key, v);
        };
        if (!hooks.text) hooks.text = text;
        // Holds env by reference, so the env must outlive the controller. A missing result becomes
        // an exception that carries the error text.
        hooks.upgradeOldImports = [&env, catalogue = role->catalogue.get()] {
            std::string error;
            auto names = upgradeOldImports(
                env,
                [catalogue](const std::string& key, const Json& vars) {
                    return catalogue->t(key, vars);
                },
                error);
            if (!names) throw std::runtime_error(error);
            return *names;
        };
        hooks.showInfo = [](const std::string& title, const std::string& text) {
            QtDialogs().messageBox(title, text, MessageKind::Info, {});
        };
        role->tray = std::make_unique<ControllerTray>(*role->trayIcons, text, env.logger());
        role->tray->fillHooks(hooks);
        // The hooks are moved away here, so each of them, including those from fillHooks, must be
        // set before this line. The tray can be attached only after it, once the controller
        // exists.
        role->controller = std::make_unique<Controller>(env, available, std::move(hooks));
        role->tray->attach(*role->controller);
        role->catalogue->onLang([tray = role->tray.get()](const std::string&) { tray->rebuild(); });
        // Runs last, when the tray is attached and language changes already rebuild it.
        role->controller->run();
        return role;
    };
    e.character = [this](RoleEnv& env, const Available& available) -> std::unique_ptr<Role> {
        // The cast gives null both for a missing window and for one of another type, so either
        // case ends in the exception below instead of a null dereference.
        auto* window = dynamic_cast<RoleWindow*>(env.window);
        if (!window) throw std::runtime_error("sin ventana");
        return std::make_unique<PetWindowRole>(*window, runCharacter(env, available, petOptions()));
    };
    e.menu = [](RoleEnv& env) -> std::unique_ptr<Role> {
        auto* window = dynamic_cast<RoleWindow*>(env.window);
        if (!window) throw std::runtime_error("sin ventana");
        return runMenuWindow(*window);
    };
    e.panel = [](RoleEnv& env) -> std::unique_ptr<Role> {
        auto* window = dynamic_cast<RoleWindow*>(env.window);
        if (!window) throw std::runtime_error("sin ventana");
        return runPanelWindow(*window, uiLanguages());
    };
    return e;
}

// Returns false only when another instance already holds the name. The other problems handled
// here, such as an unknown executable path or a data folder that can't be created, don't stop the
// start.
bool Host::start() {
    // Autostart upkeep runs first, also in a start that is about to hand over.
    {
        fs::path exe;
        std::string exeError;
        if (platform::executablePath(exe, exeError)) platform::maintainAutostart(exe);
    }
    // One instance per user: a later start asks the running one for its panel and
    // leaves before any window or tray icon exists.
    auto* instance = new SingleInstance(QString::fromStdString(platform::instanceServerName()),
                                        QCoreApplication::instance());
    if (!instance->claim()) return false;

    fs::path data = platform::userDataDir();
    // When the folder can't be created, ec is set and the log gets an empty path instead of a file
    // inside it.
    std::error_code ec;
    fs::create_directories(data, ec);
    log_ = std::make_unique<Log>(ec ? fs::path() : data / "trundlings.log");
    store_ = std::make_unique<KeyValueStore>(data / "store.json", dispatcher_);
    store_->ensureFile();
    bus_ = std::make_unique<EventBus>(dispatcher_);
    // Measured runs see every event sent, with its time.
    if (std::getenv("TRUNDLE_BENCH_TRACE"))
        bus_->setTap([](const std::string& name, const Json&) { benchTrace(("bus:" + name).c_str()); });
    bus_->setErrorSink([this](const std::string& name, const std::string& what) {
        log_->write("bus", name + ":", what);
    });
    // Registered only now because the callback uses both log_ and bus_.
    instance->onSecondStart([this] {
        log_->write("main", "Segundo arranque:", events::OPEN_PANEL);
        benchTrace("open-panel");
        bus_->emit(events::OPEN_PANEL);
    });

    // The services are filled in before locateStore and the command registrations below, which
    // receive them.
    services_.executablePath = [](fs::path& exe, std::string& error) {
        return platform::executablePath(exe, error);
    };
    services_.launchExternal = [](const std::string& target) {
        return platform::launchDetached(target);
    };
    services_.userDataDir = [] { return platform::userDataDir(); };
    services_.canWrite = [](const fs::path& dir) { return platform::canWriteFolder(dir); };
    // Only the one running instance gets here, so nothing still being written is swept away.
    {
        std::string storeError;
        // Without a store, an empty path takes its place and the data folder is still passed on.
        auto characters = locateStore(services_, storeError);
        int removed = removeLeftovers(characters ? *characters : fs::path(), data);
        if (removed > 0) log_->write("main", "Restos borrados:", std::to_string(removed));
    }
    registerStoreCommands(commands_, services_);
    registerPackCommand(commands_, services_);
    registerDesktopCommands(commands_);
    registerOtherCommands(commands_, services_);
    commands_.setDispatcher(&dispatcher_);
    commands_.setExecutor(&executor_);
    // The library works through the command table, so it comes after the commands are registered
    // and the dispatcher and executor are set.
    characters_ = std::make_unique<CharacterLibrary>(commands_);
    characters_->listen(*bus_);

    // Every window (panel, dialogs) and the tray show the application's icon.
    QApplication::setWindowIcon(QIcon(appIconPath()));

    // The hidden main window: never shown, no taskbar entry.
    mainWindow_ = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    mainWindow_->setWindowTitle("Trundlings");
    mainWindow_->setAttribute(Qt::WA_TranslucentBackground);
    mainWindow_->resize(128, 128);

    shortcuts_ = std::make_unique<QtGlobalShortcuts>();
    // Only raw pointers go in here; the objects behind them belong to Host and must outlive every
    // role and window.
    SharedEnv shared;
    shared.bus = bus_.get();
    shared.store = store_.get();
    shared.commands = &commands_;
    shared.log = log_.get();
    shared.wall = &wall_;
    shared.desktop = &desktop_;
    shared.audio = &audio_;
    shared.shortcuts = shortcuts_.get();
    entries_ = roleEntries();
    factory_ = std::make_unique<QtWindowFactory>(shared, entries_);
    // The factory needs shared to be built, so its own pointer can be added only afterwards, yet
    // before roleEnv makes the main env from it.
    shared.windows = factory_.get();

    // mainWindow_ is handed over as the owner of the timers, so it has to exist first.
    main_ = std::make_unique<MainRole>(mainWindow_.get());
    main_->env = roleEnv(shared, {"main", &main_->clock, &main_->random, &main_->timers, nullptr});
    // The trundle:: prefix is needed: inside this method a plain start would name Host::start.
    mainRole_ = trundle::start(main_->env, entries_);
    return true;
}

}  // namespace trundle
