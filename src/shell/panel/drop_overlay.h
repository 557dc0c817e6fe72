// The drop overlay: while files are dragged over the panel, the whole window fades to the
// theme's background at 90 % with a dashed, rounded frame 16 px inside its edge, the upload
// symbol and two lines of text. It never takes pointer input.
#pragma once

#include "theme/theme.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace trundle::panel {

class DropOverlay : public QWidget {
  public:
    static constexpr int FADE_MS = 140;
    static constexpr int INSET = 16;

    // `tokens` gives the theme of the moment; `texts` the title and the text.
    DropOverlay(QWidget* window, std::function<const theme::Tokens&()> tokens,
                std::function<std::pair<QString, QString>()> texts);
    void setReducedMotion(bool reduced) { reduced_ = reduced; }
    void fadeIn();
    void fadeOut();
    double opacity() const { return opacity_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fadeTo(double target);
    std::function<const theme::Tokens&()> tokens_;
    std::function<std::pair<QString, QString>()> texts_;
    double opacity_ = 0;
    bool reduced_ = false;
    QVariantAnimation* fade_ = nullptr;
};

// Follows a window's file drags: shows the overlay while files are over it and hands the
// dropped paths, in the order given, to `dropped`.
class DropTarget : public QObject {
  public:
    DropTarget(QWidget* window, DropOverlay* overlay,
               std::function<void(std::vector<std::string>)> dropped);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DropOverlay* overlay_;
    std::function<void(std::vector<std::string>)> dropped_;
};

}  // namespace trundle::panel
