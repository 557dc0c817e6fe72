// Our own drawings for the panel: the mascot (bramble's idle frame, embedded) and the four
// welcome illustrations, painted with QPainter in the theme's colours.
#pragma once

#include "theme/theme.h"

#include <QImage>
#include <QWidget>

namespace trundle::panel {

const QImage& mascotImage();

enum class Illustration { Welcome, Import, Themes, Tray };

// A picture with no focus and a description for screen readers (its accessible name).
class IllustrationView : public QWidget {
  public:
    IllustrationView(Illustration kind, const theme::Tokens& t, const QString& description,
                     const QString& trayCaption = {});
    QSize sizeHint() const override { return {360, 180}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Illustration kind_;
    const theme::Tokens& tokens_;
    QString caption_;
};

}  // namespace trundle::panel
