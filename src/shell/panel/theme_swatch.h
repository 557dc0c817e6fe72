// One option of the theme picker: a small drawing of the panel in the theme's colours, its
// name and description. A radio button, so screen readers hear the group and the choice.
#pragma once

#include <QRadioButton>

#include <string>

namespace trundle::panel {

class ThemeSwatch : public QRadioButton {
  public:
    ThemeSwatch(std::string theme, const QString& name, const QString& description,
                QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 150}; }
    const std::string& theme() const { return theme_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint&) const override { return true; }

  private:
    std::string theme_;
    QString name_;
    QString description_;
};

}  // namespace trundle::panel
