/*
 * Builds the menu as Qt widgets inside a RoleWindow and links them to the core menu role. The role
 * drives the view through MenuView; clicks, hover, Escape and loss of focus travel back through
 * the Handlers it set. The view keeps one MenuLook whose address the separators, group buttons and
 * scroll bar hold, so a new theme assigned in place reaches their colours and pens at the next
 * paint. MenuWindowRole owns both sides and ends the role first.
 */
#include "shell/menu_window.h"

#include "platform/window_effects.h"
#include "roles/menu_role.h"
#include "shell/menu_window_style.h"
#include "shell/role_window.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace trundle {

namespace {

constexpr int ROOT_PADDING = 4;
constexpr int ROOT_MIN_WIDTH = 190;
constexpr int MARK_GAP = 24;
constexpr int CHILD_INDENT = 10;
constexpr int ITEM_PADDING_X = 12;

// A group's button: its text on the left, the open mark floated right.
class GroupButton : public QPushButton {
  public:
    GroupButton(const QString& text, const MenuLook* look) : QPushButton(text), look_(look) {}
    void setOpen(bool open) {
        open_ = open;
        update();
    }
    bool isOpen() const { return open_; }
    QSize sizeHint() const override {
        // Room for the mark is added to the button's own hint so that the two cannot overlap: a
        // hint of 100 with a mark 10 wide becomes 100 + 24 + 10 = 134.
        QSize s = QPushButton::sizeHint();
        return {s.width() + MARK_GAP + fontMetrics().horizontalAdvance(mark()), s.height()};
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        QPainter p(this);
        p.setOpacity(0.7);
        p.setPen(underMouse() ? look_->hoverText : look_->text);
        // The right inset equals the 12 pixels of side padding that the style sheet gives the
        // text.
        QRect r = rect().adjusted(0, 0, -ITEM_PADDING_X, 0);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, mark());
    }

  private:
    QString mark() const { return open_ ? QStringLiteral("▴") : QStringLiteral("▾"); }
    const MenuLook* look_;
    bool open_ = false;
};

// A horizontal rule drawn with the theme's pen.
class Separator : public QWidget {
  public:
    explicit Separator(const MenuLook* look) : look_(look) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Rounding up keeps a fractional pen whole: width 1.5 with a margin of 4 gives 2 + 8 = 10
        // pixels. The height is fixed here, so a pen of another width changes it only when render
        // builds new separators.
        setFixedHeight(static_cast<int>(std::ceil(look_->separator.widthF())) +
                       2 * look_->separatorMargin);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(look_->separator);
        // The pen is centred on y, so half its width is added to put the line's top edge exactly
        // at the margin.
        double y = look_->separatorMargin + look_->separator.widthF() / 2.0;
        p.drawLine(QPointF(2, y), QPointF(width() - 2, y));
    }

  private:
    const MenuLook* look_;
};

class QtMenuView : public MenuView, public QObject {
  public:
    explicit QtMenuView(RoleWindow& window) : window_(window) {
        auto* layout = new QVBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        root_ = new QScrollArea(&window_);
        root_->setObjectName("menuRoot");
        root_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        root_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        root_->setWidgetResizable(true);
        root_->setVerticalScrollBar(new MenuScrollBar(&look_));
        root_->viewport()->setAutoFillBackground(false);
        root_->installEventFilter(this);
        layout->addWidget(root_);
        window_.setFocusPolicy(Qt::StrongFocus);
        window_.paintHook = [this](QPainter& p) { paintMenuBackground(p, window_.rect(), look_); };
        window_.focusLost = [this] { dismiss(); };
        window_.keyPressed = [this](int key) {
            if (key == Qt::Key_Escape) dismiss();
        };
    }

    ~QtMenuView() override {
        // The window is not owned here and its hooks capture this, so they must not stay behind
        // when the view goes.
        window_.paintHook = nullptr;
        window_.focusLost = nullptr;
        window_.keyPressed = nullptr;
        root_->removeEventFilter(this);
    }

    void setHandlers(Handlers h) override { handlers_ = std::move(h); }

    bool prefersDark() const override { return systemPrefersDark(); }

    void applyTheme(const std::string& theme, bool glassSolid) override {
        look_ = menuLook(theme, prefersDark(), glassSolid);
        window_.setStyleSheet(look_.styleSheet);
        window_.setFont(toQFont(look_.font));
        window_.update();
    }

    bool setAcrylic(const Tint& tint) override {
        return platform::setAcrylic(static_cast<std::uintptr_t>(window_.winId()), tint.r, tint.g,
                                    tint.b, tint.a);
    }

    void clearAcrylic() override {
        platform::clearBackdrop(static_cast<std::uintptr_t>(window_.winId()));
    }

    void loadThemeFont(const std::string& theme) override {
        // The pixel theme is the only one with a font to load here; failure is reported by
        // throwing, with the font's name as the message.
        if (theme == "pixel" && !loadPixelFont()) throw std::runtime_error("Pixelify Sans");
    }

    // Builds a fresh list each time, so every group starts closed and the scroll position returns
    // to the top. Theme colours come from look_, not from the entries.
    void render(const std::vector<MenuEntry>& entries) override {
        auto* list = new QWidget();
        list->setObjectName("menuList");
        auto* layout = new QVBoxLayout(list);
        layout->setContentsMargins(ROOT_PADDING, ROOT_PADDING, ROOT_PADDING, ROOT_PADDING);
        layout->setSpacing(0);
        for (const auto& e : entries) {
            switch (e.kind) {
                case MenuEntry::Kind::Item:
                    layout->addWidget(itemButton(e));
                    break;
                case MenuEntry::Kind::Separator:
                    layout->addWidget(new Separator(&look_));
                    break;
                case MenuEntry::Kind::Group:
                    addGroup(*layout, e);
                    break;
            }
        }
        // The stretch takes up spare height when the viewport is taller than the entries, which
        // would otherwise be spread apart.
        layout->addStretch();
        root_->setWidget(list);  // deletes the previous list
        root_->verticalScrollBar()->setValue(0);
    }

    // Gives the size the current list wants, with the height capped at maxHeight. The blocks of
    // closed groups are hidden and take no space in the layout, so the result changes when a group
    // is toggled. Before the first render the height is 0.
    MenuSize measure(double maxHeight) override {
        QWidget* list = root_->widget();
        if (!list) return {ROOT_MIN_WIDTH, 0};
        // Polishing applies the style sheet's font, padding and border; without it the hints below
        // could be those of unstyled widgets.
        list->ensurePolished();
        root_->ensurePolished();
        QSize content = list->sizeHint();
        int frame = root_->frameWidth() * 2;
        double height = content.height() + frame;
        bool scrolls = height > maxHeight;
        // The minimum applies to the width inside the padding. Content 150 wide gives max(190,
        // 142) + 8 = 198; a frame of 2 makes 200, and a 12-pixel scroll bar makes 212.
        int inner = std::max(ROOT_MIN_WIDTH, content.width() - 2 * ROOT_PADDING) + 2 * ROOT_PADDING;
        double width = inner + frame + (scrolls ? look_.scrollBarWidth : 0);
        // Content 600 high under a limit of 500.7 is reported as 500, a whole number that stays
        // within the limit.
        return {width, std::min(height, std::floor(maxHeight))};
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Moving onto a button inside the root sends the root no Leave, so these two events mark
        // the pointer crossing the menu's outer edge. Returning false lets the event go on to the
        // root as usual.
        if (watched == root_) {
            if (event->type() == QEvent::Leave && handlers_.pointerLeft) handlers_.pointerLeft();
            if (event->type() == QEvent::Enter && handlers_.pointerEntered)
                handlers_.pointerEntered();
        }
        return false;
    }

  private:
    QPushButton* itemButton(const MenuEntry& e) {
        auto* b = new QPushButton(QString::fromStdString(e.text));
        b->setObjectName("menuItem");
        prepare(*b);
        // The id is copied because the entry belongs to the caller's vector, which may be gone
        // when the click comes.
        std::string id = e.id;
        QObject::connect(b, &QPushButton::clicked, b, [this, id] {
            if (handlers_.choose) handlers_.choose(id);
        });
        return b;
    }

    void addGroup(QVBoxLayout& layout, const MenuEntry& e) {
        auto* button = new GroupButton(QString::fromStdString(e.text), &look_);
        button->setObjectName("menuGroup");
        prepare(*button);
        auto* block = new QWidget();
        block->setObjectName("menuChildren");
        auto* inner = new QVBoxLayout(block);
        inner->setContentsMargins(CHILD_INDENT, 0, 0, 0);
        inner->setSpacing(0);
        // Children are built as plain items whatever their kind, so groups nest one level deep.
        for (const auto& c : e.children) inner->addWidget(itemButton(c));
        block->hide();
        // The block is shown or hidden before groupToggled is called, so a handler that calls
        // measure gets the new height.
        QObject::connect(button, &QPushButton::clicked, button, [this, button, block] {
            bool open = !button->isOpen();
            block->setVisible(open);
            button->setOpen(open);
            if (handlers_.groupToggled) handlers_.groupToggled();
        });
        layout.addWidget(button);
        layout.addWidget(block);
    }

    static void prepare(QPushButton& b) {
        // A click must not move the focus to a button: the window holds it, and its focusLost hook
        // dismisses the menu.
        b.setFocusPolicy(Qt::NoFocus);
        b.setCursor(Qt::ArrowCursor);
        b.setFlat(true);
        b.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void dismiss() {
        if (handlers_.dismiss) handlers_.dismiss();
    }

    RoleWindow& window_;
    QScrollArea* root_ = nullptr;
    Handlers handlers_;
    // A complete look from the start, because the background painter dereferences look_.tokens
    // even if applyTheme has not run yet.
    MenuLook look_ = menuLook("violet", false, false);
};

// The view outlives the role that drives it.
struct MenuWindowRole : Role {
    // The view has to be declared before the role, since the role's initializer already
    // dereferences it.
    explicit MenuWindowRole(RoleWindow& window)
        : view(std::make_unique<QtMenuView>(window)), role(runMenu(window.env(), *view)) {}
    ~MenuWindowRole() override { role.reset(); }
    std::unique_ptr<QtMenuView> view;
    std::unique_ptr<MenuRole> role;
};

}  // namespace

std::unique_ptr<Role> runMenuWindow(RoleWindow& window) {
    return std::make_unique<MenuWindowRole>(window);
}

}  // namespace trundle
