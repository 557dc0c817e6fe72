// The view fade's effect: draws its widget and children at an opacity. Qt's opacity effect
// renders the widget into a new pixmap on every step of a fade; this one keeps a single buffer
// for the whole fade, so a fade maps and faults in one content-sized image instead of one per
// frame, while the pets are busy too.
#pragma once

#include <QGraphicsEffect>
#include <QImage>

namespace trundle::panel {

class FadeEffect final : public QGraphicsEffect {
  public:
    explicit FadeEffect(QWidget* target);
    void setOpacity(double opacity);

  protected:
    void draw(QPainter* painter) override;

  private:
    QWidget* target_;
    double opacity_ = 0.0;
    QImage buffer_;
};

}  // namespace trundle::panel
