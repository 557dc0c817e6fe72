// The settings view's row builders: a row is text on the left (label, description, an
// optional note line) and its control on the right in a column 220 to 290 px wide.
#pragma once

#include "shell/panel/dropdown.h"
#include "panel/settings_rules.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <string>

namespace trundle::panel {

// An on/off switch; screen readers see a check box with its checked state.
class Switch : public QCheckBox {
  public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 24}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint&) const override { return true; }
};

// The common frame of a row: labels and the control column.
class SettingRow : public QWidget {
  public:
    SettingRow(const QString& label, const QString& description, QWidget* control,
               QWidget* parent = nullptr);
    // The warning line under the description; hidden while empty.
    void setNote(const QString& note);
    QLabel* note() const { return note_; }

  private:
    QLabel* note_;
};

// A slider over a range, its value shown beside it. `moved` runs on every movement and
// `committed` on release or a key step.
class SliderRow : public SettingRow {
  public:
    using Format = std::function<QString(double)>;
    SliderRow(const QString& label, const QString& description, const Range& range, double value,
              Format format, std::function<void(double)> moved, std::function<void()> committed,
              QWidget* parent = nullptr);
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }
    double valueAt(int position) const { return range_.min + position * range_.step; }

  private:
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    Range range_;
};

class SwitchRow : public SettingRow {
  public:
    // `changed` receives the wished state; it sets the switch itself (it may refuse).
    SwitchRow(const QString& label, const QString& description, bool on,
              std::function<void(bool)> changed, QWidget* parent = nullptr);
    Switch* toggle() const { return switch_; }

  private:
    SwitchRow(const QString& label, const QString& description, bool on,
              std::function<void(bool)> changed, Switch* control, QWidget* parent);
    Switch* switch_;
};

class ChoiceRow : public SettingRow {
  public:
    ChoiceRow(const QString& label, const QString& description, std::vector<Choice> options,
              const std::string& value, std::function<void(const std::string&)> changed,
              QWidget* parent = nullptr);
    Dropdown* dropdown() const { return dropdown_; }

  private:
    ChoiceRow(const QString& label, const QString& description, std::vector<Choice> options,
              const std::string& value, std::function<void(const std::string&)> changed,
              Dropdown* control, QWidget* parent);
    Dropdown* dropdown_;
};

// "105 %"
QString percentFormat(double value);

}  // namespace trundle::panel
