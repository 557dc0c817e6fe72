// The settings view: every group of rows in order, drawn from the panel's Settings and
// editing them through the settings part's handlers; the backup group's buttons run its
// backup actions.
#include "panel/settings_part.h"
#include "shell/panel/dropdown.h"
#include "shell/panel/setting_rows.h"
#include "shell/panel/theme_swatch.h"
#include "shell/panel/view_page.h"
#include "roles/menu_theme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace trundle::panel {

namespace {

// Smallest width of one swatch cell in pixels; themesGroup divides the room it has by this to get
// the number of columns, so a larger value gives fewer of them.
constexpr int SWATCH_MIN_WIDTH = 230;
// The part of the window's width that themesGroup leaves out before it counts columns. It is a
// fixed number, so a change to the rail or the margins has to be carried over here.
constexpr int CHROME_WIDTH = 300;

// Wraps a callback that may be run after the page is gone. The wrapper holds a weak pointer to the
// page's alive_ flag, which dies with the page, and then drops the call. A shared pointer in the
// wrapper would keep the flag alive and defeat the test.
template <class Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) mutable {
        // The lock is a test and not a hold: the temporary is released before fn starts, so the
        // callback has to run on the thread that destroys the page.
        if (weak.lock()) fn(std::forward<decltype(args)>(args)...);
    };
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The spoken name falls back to the text, so it is passed where the text carries a symbol, such as
// the remove button's cross or the export arrow. The button has no parent yet; the layout it is
// added to gives it one.
QPushButton* button(const QString& text, const QString& spoken = {}) {
    auto* b = new QPushButton(text);
    b->setAccessibleName(spoken.isEmpty() ? text : spoken);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

// build fills the body with the groups, and their handlers then work in two ways. A change that
// leaves the rows as they are goes to the editor, and the switches are then set again from the
// stored value, so a refused change springs back. Adding or removing a reminder draws the whole
// view again through render. The widget pointers below are set while build runs and point into the
// body, so they are good for no longer than the body lives.
class SettingsPage : public ViewPage {
  public:
    // Everything but page_ is reached through part_, so part_ has to be set before the three
    // members after it. The order in which the fields are declared decides that, not the order
    // written here.
    explicit SettingsPage(PageContext& page)
        : page_(page),
          part_(page.logic.part<SettingsPart>()),
          ctx_(part_.context()),
          editor_(part_.editor()),
          backup_(part_.backup()) {
        // Dialogs that were set earlier stay as they are; without a view the field is left empty.
        if (!ctx_.dialogs && page.logic.view()) ctx_.dialogs = page.logic.view()->dialogs();
    }
    // Ends the reminder updates that build asked for. Both calls pass this page as the key, and
    // they have to go on using the same one.
    ~SettingsPage() override { editor_.hideReminders(this); }

    QString build(QWidget& body) override;
    void changed(PanelChange what) override;

  private:
    // The bar and the time label in one reminder's line; the widget tree owns both. Inside the
    // class this name hides panel::Countdown, which is why paintTimers spells out the namespace.
    struct Countdown {
        QProgressBar* bar;
        QLabel* time;
    };

    QWidget* group(const QString& title, const std::vector<QWidget*>& rows,
                   const QString& note = {});
    QWidget* themesGroup();
    QWidget* lookGroup();
    QWidget* soundsGroup();
    QWidget* remindersGroup();
    QWidget* quietGroup();
    QWidget* appsEditor();
    QWidget* autostartGroup();
    QWidget* backupGroup();
    void fillChips();
    void reloadOpenApps();
    void paintTimers();
    // Draws the view again where the reader is (after a row's own change).
    void render();
    QScrollArea* scrollArea() const;
    QString tr(const char* key, const Json& vars = Json::object()) const {
        return q(ctx_.t(key, vars));
    }

    PageContext& page_;
    SettingsPart& part_;
    PanelContext& ctx_;
    SettingsEditor& editor_;
    BackupActions& backup_;
    QWidget* root_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    // Keyed by reminder id: remindersGroup fills it and paintTimers reads it.
    std::map<std::string, Countdown> countdowns_;
    QWidget* chips_ = nullptr;
    SettingRow* appsRow_ = nullptr;
    Dropdown* openApps_ = nullptr;
    // Null until quietGroup has run, which changed allows for.
    SwitchRow* pauseRow_ = nullptr;
    // Guarded callbacks watch this flag through weak pointers, and its end marks the end of the
    // page. A strong copy held elsewhere would let late answers through to a page that is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Climbs from the body through its parents to the nearest scroll area. The result is null before
// build has run or when the page sits in no scroll area, so callers test it before they read or
// set a position.
QScrollArea* SettingsPage::scrollArea() const {
    for (QWidget* w = root_; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    }
    return nullptr;
}

// The position has to be stored before renderView, because the page drawn next asks for it in
// build. Callers do nothing after this call, as the button that was clicked may be gone with the
// old body.
void SettingsPage::render() {
    if (QScrollArea* area = scrollArea()) part_.keepScroll(area->verticalScrollBar()->value());
    ctx_.renderView();
}

// Follows changes without building the rows again; kinds other than these two are ignored.
// setChecked does not emit clicked, so setting the pause switch here does not come back as a
// change made by the user.
void SettingsPage::changed(PanelChange what) {
    if (what == PanelChange::Settings) {
        // Only the switch and the countdowns depend on the pause; a redraw would lose the
        // reader's place.
        if (pauseRow_) pauseRow_->toggle()->setChecked(ctx_.settings->paused);
        paintTimers();
    } else if (what == PanelChange::Reminders) {
        paintTimers();
    }
}

// root_ is set first because scrollArea starts its climb there. The groups are added from top to
// bottom, and the returned text is the page's title.
QString SettingsPage::build(QWidget& root) {
    root_ = &root;
    root.setObjectName("settingsBody");
    body_ = new QVBoxLayout(&root);
    body_->setContentsMargins(0, 0, 16, 24);
    body_->setSpacing(8);
    body_->addWidget(themesGroup());
    body_->addWidget(lookGroup());

    Settings& s = *ctx_.settings;
    // The field name is captured as a bare pointer, so it has to be a string literal or something
    // else that outlives the row. The handler passes the wish to the editor and leaves the switch
    // alone; follow sets it.
    auto sw = [this](const char* label, const char* desc, const char* field) {
        return new SwitchRow(tr(label), tr(desc), editor_.switchValue(field),
                             [this, field](bool on) {
                                 editor_.setSwitch(field, on);
                             });
    };
    // Switch rows whose state follows the record after the change.
    auto follow = [this](SwitchRow* row, const char* field) {
        // The check box has flipped itself by the time this runs. Reading the value back shows
        // what the editor holds: if it refused to turn climb on, the switch returns to off. This
        // has to run after the row's own handler, and Qt calls handlers in the order they were
        // connected.
        QObject::connect(row->toggle(), &QCheckBox::clicked, row, [this, row, field] {
            row->toggle()->setChecked(editor_.switchValue(field));
        });
        return row;
    };
    body_->addWidget(group(tr("set.abilities"),
                           {follow(sw("ab.climb", "ab.climbDesc", "climb"), "climb"),
                            follow(sw("ab.split", "ab.splitDesc", "split"), "split"),
                            follow(sw("ab.follow", "ab.followDesc", "follow"), "follow")}));
    // In each pair the first string is the value handed to setChoice and the second is the
    // translated text, so the first has to stay the same in every language.
    std::vector<Choice> chatter{{"off", ctx_.t("chat.off")},
                                {"rare", ctx_.t("chat.rare")},
                                {"often", ctx_.t("chat.often")}};
    body_->addWidget(group(
        tr("set.personality"),
        {new ChoiceRow(tr("set.chatter"), tr("set.chatterDesc"), chatter, s.chatter,
                       [this](const std::string& v) { editor_.setChoice("chatter", v); }),
         follow(sw("set.social", "set.socialDesc", "social"), "social")}));
    body_->addWidget(soundsGroup());
    body_->addWidget(remindersGroup());
    body_->addWidget(group(tr("set.perf"),
                           {follow(sw("set.saver", "set.saverDesc", "saver"), "saver"),
                            follow(sw("set.effects", "set.effectsDesc", "effects"), "effects")}));
    body_->addWidget(quietGroup());
    body_->addWidget(autostartGroup());
    body_->addWidget(backupGroup());
    auto* reset = button(tr("set.reset"));
    reset->setObjectName("resetLook");
    QObject::connect(reset, &QPushButton::clicked, reset, [this] { editor_.resetLook(); });
    auto* resetLine = new QHBoxLayout();
    resetLine->addWidget(reset);
    resetLine->addStretch();
    body_->addLayout(resetLine);
    body_->addStretch();
    // The page was drawn again by one of its own actions: the reader's place comes back once
    // the new body has its height.
    if (int keep = part_.takeScroll()) {
        // The zero delay lets the current event finish first; set at once, the value would be cut
        // to the range the scroll bar has now. With root as the context, the call is dropped if
        // the body is deleted before it runs. A stored position of 0 is the top and needs no
        // restoring.
        QTimer::singleShot(0, &root, [this, keep] {
            if (QScrollArea* area = scrollArea()) area->verticalScrollBar()->setValue(keep);
        });
    }
    // Asked for after the groups are built, because the callback paints the countdowns that
    // remindersGroup has put into the map.
    editor_.showReminders(guarded(alive_, [this] { paintTimers(); }), this);
    return tr("set.title");
}

// Takes over the rows, since adding them to the card's layout makes the card their parent. The box
// holds the heading, the card and then the note, and an empty note adds no label. remindersGroup
// and soundsGroup rely on this order and on the vertical layout.
QWidget* SettingsPage::group(const QString& title, const std::vector<QWidget*>& rows,
                             const QString& note) {
    auto* box = new QWidget();
    box->setObjectName("settingsGroup");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(6);
    auto* heading = new QLabel(title);
    heading->setObjectName("sectionTitle");  // the panel's own heading and card styles
    layout->addWidget(heading);
    auto* block = new QFrame();
    block->setObjectName("card");
    block->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(block);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    for (QWidget* row : rows) inner->addWidget(row);
    layout->addWidget(block);
    if (!note.isEmpty()) {
        auto* n = new QLabel(note);
        // remindersGroup finds this label by its object name, so the two strings have to match.
        n->setObjectName("groupNote");
        n->setWordWrap(true);
        layout->addWidget(n);
    }
    return box;
}

QWidget* SettingsPage::themesGroup() {
    auto* holder = new QWidget();
    holder->setAccessibleName(tr("set.themes"));
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(10);
    // Exclusive, so checking one swatch unchecks the one before it.
    auto* radio = new QButtonGroup(holder);
    radio->setExclusive(true);
    // The content column: the window less the rail and the margins.
    int window = page_.logic.view() ? int(page_.logic.view()->windowSize().w) : 980;
    // Without a view the window counts as 980: less 300 that leaves 680, and 680 / 230 gives 2
    // columns. A window of 1000 leaves 700 and gives 3. One of 400 would leave 100, which is
    // lifted to 230 and gives 1.
    int width = std::max(SWATCH_MIN_WIDTH, window - CHROME_WIDTH);
    int columns = std::max(1, width / SWATCH_MIN_WIDTH);
    std::string current = page_.logic.shownTheme();
    for (std::size_t i = 0; i < THEMES.size(); ++i) {
        // The id also forms the translation keys, so a new theme needs two texts: one under its id
        // and one under its id with Desc at the end.
        std::string id = THEMES[i];
        auto* swatch =
            new ThemeSwatch(id, tr(("theme." + id).c_str()), tr(("theme." + id + "Desc").c_str()));
        swatch->setMinimumWidth(SWATCH_MIN_WIDTH - 10);
        swatch->setChecked(id == current);
        radio->addButton(swatch);
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [this, id, swatch] {
            // Stored before the theme is applied, as render does before its redraw, so that a page
            // drawn again because of the theme can return to the same place.
            if (QScrollArea* area = scrollArea()) part_.keepScroll(area->verticalScrollBar()->value());
            ctx_.applyTheme(id);
            swatch->setChecked(true);
        });
        // Fills row by row: with 2 columns the swatch at index 5 goes to row 2, column 1, both
        // counted from 0.
        grid->addWidget(swatch, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    return group(tr("set.themes"), {holder}, tr("set.themesNote"));
}

QWidget* SettingsPage::lookGroup() {
    Settings& s = *ctx_.settings;
    // A slider reports in two stages: each movement passes its field and value to moveSlider, and
    // the release or key step calls commitSlider, which is told neither. As with the switches,
    // field has to be a literal.
    auto slider = [this](const char* label, const char* desc, const char* field) {
        return new SliderRow(
            tr(label), tr(desc), SettingsEditor::rangeOf(field), editor_.sliderValue(field),
            percentFormat, [this, field](double v) { editor_.moveSlider(field, v); },
            [this] { editor_.commitSlider(); });
    };
    std::vector<QWidget*> rows{slider("set.size", "set.sizeDesc", "size"),
                               slider("set.speed", "set.speedDesc", "speed"),
                               slider("set.opacity", "set.opacityDesc", "opacity")};
    rows.push_back(new SwitchRow(tr("set.windows"), tr("set.windowsDesc"), s.walkOnWindows,
                                 [this](bool on) { editor_.setSwitch("walkOnWindows", on); }));
    // The cast holds because a SwitchRow has just been added at the end; another push_back in
    // between would break it.
    auto* walk = static_cast<SwitchRow*>(rows.back());
    QObject::connect(walk->toggle(), &QCheckBox::clicked, walk,
                     [this, walk] { walk->toggle()->setChecked(ctx_.settings->walkOnWindows); });

    std::vector<Choice> monitors = editor_.monitorChoices();
    // With fewer than three choices the row is left out and the rows after it move up.
    if (monitors.size() >= 3) {
        rows.push_back(new ChoiceRow(tr("set.monitor"), tr("set.monitorDesc"), monitors,
                                     shownMonitor(monitors, s.monitor), [this](const std::string& v) {
                                         editor_.setChoice("monitor", v);
                                     }));
    }
    // The slider works in doubles although the number of pets is whole, so the label rounds:
    // 2.9999 is shown as 3. percentFormat would put a percent sign after it, hence the format of
    // its own.
    rows.push_back(new SliderRow(
        tr("set.maxPets"), tr("set.maxPetsDesc"), MAX_PETS_RANGE, s.maxPets,
        [](double v) { return QString::number(std::lround(v)); },
        [this](double v) { editor_.moveSlider("maxPets", v); }, [this] { editor_.commitSlider(); }));
    auto choice = [this](const char* label, const char* desc, const char* field,
                         std::vector<Choice> options) {
        return new ChoiceRow(tr(label), tr(desc), std::move(options), editor_.choiceValue(field),
                             [this, field](const std::string& v) { editor_.setChoice(field, v); });
    };
    rows.push_back(choice("set.start", "set.startDesc", "startWith",
                          {{"last", ctx_.t("start.last")}, {"none", ctx_.t("start.none")}}));
    rows.push_back(choice("set.activity", "set.activityDesc", "activity",
                          {{"calm", ctx_.t("act.calm")},
                           {"normal", ctx_.t("act.normal")},
                           {"playful", ctx_.t("act.playful")}}));
    rows.push_back(choice("set.layer", "set.layerDesc", "layer",
                          {{"top", ctx_.t("layer.top")}, {"bottom", ctx_.t("layer.bottom")}}));
    return group(tr("set.look"), rows, tr("set.perChar"));
}

QWidget* SettingsPage::soundsGroup() {
    Settings& s = *ctx_.settings;
    auto* sounds = new SwitchRow(tr("set.sounds"), tr("set.soundsDesc"), s.sounds,
                                 [this](bool on) { editor_.setSwitch("sounds", on); });
    QObject::connect(sounds->toggle(), &QCheckBox::clicked, sounds,
                     [this, sounds] { sounds->toggle()->setChecked(ctx_.settings->sounds); });
    auto* volume = new SliderRow(
        tr("set.volume"), tr("set.volumeDesc"), SOUND_RANGE, s.soundVolume, percentFormat,
        [this](double v) { editor_.moveSlider("soundVolume", v); },
        [this] { editor_.commitSlider(); });
    // The test button's line goes into the group's box and not into the card, so it stands below
    // the frame. The cast to QVBoxLayout further down is right as long as group builds its box
    // with one.
    QWidget* box = group(tr("set.soundsTitle"), {sounds, volume});
    auto* test = button(tr("set.soundTest"));
    QObject::connect(test, &QPushButton::clicked, test, [this] { editor_.testSound(); });
    auto* line = new QHBoxLayout();
    line->addWidget(test);
    line->addStretch();
    static_cast<QVBoxLayout*>(box->layout())->addLayout(line);
    return box;
}

// Builds one line for each reminder and records its bar and time label; paintTimers gives them
// their values. The handlers keep the id and not the Reminder itself, since a reference into the
// list could go stale once a reminder is added or removed.
QWidget* SettingsPage::remindersGroup() {
    auto* block = new QWidget();
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(12, 8, 12, 8);
    auto& list = ctx_.settings->reminders;
    if (list.empty()) {
        auto* empty = new QLabel(tr("rem.empty"));
        empty->setObjectName("rowDesc");
        rows->addWidget(empty);
    }
    for (const Reminder& r : list) {
        std::string id = r.id;
        auto* line = new QHBoxLayout();
        auto* on = new Switch();
        on->setChecked(r.on);
        on->setAccessibleName(tr("rem.enable"));
        // toggleReminder is given the id alone, so the switch is set from the record afterwards.
        // If the id is no longer in the list, the switch keeps the state the click gave it.
        QObject::connect(on, &QCheckBox::clicked, on, [this, id, on] {
            editor_.toggleReminder(id);
            for (const auto& x : ctx_.settings->reminders) {
                if (x.id == id) on->setChecked(x.on);
            }
            paintTimers();
        });
        auto* text = new QLineEdit(q(r.text));
        text->setMaxLength(80);
        text->setAccessibleName(tr("rem.text"));
        // editingFinished comes on Enter and when the field loses the focus. The editor returns
        // the text to show, which replaces what was typed; setText does not raise the signal
        // again, so this does not loop.
        QObject::connect(text, &QLineEdit::editingFinished, text, [this, id, text] {
            text->setText(q(editor_.commitReminderText(id, text->text().toStdString())));
        });
        auto* every = new QLineEdit(QString::number(r.every));
        every->setAccessibleName(tr("rem.every"));
        every->setMaximumWidth(56);
        every->setAlignment(Qt::AlignRight);
        // The typed text goes over as it is, so letters or an empty field are for the editor to
        // settle, and the field then shows the period that comes back.
        QObject::connect(every, &QLineEdit::editingFinished, every, [this, id, every] {
            every->setText(q(editor_.commitReminderPeriod(id, every->text().toStdString())));
        });
        auto* min = new QLabel(tr("rem.min"));
        auto* remove = button(QString::fromUtf8("\u00d7"), tr("rem.remove"));
        remove->setToolTip(tr("rem.remove"));
        remove->setObjectName("iconButton");
        QObject::connect(remove, &QPushButton::clicked, remove, [this, id] {
            editor_.removeReminder(id);
            render();
        });
        auto* bar = new QProgressBar();
        // paintTimers scales the fill to this range, so the two numbers have to change together.
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
        bar->setFixedSize(70, 6);
        auto* time = new QLabel();
        time->setObjectName("countdown");
        time->setMinimumWidth(90);
        line->addWidget(on);
        line->addWidget(text, 1);
        line->addWidget(every);
        line->addWidget(min);
        line->addWidget(remove);
        line->addWidget(bar);
        line->addWidget(time);
        rows->addLayout(line);
        countdowns_[id] = {bar, time};
    }
    QWidget* box = group(tr("set.reminders"), {block}, tr("rem.desc"));
    auto* adds = new QHBoxLayout();
    auto* note = new QLabel();
    note->setObjectName("rowNote");
    note->hide();
    // button and text are translation keys. The button shows the text of its key, while
    // addReminder receives its key untranslated, together with the period.
    struct Add {
        const char* button;
        const char* text;
        int every;
    };
    for (Add a : {Add{"rem.p1b", "rem.p1", 45}, Add{"rem.p2b", "rem.p2", 20},
                  Add{"rem.p3b", "rem.p3", 60}, Add{"rem.addOwn", "rem.new", 30}}) {
        auto* add = button("+ " + tr(a.button), tr(a.button));
        QObject::connect(add, &QPushButton::clicked, add, [this, a, note] {
            // An empty answer means the reminder was added. Otherwise it is the reason to show
            // under the buttons, and the handler returns without a redraw, which would replace the
            // note with a new hidden one.
            std::string refused = editor_.addReminder(a.text, a.every);
            if (!refused.empty()) {
                note->setText(q(refused));
                note->show();
                return;
            }
            render();
        });
        adds->addWidget(add);
    }
    adds->addStretch();
    // Title, the description, the rows, the add buttons and their note line.
    auto* v = static_cast<QVBoxLayout*>(box->layout());
    // group has put the heading at 0, the card at 1 and the description at 2. Taken out and put
    // back at 1, the description stands between the heading and the card.
    if (auto* desc = box->findChild<QLabel*>("groupNote")) {
        v->removeWidget(desc);
        v->insertWidget(1, desc);
    }
    v->addLayout(adds);
    v->addWidget(note);
    return box;
}

// Goes through the reminders and not the map, so a reminder that has no line on the page is passed
// over. It touches just the bars and time labels, so text being typed in a line is left alone.
void SettingsPage::paintTimers() {
    for (const Reminder& r : ctx_.settings->reminders) {
        auto it = countdowns_.find(r.id);
        if (it == countdowns_.end()) continue;
        panel::Countdown c = editor_.countdownOf(r);
        // A fill of 0.25 becomes 250 on the bar. Rounding lets 0.9996 reach 1000, where cutting
        // off the fraction would stop at 999.
        it->second.bar->setValue(static_cast<int>(std::lround(c.fill * 1000)));
        it->second.time->setText(q(c.text));
    }
}

QWidget* SettingsPage::quietGroup() {
    Settings& s = *ctx_.settings;
    auto* pause = new SwitchRow(tr("set.pause"), tr("set.pauseDesc"), s.paused,
                                [this](bool on) { editor_.setSwitch("paused", on); });
    QObject::connect(pause->toggle(), &QCheckBox::clicked, pause,
                     [this, pause] { pause->toggle()->setChecked(ctx_.settings->paused); });
    // Kept for changed, which sets this switch again when the settings change.
    pauseRow_ = pause;
    auto* full = new SwitchRow(tr("set.fullscreen"), tr("set.fullscreenDesc"), s.hideOnFullscreen,
                               [this](bool on) { editor_.setSwitch("hideOnFullscreen", on); });
    QObject::connect(full->toggle(), &QCheckBox::clicked, full,
                     [this, full] { full->toggle()->setChecked(ctx_.settings->hideOnFullscreen); });
    SwitchRow* keys = nullptr;
    // The row's own callback is empty because the real handler needs the row's pointer to write
    // the note, and that exists once the constructor has returned.
    keys = new SwitchRow(tr("set.hotkeys"), tr("set.hotkeysDesc"), s.hotkeys, [](bool) {});
    QObject::connect(keys->toggle(), &QCheckBox::clicked, keys, [this, keys](bool wished) {
        // The order matters: the setting is changed, the switch is read back from the record, and
        // then the shortcut is checked against the new state.
        editor_.setSwitch("hotkeys", wished);
        keys->toggle()->setChecked(ctx_.settings->hotkeys);
        editor_.checkShortcut(guarded(alive_, [keys](const std::string& n) { keys->setNote(q(n)); }));
    });
    // Checked while drawing as well, so a note that is due shows without a click; an empty answer
    // hides the line.
    editor_.checkShortcut(guarded(alive_, [keys](const std::string& n) { keys->setNote(q(n)); }));
    return group(tr("set.quiet"), {pause, full, keys, appsEditor()});
}

// A typed name and a pick from the open apps both end in adding. The dropdown and the box form the
// row's control, while the chips go into its text column.
QWidget* SettingsPage::appsEditor() {
    auto* column = new QWidget();
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    openApps_ = new Dropdown();
    openApps_->setAccessibleName(tr("apps.pickOpen"));
    // The empty value stands for the prompt. The dropdown returns to it after each choice, and
    // choosing it adds nothing, so this is a list to pick from and not a setting that keeps its
    // value.
    openApps_->setOptions({{"", ctx_.t("apps.pickOpen")}});
    openApps_->setValue("");
    v->addWidget(openApps_);
    auto* line = new QHBoxLayout();
    auto* box = new QLineEdit();
    box->setPlaceholderText(tr("apps.placeholder"));
    box->setAccessibleName(tr("apps.placeholder"));
    auto* add = button(tr("apps.add"));
    line->addWidget(box, 1);
    line->addWidget(add);
    v->addLayout(line);
    appsRow_ = new SettingRow(tr("set.hideApps"), tr("set.hideAppsDesc"), column);
    column->setAccessibleName(tr("set.hideApps"));
    chips_ = new QWidget();
    // Reaches into SettingRow's layout: the first item of the horizontal layout is the column of
    // texts, and index 2 there comes after the label and the description. A change to how
    // SettingRow is laid out has to be carried over here.
    auto* text = static_cast<QVBoxLayout*>(
        static_cast<QHBoxLayout*>(appsRow_->layout())->itemAt(0)->layout());
    text->insertWidget(2, chips_);
    auto adding = [this, box](const std::string& name) {
        // addApp answers with the text for the note, so the size tells whether the list changed.
        // Going from 3 to 4 fills the chips again, while a name that leaves it at 3 just sets the
        // note. An empty answer clears an earlier note.
        std::size_t before = ctx_.settings->hideApps.size();
        appsRow_->setNote(q(editor_.addApp(name)));
        if (ctx_.settings->hideApps.size() != before) {
            fillChips();
            reloadOpenApps();
        }
    };
    auto fromBox = [box, adding] {
        std::string typed = box->text().toStdString();
        box->clear();
        adding(typed);
    };
    QObject::connect(box, &QLineEdit::returnPressed, box, fromBox);
    QObject::connect(add, &QPushButton::clicked, add, fromBox);
    openApps_->onChosen = [this, adding](const std::string& v) {
        if (!v.empty()) adding(v);
        openApps_->setValue("");
    };
    // pressed comes before clicked, so a new list is asked for as early as possible. The answer
    // comes through a callback and may still arrive after the click.
    QObject::connect(openApps_, &QPushButton::pressed, openApps_, [this] { reloadOpenApps(); });
    fillChips();
    reloadOpenApps();
    return appsRow_;
}

void SettingsPage::fillChips() {
    // A widget accepts no second layout, so the old one has to go before the new one is made.
    // Deleting it takes the nested grid along but not the chips, which the loop removes.
    delete chips_->layout();
    for (QWidget* old : chips_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Not deleted at once, because the click handler of one of these chips may be what is
        // running now.
        old->deleteLater();
    }
    auto* flow = new QHBoxLayout(chips_);
    flow->setContentsMargins(0, 4, 0, 0);
    const auto& apps = ctx_.settings->hideApps;
    if (apps.empty()) {
        auto* none = new QLabel(tr("apps.empty"), chips_);
        none->setObjectName("rowDesc");
        flow->addWidget(none);
    }
    // Rows of three chips keep long lists inside the text column.
    auto* grid = new QGridLayout();
    for (std::size_t i = 0; i < apps.size(); ++i) {
        // A copy, since the handler outlives this loop and removeApp changes the list that apps
        // refers to.
        std::string name = apps[i];
        auto* chip = new QPushButton(q(name) + QString::fromUtf8("  \u00d7"), chips_);
        chip->setObjectName("chip");
        chip->setAccessibleName(tr("apps.remove", {{"name", name}}));
        QObject::connect(chip, &QPushButton::clicked, chip, [this, name] {
            editor_.removeApp(name);
            appsRow_->setNote({});
            fillChips();
            reloadOpenApps();
        });
        // The fifth app, i = 4, goes to row 1, column 1.
        grid->addWidget(chip, static_cast<int>(i) / 3, static_cast<int>(i) % 3);
    }
    flow->addLayout(grid);
    flow->addStretch();
}

// The options arrive through a callback. Setting the empty value after them keeps an app from
// appearing as already chosen.
void SettingsPage::reloadOpenApps() {
    editor_.loadOpenApps(guarded(alive_, [this](std::vector<Choice> choices) {
        openApps_->setOptions(std::move(choices));
        openApps_->setValue("");
    }));
}

// The starting state is asked for and not read from the settings record; the switch is off until
// the answer comes.
QWidget* SettingsPage::autostartGroup() {
    auto* row = new SwitchRow(tr("set.autostart"), tr("set.autostartDesc"), false, [](bool) {});
    Switch* toggle = row->toggle();
    // Clears the row's own connections to clicked, so the handler below decides alone what the
    // switch shows.
    QObject::disconnect(toggle, &QCheckBox::clicked, nullptr, nullptr);
    QObject::connect(toggle, &QCheckBox::clicked, row, [this, row, toggle](bool wished) {
        // The click has already flipped the switch, so it is put back until the outcome is known.
        // A wish for on shows off first, and then the callback sets the state that was reached,
        // with its note.
        toggle->setChecked(!wished);
        editor_.setAutostart(wished, guarded(alive_, [row, toggle](bool state, const std::string& n) {
                                 toggle->setChecked(state);
                                 row->setNote(q(n));
                             }));
    });
    editor_.readAutostart(guarded(alive_, [toggle](std::optional<bool> on) {
        if (on) {
            toggle->setChecked(*on);
        } else {
            // Without a value there is no state to show, so the switch cannot be used.
            toggle->setEnabled(false);
        }
    }));
    return group(tr("set.withWindows"), {row});
}

QWidget* SettingsPage::backupGroup() {
    auto* line = new QWidget();
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(12, 12, 12, 12);
    auto* exp = button(QString::fromUtf8("\u2191 ") + tr("bk.export"), tr("bk.export"));
    exp->setObjectName("backupExport");
    auto* imp = button(tr("bk.import"));
    imp->setObjectName("backupImport");
    auto* reset = button(tr("bk.reset"));
    reset->setObjectName("backupReset");
    // All three actions are queued through later and capture the backup object alone, neither the
    // page nor the button, so they do not need this page to be there when they run.
    QObject::connect(exp, &QPushButton::clicked, exp, [this] { part_.later([&b = backup_] { b.exportBackup(); }); });
    QObject::connect(imp, &QPushButton::clicked, imp, [this] { part_.later([&b = backup_] { b.importBackup(); }); });
    QObject::connect(reset, &QPushButton::clicked, reset, [this] { part_.later([&b = backup_] { b.resetEverything(); }); });
    h->addWidget(exp);
    h->addWidget(imp);
    h->addWidget(reset);
    h->addStretch();
    return group(tr("set.backup"), {line}, tr("bk.desc"));
}


// The page keeps a reference to ctx, which therefore has to outlive it.
std::unique_ptr<ViewPage> makeSettingsPage(PageContext& ctx) {
    return std::make_unique<SettingsPage>(ctx);
}

}  // namespace trundle::panel
