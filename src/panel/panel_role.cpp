/*
 * Builds a single-page panel window out of Qt widgets: greeting, pet count, character list and a
 * row of actions. Buttons send events on the bus, call commands or start the pack import; the
 * count comes back as a PETS event and rewrites the status label. The character list is read
 * afresh and rebuilt after an import rather than patched. The constructor builds the widgets
 * before it listens, because the event handler writes to one of them.
 */
#include "panel/panel_role.h"

#include "core/bus.h"
#include "i18n/catalogue.h"
#include "importer/import_flow.h"
#include "model/events.h"
#include "roles/start.h"
#include "shell/qt_dialogs.h"
#include "shell/role_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace trundle {

namespace {

// The # selectors match object names, so title, lead, status, primary and close must stay the same
// as the setObjectName calls in build().
const char* STYLE = R"(
QLabel { color: #2b1a2e; }
QLabel#title { font-size: 26px; font-weight: 700; }
QLabel#lead { font-size: 14px; color: #5b4a66; }
QLabel#status { font-size: 13px; color: #6b4fa0; font-weight: 600; }
QPushButton { background: #efe7ff; color: #2b1a2e; border: none; border-radius: 10px; padding: 8px 14px;
              font-size: 13px; font-weight: 600; }
QPushButton:hover { background: #e0d2ff; }
QPushButton#primary { background: #7b5cd6; color: white; }
QPushButton#primary:hover { background: #6a4bc4; }
QPushButton#close { background: transparent; font-size: 18px; padding: 2px 10px; }
QPushButton#close:hover { background: #f3d6e0; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
)";

// Holds references to the window and its environment, so both must outlive it. The widgets belong
// to the window through Qt's parent links, which is why status_ and scroll_ are plain pointers
// that are not deleted here.
class Panel : public Role {
  public:
    Panel(RoleWindow& window, const std::vector<std::string>& languages)
        : window_(window),
          env_(window.env()),
          bus_(*env_.bus),
          catalogue_(env_.store, env_.label, env_.logger(), languages) {
        // Must precede the listener: showCounts() writes to status_, which is null until build()
        // has run. The request goes last, so that its answer finds the listener.
        build();
        bus_.listen(events::PETS, [this](const Json& p) { showCounts(p); });
        bus_.emit(events::PETS_REQUEST);
    }

    // Takes the background painting away from the window, which can outlive this role.
    ~Panel() override { window_.paintHook = nullptr; }

  private:
    QString tr(const char* key, const Json& vars = Json::object()) const {
        return QString::fromStdString(catalogue_.t(key, vars));
    }

    void build() {
        window_.setStyleSheet(STYLE);
        // Paints the panel's rounded background 8 pixels inside the window: a 400 by 300 window
        // gets a 384 by 284 shape. The hook captures nothing, so it does not depend on this
        // object.
        window_.paintHook = [](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            QRectF r = p.window().adjusted(8, 8, -8, -8);
            p.setPen(QPen(QColor(0x2b, 0x1a, 0x2e, 40), 1));
            p.setBrush(QColor(0xfb, 0xf8, 0xff));
            p.drawRoundedRect(r, 18, 18);
        };
        // Given the window as parent, the layout installs itself there and Qt parents the widgets
        // added to it. The margins exceed the 8 pixels of the painted shape, so the content stays
        // inside it.
        auto* root = new QVBoxLayout(&window_);
        root->setContentsMargins(36, 24, 36, 32);
        root->setSpacing(14);

        auto* top = new QHBoxLayout();
        top->addStretch();
        auto* close = new QPushButton("×");
        close->setObjectName("close");
        close->setToolTip(tr("win.close"));
        QObject::connect(close, &QPushButton::clicked, &window_,
                         [this] { window_.QWidget::close(); });
        top->addWidget(close);
        root->addLayout(top);

        auto* title = new QLabel(tr("wel.1t"));
        title->setObjectName("title");
        root->addWidget(title);
        auto* lead = new QLabel(tr("wel.1"));
        lead->setObjectName("lead");
        lead->setWordWrap(true);
        root->addWidget(lead);
        // Reads "none" until the first PETS event arrives.
        status_ = new QLabel(tr("status.none"));
        status_->setObjectName("status");
        root->addWidget(status_);

        auto* heading = new QLabel(tr("chars.title"));
        heading->setStyleSheet("font-size: 17px; font-weight: 700; margin-top: 8px;");
        root->addWidget(heading);
        scroll_ = new QScrollArea();
        scroll_->setWidgetResizable(true);
        // Needs scroll_ to exist, as it ends by handing it the new list. The stretch of 1 below
        // then gives the list the spare height.
        fillCharacters();
        root->addWidget(scroll_, 1);

        auto* bottom = new QHBoxLayout();
        auto* import = new QPushButton(tr("chars.import"));
        QObject::connect(import, &QPushButton::clicked, &window_, [this] {
            Translate t = [this](const std::string& key, const Json& vars) {
                return catalogue_.t(key, vars);
            };
            importPackInteractive(env_, t, dialogs_, [this](std::function<void()> resume) {
                // The others are told to rescan and the list here is rebuilt before resume() lets
                // the import flow go on.
                bus_.emit(events::RESCAN);
                fillCharacters();
                resume();
            });
        });
        bottom->addWidget(import);
        auto* folder = new QPushButton(tr("chars.openFolder"));
        QObject::connect(folder, &QPushButton::clicked, &window_, [this] {
            env_.commands->call("open_characters_folder", Json::object(), [this](CommandResult r) {
                if (r.failed()) env_.logger()("Abrir carpeta:", r.error);
            });
        });
        bottom->addWidget(folder);
        bottom->addStretch();
        auto* start = new QPushButton(tr("wel.start"));
        start->setObjectName("primary");
        QObject::connect(start, &QPushButton::clicked, &window_, [this] {
            // PanelLogic::run() reads the same key and skips the welcome pages when it holds "1".
            env_.store->set("welcomeDone", "1", env_.label);
            window_.QWidget::close();
        });
        bottom->addWidget(start);
        root->addLayout(bottom);
    }

    // One row per available character with its add button.
    void fillCharacters() {
        // A complete new list is built and swapped in at the end, so no old row or button needs
        // updating.
        auto* list = new QWidget();
        auto* grid = new QVBoxLayout(list);
        grid->setContentsMargins(0, 0, 0, 0);
        // Declared outside the try: if listing throws, it stays empty, the error is logged and the
        // window shows a list without rows.
        Available available;
        try {
            available = listCharacters(env_);
        } catch (const std::exception& e) {
            env_.logger()("Personajes:", e.what());
        }
        for (const auto& c : available) {
            auto* row = new QHBoxLayout();
            auto* name = new QLabel(QString::fromStdString(c.name));
            name->setStyleSheet("font-size: 14px;");
            row->addWidget(name);
            row->addStretch();
            auto* add = new QPushButton(tr("chars.addAnother", {{"name", c.name}}));
            // Copied because the click comes long after the loop and its list are gone.
            std::string id = c.id;
            QObject::connect(add, &QPushButton::clicked, &window_,
                             [this, id] { bus_.emit(events::ADD, id); });
            row->addWidget(add);
            grid->addLayout(row);
        }
        // Takes up the spare height below, keeping the rows together at the top.
        grid->addStretch();
        scroll_->setWidget(list);  // the old list is deleted by the scroll area
    }

    // Adds up the positive whole counts and picks the matching text. Counts of 2, 0 and 1 give 3,
    // shown with "status.many" and n = "3"; a payload without a counts object gives 0 and
    // "status.none".
    void showCounts(const Json& payload) {
        int total = 0;
        if (const Json* counts = member(payload, "counts"); counts && counts->is_object()) {
            for (const auto& [id, n] : counts->items()) {
                (void)id;
                if (isInteger(n) && n.get<double>() > 0) total += static_cast<int>(n.get<double>());
            }
        }
        if (total == 0) {
            status_->setText(tr("status.none"));
        } else if (total == 1) {
            status_->setText(tr("status.one"));
        } else {
            status_->setText(tr("status.many", {{"n", std::to_string(total)}}));
        }
    }

    RoleWindow& window_;
    RoleEnv& env_;
    RoleBus bus_;
    Catalogue catalogue_;
    QtDialogs dialogs_{&window_};
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace

// The constructor does all the start-up work, so the returned role is already running. The window
// must outlive it, since its destructor touches the window.
std::unique_ptr<Role> runPanel(RoleWindow& window, const std::vector<std::string>& languages) {
    return std::make_unique<Panel>(window, languages);
}

}  // namespace trundle
