/*
 * Builds the rows of a settings page: wrapping text at the left and one control in a column of
 * limited width at the right. The base row lays out the text and places the control, and the
 * slider, switch and choice rows add their control's behaviour. They set the starting value before
 * they attach a handler, so building a row reports no change. Later changes leave through the
 * callbacks given at construction.
 */
#include "shell/panel/setting_rows.h"

#include "shell/panel/accessible_toggles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace trundle::panel {

namespace {

// The control column's width range.
constexpr int CONTROL_MIN = 220;
constexpr int CONTROL_MAX = 290;

// Wraps a control so that controls line up across rows. A control with a fixed width policy gets
// stretch 0 and is pushed to the right edge by the spacer; others get stretch 1 and fill the
// column. The policy is read here once, so it must be set before the call.
QWidget* controlColumn(QWidget* control) {
    auto* column = new QWidget();
    column->setMinimumWidth(CONTROL_MIN);
    column->setMaximumWidth(CONTROL_MAX);
    auto* layout = new QHBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(control, control->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? 0 : 1);
    return column;
}

}  // namespace

QString percentFormat(double value) { return QString::fromStdString(percentText(value)); }

Switch::Switch(QWidget* parent) : QCheckBox(parent) {
    installAccessibleToggles();
    setCursor(Qt::PointingHandCursor);
    // The fixed width policy is what makes controlColumn align the switch to the right instead of
    // stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track spans x from 1 to 43, and its radius of 10 is half its height.
    QRectF track(1, 2, 42, 20);
    QColor on = palette().color(QPalette::Highlight);
    QColor off = palette().color(QPalette::Mid);
    if (!isEnabled()) on.setAlpha(90), off.setAlpha(90);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on : off);
    p.drawRoundedRect(track, 10, 10);
    p.setBrush(Qt::white);
    // The 16px knob keeps a 2px gap to the track: its left edge is at 3 when off and at 25 when
    // on, where it ends at 41.
    double x = isChecked() ? track.right() - 18 : track.left() + 2;
    p.drawEllipse(QRectF(x, track.top() + 2, 16, 16));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(on, 1.5));
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), 11, 11);
    }
}

SettingRow::SettingRow(const QString& label, const QString& description, QWidget* control,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName("settingRow");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = new QLabel(label);
    title->setObjectName("rowLabel");
    title->setWordWrap(true);
    auto* desc = new QLabel(description);
    desc->setObjectName("rowDesc");
    desc->setWordWrap(true);
    note_ = new QLabel();
    note_->setObjectName("rowNote");
    note_->setWordWrap(true);
    note_->hide();
    text->addWidget(title);
    if (!description.isEmpty()) text->addWidget(desc);
    text->addWidget(note_);
    layout->addLayout(text, 1);
    // A null control leaves the right side empty for a subclass to fill, as SliderRow does. The
    // visible label is a separate widget, so the control is given the same text for screen
    // readers.
    if (control) {
        control->setAccessibleName(label);
        if (!description.isEmpty()) control->setAccessibleDescription(description);
        layout->addWidget(controlColumn(control));
    }
}

// An empty note hides its label, so the layout keeps no room for it.
void SettingRow::setNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

SliderRow::SliderRow(const QString& label, const QString& description, const Range& range,
                     double value, Format format, std::function<void(double)> moved,
                     std::function<void()> committed, QWidget* parent)
    : SettingRow(label, description, nullptr, parent), range_(range) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("settingSlider");
    // The slider counts whole steps from the minimum, since QSlider holds integers. A range of 0.5
    // to 2.0 with step 0.1 gives 15 steps, and the value 1.2 sits at position 7. Rounding absorbs
    // floating-point error in the division; the step must not be zero.
    int steps = static_cast<int>(std::lround((range.max - range.min) / range.step));
    slider_->setRange(0, steps);
    slider_->setSingleStep(1);
    slider_->setPageStep(std::max(1, steps / 10));
    slider_->setValue(static_cast<int>(std::lround((value - range.min) / range.step)));
    slider_->setAccessibleName(label);
    slider_->setAccessibleDescription(description);
    value_ = new QLabel(format(value));
    value_->setObjectName("sliderValue");
    value_->setMinimumWidth(52);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(slider_, 1);
    layout->addWidget(value_);
    // The cast relies on the base constructor having installed a QHBoxLayout; another layout type
    // there would break it.
    static_cast<QHBoxLayout*>(this->layout())->addWidget(controlColumn(box));

    // While the handle is dragged, each new position calls moved and updates the text, and
    // committed waits for the release.
    QObject::connect(slider_, &QSlider::valueChanged, this,
                     [this, format, moved, committed](int position) {
                         double v = valueAt(position);
                         moved(v);
                         value_->setText(format(v));
                         // A key step or a click on the track is done at once.
                         if (!slider_->isSliderDown()) committed();
                     });
    QObject::connect(slider_, &QSlider::sliderReleased, this, [committed] { committed(); });
}

SwitchRow::SwitchRow(const QString& label, const QString& description, bool on,
                     std::function<void(bool)> changed, QWidget* parent)
    : SwitchRow(label, description, on, std::move(changed), new Switch(), parent) {}

// The base class is built before switch_, so the control has to exist already and comes in as an
// argument; the other constructor creates it.
SwitchRow::SwitchRow(const QString& label, const QString& description, bool on,
                     std::function<void(bool)> changed, Switch* control, QWidget* parent)
    : SettingRow(label, description, control, parent), switch_(control) {
    switch_->setChecked(on);
    // Qt has flipped the box by the time clicked arrives. It is set back first, so a click from
    // off calls changed(true) with the switch still showing off. The signal clicked is not sent by
    // setChecked, so this causes no loop.
    QObject::connect(switch_, &QCheckBox::clicked, this, [this, changed](bool wished) {
        // The handler decides the shown state.
        switch_->setChecked(!wished);
        changed(wished);
    });
}

ChoiceRow::ChoiceRow(const QString& label, const QString& description, std::vector<Choice> options,
                     const std::string& value, std::function<void(const std::string&)> changed,
                     QWidget* parent)
    : ChoiceRow(label, description, std::move(options), value, std::move(changed), new Dropdown(),
                parent) {}

ChoiceRow::ChoiceRow(const QString& label, const QString& description, std::vector<Choice> options,
                     const std::string& value, std::function<void(const std::string&)> changed,
                     Dropdown* control, QWidget* parent)
    : SettingRow(label, description, control, parent), dropdown_(control) {
    dropdown_->setOptions(std::move(options));
    dropdown_->setValue(value);
    // Attached last, so filling in the options and the starting value cannot call the handler.
    dropdown_->onChosen = std::move(changed);
}

}  // namespace trundle::panel
